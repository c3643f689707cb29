#include "terminal_model_dump.h"

#include "platform/base/cp437.h"
#include "platform/terminal/painter.h"
#include "terminal_screen.h"

// A model row beyond the screen's 25 (a taller terminal) shows nothing.
std::string model_text_dump(const console_model& model, int columns, int rows) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const bool inside = row <= console_rows && column <= console_columns;
      const uint8_t glyph = inside ? model.cells[row - 1][column - 1].glyph : ' ';
      out += utf8(cp437_is_blank(glyph) ? U' ' : cp437_to_unicode(glyph));
    }
    out.push_back('\n');
  }
  return out;
}

std::string model_colour_dump(const console_model& model, int columns, int rows) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const bool inside = row <= console_rows && column <= console_columns;
      const console_cell cell = inside ? model.cells[row - 1][column - 1] : console_cell{};
      out.push_back(cp437_is_blank(cell.glyph) ? ' ' : colour_dump_char(terminal_sgr(cell.colour)));
    }
    out.push_back('\n');
  }
  return out;
}
