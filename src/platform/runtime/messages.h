// The command line's messages on standard output and standard error.
#pragma once

#include <cstdint>
#include <string_view>

// Messages of the command line (its help, its version, its hints and error lines),
// each written whole to the stream it is meant for.
enum class standard_stream : uint8_t { output, error };
void write_message(standard_stream stream, std::string_view text);

// Whether the messages' reader takes UTF-8: the character set of the locale that the
// environment names (LC_ALL, LC_CTYPE, LANG) is UTF-8. Otherwise a message shows only
// ASCII.
bool messages_take_utf8();
