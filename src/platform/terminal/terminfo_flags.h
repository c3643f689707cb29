// What a terminal's terminfo entry says, read from the compiled entry's bytes (term(5)),
// and what a terminal without an entry is taken to do. No system call: the device reads
// the entry (posix/terminfo_entry.h).
#pragma once

#include <cstdint>
#include <string_view>

// The index of `bce` (back_color_erase) among terminfo's boolean capabilities.
constexpr int terminfo_back_color_erase = 28;

enum class terminfo_flag : uint8_t {
  set,
  absent,        // not set, or cancelled
  not_an_entry,  // the bytes are no compiled terminfo entry
};

// A boolean capability of a compiled entry, in the legacy format (magic 0432) or the
// one with 32-bit numbers (01036): the booleans come right after the names in both.
terminfo_flag terminfo_boolean(std::string_view entry, int index);

// Whether the terminal named `term` erases (ED, EL, ECH) in the SGR background in
// effect: its entry's `bce` when `entry` is one; else GNU screen's names (screen, and
// screen.xterm and the like) but those that end in -bce do not, and every other does.
bool erases_in_sgr_background(std::string_view term, std::string_view entry);
