// Golden text dumps of the console model for tests: one line per row, glyph bytes shown
// as characters (the frame glyphs as their box-drawing characters), trailing blanks cut.
#pragma once

#include <string>

// Rows `first_row` to `last_row`, joined with '\n'.
std::string screen_dump(int first_row = 1, int last_row = 25);

// The glyphs of one row, cut at its last non-blank cell.
std::string row_text(int row);
