// The compiled terminfo entry of a terminal name, read where ncurses looks for it.
#pragma once

#include <string_view>

// The first bytes of the entry for `term` (up to the buffer's 4 KiB, which hold the
// header, the names and the booleans of every entry in use), or empty when there is none
// or `term` cannot name one (empty, or holding a '/'). The buffer is the function's own:
// the view holds until the next call.
std::string_view read_terminfo_entry(std::string_view term);
