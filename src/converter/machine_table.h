// The machines a listing is written for: one row of data for each, and nothing about a
// machine anywhere else. The reader, the page cutter and the writer read the row of the
// machine that --dialect names (`target_machine`), and none of them asks which one it is.
//
// A row's fields, in order:
//   name             what --dialect takes
//   screen_columns   cells in a row of the text window
//   first_page_rows  rows of text on the first page (it starts at row 1 after the clear)
//   page_rows        rows of text on every later page: the window's rows less the empty
//                    row, the prompt's row and the cursor's row after it
//   full_row_wraps   the cursor goes on to the next row as soon as a row's last cell is
//                    printed, so a line end after a full row leaves an empty row
//   full_row_joins   a line that fills its last row ends its statement with ";", so that
//                    it takes its rows and no more (only where full_row_wraps)
//   set_up, clear    the program's first two lines (an empty set_up is not written)
//   blank_line       the statement that prints an empty line
//   key_wait         the statement that waits for one key
//   end              the program's last statement
//   hand_over, hand_over_after
//                    the statement that runs the next part, around its file name (empty
//                    hand_over: the machine runs no next program, --parts is refused)
//   first_number, number_step, highest_number
//                    the line numbers (first_number 0: the lines are not numbered)
//   longest_line     the longest line the machine reads, its number included
//   quote_item       the item that prints a double quote (--quotes)
//   high_bytes       how a text byte 0x80 to 0xFF is written
//   stopping_bytes   how NUL, LF, CR and 0x1A, which stop the loading or cut a string,
//                    are written
//   described_plain  without a reading option the listing is the plain one: unnumbered,
//                    every byte as stored (statements cut at 100 characters, the page
//                    prompt's string left open), pages counted in lines, not rows
//   memory, and what each part of a program takes of it, in bytes, as measured in the
//   machine's BASIC: the budget a program may fill and still run to its end; a PRINT
//   statement's line without its items; a closed string literal beyond its characters;
//   a ";" between items; one quote item; a pause block with a closed and with an open
//   prompt; the header; the trailer; the hand-over statement's line beyond its name;
//   the blank line's line.
//
// Adding a machine: a value in `listing_dialect` (conversion_options.h), its row below in
// the same place, the name in --help, and a test that runs a listing in that machine's
// BASIC. The static_asserts in machine_table.cpp check that the largest listing's numbers
// and lines fit the row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "converter/conversion_options.h"

enum class byte_form : uint8_t {
  as_is,  // the byte itself
  blank,  // a blank in its place, as a NUL shows on the screen
};

struct memory_costs {
  int32_t budget;
  int16_t statement;
  int16_t literal;
  int16_t separator;
  int16_t quote_item;
  int16_t pause;
  int16_t open_pause;
  int16_t header;
  int16_t trailer;
  int16_t hand_over;
  int16_t blank_line;
};

struct machine {
  std::string_view name;
  int16_t screen_columns;
  int16_t first_page_rows;
  int16_t page_rows;
  bool full_row_wraps;
  bool full_row_joins;
  std::string_view set_up;
  std::string_view clear;
  std::string_view blank_line;
  std::string_view key_wait;
  std::string_view end;
  std::string_view hand_over;
  std::string_view hand_over_after;
  int32_t first_number;
  int32_t number_step;
  int32_t highest_number;
  int16_t longest_line;
  std::string_view quote_item;
  byte_form high_bytes;
  byte_form stopping_bytes;
  bool described_plain;
  memory_costs memory;
};

// qbasic: the plain listing, unnumbered; with a reading option its statements are
// closed and every byte is loadable. No QBasic-family BASIC runs here to measure its
// memory: the row takes GW-BASIC's figures, the smaller of the two, as its budget (the
// README says why).
// gwbasic: the line-numbered BASICs, as PC-BASIC runs them: their text window ends at
// row 24, so a page holds 21 rows.
constexpr std::array<machine, 2> machines = {{
    {"qbasic",
     80,
     21,
     22,
     true,
     false,
     "VIEW PRINT 1 TO 25",
     "CLS",
     "PRINT",
     "Z$ = INPUT$(1)",
     "END",
     "CHAIN \"",
     "\"",
     0,
     0,
     0,
     255,
     "CHR$(34)",
     byte_form::as_is,
     byte_form::blank,
     true,
     {60291, 7, 2, 1, 6, 64, 63, 22, 59, 10, 6}},
    {"gwbasic",
     80,
     21,
     21,
     true,
     true,
     "VIEW PRINT 1 TO 24",
     "CLS",
     "PRINT",
     "Z$ = INPUT$(1)",
     "END",
     "CHAIN \"",
     "\"",
     10,
     10,
     65529,
     255,
     "CHR$(34)",
     byte_form::as_is,
     byte_form::blank,
     false,
     {60291, 7, 2, 1, 6, 64, 63, 22, 59, 10, 6}},
}};

// The row of the machine that the options name.
const machine& target_machine();

// Whether this listing is the plain one (no line numbers, statements cut at 100
// characters, the page prompt's string left open): the machine writes it so without a
// reading option, and none is given.
bool described_listing();
