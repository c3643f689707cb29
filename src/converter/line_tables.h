// The converter's table of PRINT statements, numbered from 1.
// Entries above `line_count` hold whatever an earlier conversion left.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "converter/conversion_options.h"
#include "platform/base/bounded_text.h"

constexpr int max_lines = 300;

// The bytes of a source line that are kept (without --wrap), and the longest PRINT
// statement of the plain listing.
constexpr int line_width = 100;
using line_text = bounded_text<line_width>;

using statement_text = bounded_text<statement_width>;

// One PRINT statement as the reader built it for the machine: where its text ends, what
// it takes of the screen, and what it takes of the machine's memory. The page cutter
// reads the rows and sets `pause_before`; the writer writes the text. Every field starts
// at zero (store_statement sets them all), so that the table costs the program file
// nothing and a run only the pages it fills.
struct basic_statement {
  // Where its text ends in `statement_bytes`; it begins where the one before ends.
  int32_t text_end = 0;
  // On the first statement of a line of the screen: the rows that line takes (with a
  // plain listing, 1: its pages are counted in lines). 0 on the statements that go
  // on with it.
  int16_t rows = 0;
  bool continues_line = false;      // it ends with ";" and the next one prints on its line
  bool starts_source_line = false;  // the first statement of a line of the text
  int16_t cost = 0;                 // bytes of the machine's memory its line takes
  bool pause_before = false;        // a pause block comes before it
};

// Index 0 is unused so that line i lives at [i], as the listing counts them. Without
// options statement i is the one of source line i; with --wrap and --quotes a line may
// give several statements, and `line_count` counts the statements.
// With --parts it holds the whole text of all the parts.
extern std::array<basic_statement, max_all_statements + 1> basic_lines;
extern int16_t line_count;

// The statements' texts one after another, in the order they are stored: most are far
// shorter than the longest, so that packed they take a fraction of the pages.
constexpr int most_statement_bytes = max_all_statements * statement_width;
extern std::array<uint8_t, most_statement_bytes> statement_bytes;

// Stores statement i's text right after statement i - 1's: statements are stored in
// order, and the texts of any after i are then lost.
void store_statement_text(int i, const statement_text& text);

// Statement i's text.
std::string_view statement_view(int i);
