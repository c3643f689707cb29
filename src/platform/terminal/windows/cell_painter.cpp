// The Windows console's painter: the changed cells' rectangle, filled from the model.
//
// Rules of this file: coordinates are the model's, 1-based (column, row), clipped to the
// part that the window shows; a blank shows only the background, which never changes, so
// two blanks look the same whatever their colour.
#include "platform/terminal/windows/cell_painter.h"

#include <algorithm>
#include <array>

#include "platform/base/cp437.h"

namespace {

// The PC colours a light colour does not show on, by number.
constexpr std::array<bool, 16> light_colours = {false, false, false, false, false, false,
                                                false, true,  false, false, true,  true,
                                                false, false, true,  true};

bool is_light(uint8_t colour) {
  return light_colours[colour & 0x0F];
}

// What each PC colour is painted as on a light background.
constexpr std::array<uint8_t, 16> on_light_background = {
    0,  // black
    1,  // blue
    2,  // green
    3,  // cyan
    4,  // red
    5,  // magenta
    6,  // brown
    8,  // light grey: dark grey
    8,  // dark grey
    1,  // light blue: blue
    2,  // light green: green
    3,  // light cyan: cyan
    4,  // light red: red
    5,  // light magenta: magenta
    6,  // yellow: brown
    0,  // white: black
};

bool looks_same(console_cell a, console_cell b) {
  const bool a_blank = cp437_is_blank(a.glyph);
  const bool b_blank = cp437_is_blank(b.glyph);
  if (a_blank || b_blank) {
    return a_blank && b_blank;
  }
  return a.glyph == b.glyph && a.colour == b.colour;
}

struct rectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

void take_in(rectangle& r, int column, int row) {
  if (r.right == 0) {
    r = {column, row, column, row};
    return;
  }
  r.left = std::min(r.left, column);
  r.right = std::max(r.right, column);
  r.top = std::min(r.top, row);
  r.bottom = std::max(r.bottom, row);
}

// Every cell that looks different from what the buffer shows; all of them when the
// buffer's contents are unknown.
rectangle changed_cells(const console_model& model, const shown_cells& shown) {
  if (!shown.known) {
    return {1, 1, shown.columns, shown.rows};
  }
  rectangle changed;
  for (int row = 1; row <= shown.rows; ++row) {
    for (int column = 1; column <= shown.columns; ++column) {
      if (!looks_same(model.cells[row - 1][column - 1], shown.cells[row - 1][column - 1])) {
        take_in(changed, column, row);
      }
    }
  }
  return changed;
}

void fill_rectangle(const console_model& model, const console_colours& colours, const rectangle& r,
                    shown_cells& shown, cell_paint& paint) {
  const int width = r.right - r.left + 1;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      const console_cell cell = model.cells[row - 1][column - 1];
      paint.cells[static_cast<size_t>((row - r.top) * width + column - r.left)] = {
          cell_character(cell.glyph), cell_attributes(cell.colour, colours)};
      shown.cells[row - 1][column - 1] = cell;
    }
  }
}

}  // namespace

uint16_t cell_attributes(uint8_t colour, const console_colours& colours) {
  const uint8_t background = colours.background & 0x0F;
  uint8_t foreground = colour < 16 ? colour : colours.foreground;
  if (colour < 16 && is_light(background)) {
    foreground = on_light_background[foreground];
  }
  return static_cast<uint16_t>(background << 4 | (foreground & 0x0F));
}

char16_t cell_character(uint8_t glyph) {
  return cp437_is_blank(glyph) ? u' ' : static_cast<char16_t>(cp437_to_unicode(glyph));
}

void plan_cell_paint(const console_model& model, const console_colours& colours, shown_cells& shown,
                     cell_paint& paint) {
  const rectangle r = changed_cells(model, shown);
  paint.left = r.left;
  paint.top = r.top;
  paint.right = r.right;
  paint.bottom = r.bottom;
  if (r.right != 0) {
    fill_rectangle(model, colours, r, shown, paint);
  }
  shown.known = true;
  const int column = std::min<int>(model.column, shown.columns);
  const int row = std::min<int>(model.row, shown.rows);
  paint.cursor_column = 0;
  paint.cursor_row = 0;
  if (column != shown.cursor_column || row != shown.cursor_row) {
    paint.cursor_column = column;
    paint.cursor_row = row;
    shown.cursor_column = column;
    shown.cursor_row = row;
  }
  paint.bells = model.beeps;
}

void forget_cells(shown_cells& shown, int columns, int rows) {
  shown.known = false;
  shown.cursor_column = 0;
  shown.cursor_row = 0;
  shown.columns = std::clamp(columns, 1, console_columns);
  shown.rows = std::clamp(rows, 1, console_rows);
}

hand_back_cell plan_hand_back(const console_model& model, const shown_cells& shown,
                              int buffer_rows) {
  int last_shown = 0;
  for (int row = shown.rows; row >= 1 && last_shown == 0; --row) {
    const auto& cells = model.cells[static_cast<size_t>(row - 1)];
    if (std::any_of(cells.begin(), cells.begin() + shown.columns,
                    [](console_cell cell) { return !cp437_is_blank(cell.glyph); })) {
      last_shown = row;
    }
  }
  const int below = last_shown + 1;
  const int last_row = std::max(buffer_rows, 1);
  return {std::min(below, last_row), below > last_row};
}
