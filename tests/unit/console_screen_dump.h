// Golden text dumps of the console model for tests: one line per row, each cell's glyph
// as code page 437 shows it (0 and 255 as a middle dot), trailing blanks cut.
#pragma once

#include <string>

// Rows `first_row` to `last_row`, joined with '\n'.
std::string screen_dump(int first_row = 1, int last_row = 25);

// The glyphs of one row, cut at its last non-blank cell.
std::string row_text(int row);
