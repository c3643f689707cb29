// Writes the BASIC listing in the dialect of `options`: header, statements with a pause
// block before every page after the first, trailer; every line ended by CR LF.
//
// qbasic, the described listing: no line numbers, VIEW PRINT 1 TO 25, a pause block
// before statements 22, 44, 66 and so on, every byte of a statement as stored (with a
// reading option, the four bytes below that would break a line are blanks here too).
//
// gwbasic, for the line-numbered BASICs: every line numbered 10, 20, 30, ... and one
// blank; VIEW PRINT 1 TO 24 (their text window ends at row 24); a pause block before
// statements 22, 43, 64 and so on (pages of 21 lines, so that a page and its prompt fit
// the 24 rows); a statement byte that would stop the interpreter loading the program
// (CR or LF, which end the line; 0x1A, which ends the file) or cut its string (NUL) is
// written as a blank. A line of the text that prints exactly 80, 160, ... characters
// ends its statement with ";": its last row is full and the cursor already on the next.
// Every line is at most `listing_line_width` bytes before its CR LF, and the listing is
// written in blocks of `numbered_listing_block` bytes.
//
// In both, a statement that an option's reader continued (it ends with ";") prints on
// the same line of the screen as the one after it: the two count as one line of the page,
// and no pause block comes between them.
#pragma once

#include <cstdint>

#include "converter/conversion_options.h"
#include "platform/base/bounded_text.h"

constexpr int page_step = 22;
constexpr int numbered_page_step = 21;

constexpr int first_line_number = 10;
constexpr int line_number_step = 10;
constexpr int highest_line_number = 65529;  // the largest line number the BASICs take
constexpr int numbered_listing_block = 512;

// Lines of the numbered listing of `statements` statements at most: header, statements,
// pause blocks (one at most every 21 statements) and trailer.
constexpr int32_t numbered_listing_lines(int32_t statements) {
  const int32_t pauses = statements > 0 ? (statements - 1) / numbered_page_step : 0;
  return 2 + statements + 4 * pauses + 4;
}

// CR and LF end a program line while the interpreter loads it, 0x1A ends the file and
// NUL cuts the string it stands in: a listing that makes every byte loadable writes each
// of them as a blank.
constexpr bool stops_loading(uint8_t byte) {
  return byte == 0x0D || byte == 0x0A || byte == 0x1A || byte == 0x00;
}

void write_listing(const path_text& listing_name);
void write_listing(const name_text& listing_name);
