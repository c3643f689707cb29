// Sinclair BASIC program lines as a ZX Spectrum keeps them, and the tape file (.tap)
// that its LOAD "" reads: each line is its number (high byte first), the length of
// what follows (low byte first), the text with each keyword as one byte and each number
// followed by its hidden five-byte form, and a CR (0x0D).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/byte_buffer.h"

constexpr int sinclair_line_overhead = 5;  // number, length and the CR
constexpr int sinclair_highest_line_number = 9999;
// The text of one line, more than any statement basify writes needs: a statement of
// quote items grows when tokenized (CHR$ 34 takes 9 bytes), and a Spectrum line may be
// far longer than one of the editor's.
constexpr int sinclair_longest_text = 1024;

using sinclair_line = byte_buffer<sinclair_line_overhead + sinclair_longest_text>;

// Line `number` of text `text` (keywords in capitals, as LIST shows them) in its stored
// form, into `line`. Keywords become their tokens and the blanks after them go, as the
// Spectrum's own editor leaves them; strings stay as they are; a whole number from 0 to
// 65535 gets its hidden form. False, and `line` left empty, for a number outside 0 to
// 9999, a number with a point or a sign of its own, or a line that does not fit.
bool tokenize_sinclair_line(int number, std::string_view text, sinclair_line& line);

// The blocks of a .tap file: each a length (low byte first), a flag, the bytes and a
// check byte (the flag and the bytes XORed).
constexpr int tape_header_length = 17;  // type, name, length and the two numbers
constexpr int tape_name_length = 10;

// The header block of a program of `length` bytes named `name` (cut to 10 characters,
// padded with blanks) that runs from line `autostart` once loaded.
using tape_header_block = byte_buffer<2 + 1 + tape_header_length + 1>;
tape_header_block tape_program_header(std::string_view name, uint16_t length, uint16_t autostart);

// The check byte of a block: `flag` and `bytes` XORed.
uint8_t tape_check_byte(uint8_t flag, std::string_view bytes);
