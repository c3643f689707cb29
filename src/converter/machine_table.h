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
//   items_move_whole a string item of a PRINT that does not fit in the rest of a row
//                    that already holds a cell starts on the next row, however long it
//                    is (as PC-BASIC prints them: a 1-cell item always fits, and after
//                    a full row the item starts the next one without an empty row)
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
//   plain_without_options
//                    without a reading option the listing is the plain one: unnumbered,
//                    every byte as stored (statements cut at 100 characters, the page
//                    prompt's string left open), pages counted in lines, not rows
//   memory, and what each part of a program takes of it, in bytes, as measured in the
//   machine's BASIC: the budget a program may fill and still run to its end; a PRINT
//   statement's line without its items; a closed string literal beyond its characters;
//   a ";" between items; one quote item; a pause block with a closed and with an open
//   prompt; the header; the trailer; the hand-over statement's line beyond its name;
//   the blank line's line.
//   form             how the program is kept in its file (program_forms.h): text lines
//                    unless the row says otherwise
//   of_character     what a character of a UTF-8 text (--utf8) is written as
//   of_text_byte     what a byte of the text read as code page 437 is written as
//   quotes_as_items  a double quote of the text is always printed through the quote
//                    item, as --quotes does on the PC: the machine's strings have no
//                    other way to hold one that this listing uses
//   wrap_default     the width of --wrap without N
//   strings_closed   every string is closed, the page prompt's too, options or not: the
//                    machine refuses a string that the line end closes
//   empty_line_blank an empty line of the text prints a blank: where the cursor waits on
//                    a full row (brandy), a bare line end only ends that row's line
//   page_clear       the pause block ends with the clear, not the blank line: every page
//                    starts on a clear screen and nothing scrolls (first_page_rows and
//                    page_rows are then the same)
//   part_stem_width, part_extension
//                    a part's name (part_names.h): the characters of the listing's name
//                    before the part's number, and whether an extension follows
//   hand_over_names_part
//                    the hand-over names the next part's file; else it runs the next
//                    program wherever the machine finds it (the next one on a tape)
//
// Adding a machine: a value in `listing_dialect` (conversion_options.h), its row below in
// the same place, the name in --help, and a test that runs a listing in that machine's
// BASIC. The static_asserts in machine_table.cpp check that the largest listing's numbers
// and lines fit the row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "converter/bbc_basic_lines.h"
#include "converter/conversion_options.h"
#include "converter/cp437_characters.h"
#include "converter/program_forms.h"
#include "converter/sinclair_basic_lines.h"
#include "converter/spectrum_characters.h"
#include "converter/teletext_characters.h"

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
  bool items_move_whole;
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
  bool plain_without_options;
  memory_costs memory;
  const program_form* form = &text_program;
  written_character (*of_character)(char32_t) = cp437_of_character;
  written_character (*of_text_byte)(uint8_t) = byte_as_it_is;
  bool quotes_as_items = false;
  int16_t wrap_default = wrap_width_default;
  bool strings_closed = false;
  bool empty_line_blank = false;
  bool page_clear = false;
  int16_t part_stem_width = 6;
  bool part_extension = true;
  bool hand_over_names_part = true;
};

// qbasic: the plain listing, unnumbered; with a reading option its statements are
// closed and every byte is loadable. No QBasic-family BASIC runs here to measure its
// memory: the row takes GW-BASIC's figures, the smaller of the two, as its budget (the
// README says why).
// gwbasic: the line-numbered BASICs, as PC-BASIC runs them: their text window ends at
// row 24, so a page holds 21 rows.
// bbc: the BBC Micro model B with a disc system, in MODE 7 (40 x 25, teletext): the
// stored program that CHAIN loads, numbered 10, 15, 20, ... within BBC BASIC's 32767;
// a part hands over by CHAIN "NOTES02", a disc's name of 7 characters at most;
// its MOS moves the cursor on at once after a row's last cell. Its memory is on the
// BBC's terms: a line takes its 4 bytes and its tokenized text (PRINT and CHR$ one byte
// each); PAGE &1900 to HIMEM &7C00 is 25,344 bytes, less the program's 2-byte end and
// 256 bytes kept for BASIC's stack below HIMEM.
// spectrum: the ZX Spectrum 48K: a tape of the program, saved to run from its first
// line, numbered 1, 2, 3, ... within Sinclair BASIC's 9999; a part hands over by
// LOAD "", the next program on the tape (the parts' tapes one after the other, as
// `cat` joins them); 32 x 22 rows above the
// editor's two, a clear screen for every page (past the bottom the Spectrum's own ROM
// would stop at "scroll?"). Its cursor waits on a full row until the next character, as
// brandy's does. Its memory: a line takes 5 bytes and its tokenized text, a number 6
// more than its digits. A 48K machine has 41,612 bytes from PROG (23755) to RAMTOP
// (65367), as the emulator's system variables read; the budget keeps 512 of them for
// the variables' end, the editor's line, the calculator's and the machine's stacks and
// the room LOAD wants beyond the program.
constexpr std::array<machine, 4> machines = {{
    {"qbasic",
     80,
     21,
     22,
     true,
     false,
     true,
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
     {60290, 7, 2, 1, 6, 64, 63, 22, 59, 10, 6}},
    {"gwbasic",
     80,
     21,
     21,
     true,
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
     {60290, 7, 2, 1, 6, 64, 63, 22, 59, 10, 6}},
    {"bbc",
     40,
     22,
     22,
     true,
     true,
     false,
     "MODE 7",
     "CLS",
     "PRINT \" \"",
     "K%=GET",
     "END",
     "CHAIN \"",
     "\"",
     10,
     5,
     bbc_highest_line_number,
     bbc_longest_line,
     "CHR$(34)",
     byte_form::as_is,
     byte_form::blank,
     false,
     {25086, 6, 2, 1, 5, 62, 61, 12, 53, 8, 9},
     &bbc_program,
     teletext_of_character,
     teletext_of_cp437,
     true,
     40,
     true,
     true,
     false,
     5,
     false},
    {"spectrum",
     32,
     19,
     19,
     false,
     false,
     false,
     "",
     "CLS",
     "PRINT",
     "PAUSE 0",
     "STOP",
     "LOAD \"\"",
     "",
     1,
     1,
     sinclair_highest_line_number,
     255,
     "CHR$ 34",
     byte_form::as_is,
     byte_form::blank,
     false,
     {41100, 6, 2, 1, 9, 61, 60, 6, 56, 8, 6},
     &spectrum_tape,
     spectrum_of_character,
     spectrum_of_cp437,
     true,
     32,
     true,
     false,
     true,
     6,
     true,
     false},
}};

// The row of the machine that the options name.
const machine& target_machine();

// Whether this listing is the plain one (no line numbers, statements cut at 100
// characters, the page prompt's string left open): the machine writes it so without a
// reading option, and none is given.
bool writes_plain_listing();
