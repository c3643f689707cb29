// How a conversion reads its text and writes its listing, beside the plain listing (no
// line numbers, statements cut at 100 characters, the page prompt's string left open).
// Everything off and the dialect qbasic is the plain listing exactly; the command
// line sets these once, before the dialogue or the conversion starts, and nothing
// changes them afterwards.
#pragma once

#include <cstdint>

// The machine a listing is written for: each value is the index of its row in the
// machine table (machine_table.h), in the same order.
enum class listing_dialect : uint8_t {
  qbasic,    // unnumbered lines, VIEW PRINT 1 TO 25, a pause every 22 statements
  gwbasic,   // numbered lines for the line-numbered BASICs
  bbc,       // the BBC Micro's stored BBC BASIC program, MODE 7
  spectrum,  // the ZX Spectrum 48K's tape of a Sinclair BASIC program
};

struct conversion_options {
  bool lf_ends_line = false;  // --lf: LF alone ends a line too
  bool utf8_text = false;     // --utf8: the text is UTF-8, written in code page 437
  bool print_quotes = false;  // --quotes: a " in a line is printed through CHR$(34)
  int wrap_width = 0;         // --wrap[=N]: 0 is off, else 20 to 80
  listing_dialect dialect = listing_dialect::qbasic;
  bool parts = false;  // --parts: a long text in several listings
};

// The options of this run, program-wide like the line tables.
extern conversion_options conversion;

// Whether any option changes how a line is read or its statement built. With none, the
// statement is the plain one, cut to `line_width` characters; with any, every string
// of a statement is closed.
bool reading_options_given();

// --wrap[=N]: N from 20 to 80, 78 without a number.
constexpr int wrap_width_least = 20;
constexpr int wrap_width_most = 80;
constexpr int wrap_width_default = 78;

// The longest line that the BASICs read, and the room that a line number and its blank
// take in front of a statement (five digits up to 65529, and a blank): every statement
// the reader builds is at most `statement_width` characters, so that it stays within
// 255 characters however the listing is numbered.
constexpr int listing_line_width = 255;
constexpr int line_number_room = 6;
constexpr int statement_width = listing_line_width - line_number_room;  // 249

// The statements of one listing: wrapped pieces and continued quotes included. With a
// pause block of four lines at most every 21 statements, the listing has at most
// 5000 + 6 + 4 x 238 = 5958 lines, so that it is numbered 10, 20, ... within 65529.
constexpr int max_statements = 5000;

// --parts: a text of more than one listing becomes up to `max_parts` listings, each
// within what one listing may hold (300 lines of the text, 5000 statements, the
// machine's memory). The tables then hold this many lines and statements in all.
constexpr int max_parts = 99;
constexpr int max_text_lines = max_parts * 300;
constexpr int max_all_statements = 30000;
