// BBC BASIC program lines as a BBC Micro stores them in memory and in a program file,
// which LOAD and CHAIN read back byte for byte: each line is a CR (0x0D), the line number
// high byte first, a length byte that counts the whole line (those four bytes and the
// text), and the text with its keywords as one-byte tokens; after the last line a CR and
// 0xFF end the program. A line's size in the machine's memory is its size in the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/byte_buffer.h"

constexpr int bbc_line_overhead = 4;   // CR, number high, number low, length
constexpr int bbc_longest_line = 255;  // what the length byte counts
constexpr int bbc_highest_line_number = 32767;
constexpr std::string_view bbc_program_end = "\x0d\xff";

using bbc_line = byte_buffer<bbc_longest_line>;

// The token of the keyword that `text` begins with (the longest that matches), or 0 with
// `length` 0 when it begins with none.
struct bbc_keyword_match {
  uint8_t token = 0;
  int length = 0;
};
bbc_keyword_match bbc_keyword_at(std::string_view text);

// Line `number` of text `text` in its stored form, into `line`. Keywords are tokenized
// outside strings; the text of a string, and everything after REM or DATA, is kept as it
// is; a word that is no keyword (a variable's name) is kept whole, so that no keyword is
// found inside it. False, and `line` left empty, when the number is outside 0 to 32767
// or the stored line would be longer than 255 bytes.
bool tokenize_bbc_line(int number, std::string_view text, bbc_line& line);
