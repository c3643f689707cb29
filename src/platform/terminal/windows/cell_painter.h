// The Windows console's painter: what the console buffer must receive so that it shows
// the console model. Pure: it does no I/O; the device (win32_console.cpp) hands its
// plan to WriteConsoleOutputW and SetConsoleCursorPosition.
//
// The console buffer holds cells of a UTF-16 character and an attribute (foreground in
// bits 0-3, background in bits 4-7), the PC's own colour numbers in the PC's own order.
// The model's cells are painted with their code page 437 glyph and their colour over the
// background found at start-up, which is never changed. On a light background (light
// grey, light green, light cyan, yellow, white) the light colours would not show, so they
// are painted dark: white as black, light grey as dark grey, the bright hues as their
// dark forms; white stays stronger than light grey. One paint is one rectangle: the
// smallest that holds every cell that looks different, so a change costs one write.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console/console.h"

// The colours of the cell under the cursor at start-up: the model's `startup_colour` is
// this foreground, and every cell has this background.
struct console_colours {
  uint8_t foreground = 7;
  uint8_t background = 0;
};

// What the painter believes the console buffer shows, in the model's coordinates.
struct shown_cells {
  std::array<std::array<console_cell, console_columns>, console_rows> cells{};
  bool known = false;     // else the next paint paints every cell
  int cursor_column = 0;  // the buffer's cursor, 1-based; 0 while unknown
  int cursor_row = 0;
  int columns = console_columns;  // the part of the model that the window shows
  int rows = console_rows;
};

// A cell as the console buffer holds it (a CHAR_INFO's fields).
struct buffer_cell {
  char16_t character = u' ';
  uint16_t attributes = 0;
};

// One paint: a rectangle of cells (1-based and inclusive; empty when `right` is 0), the
// cursor to place (0 when it stays) and the bells to ring.
struct cell_paint {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::array<buffer_cell, size_t{console_columns} * console_rows> cells{};  // row by row
  int cursor_column = 0;
  int cursor_row = 0;
  int bells = 0;
};

// The attribute and the character that a model cell is painted with.
uint16_t cell_attributes(uint8_t colour, const console_colours& colours);
char16_t cell_character(uint8_t glyph);

// The paint that makes a buffer showing `shown` show `model`; `shown` becomes what the
// buffer then shows. The bells are the model's pending beeps.
void plan_cell_paint(const console_model& model, const console_colours& colours, shown_cells& shown,
                     cell_paint& paint);

// Where an ending that hands the console back below what the screen shows leaves the
// cursor: column 1 of the row below the last row that shows anything (row 1 when none
// does). When that row is past the buffer's last row (`buffer_rows` from the model's
// row 1), the cursor goes to the last row and a line feed there makes the new one.
struct hand_back_cell {
  int row = 1;
  bool line_feed = false;
};

hand_back_cell plan_hand_back(const console_model& model, const shown_cells& shown,
                              int buffer_rows);

// The buffer's contents are no longer known (a new window size): the next paint paints
// every cell that the window shows.
void forget_cells(shown_cells& shown, int columns, int rows);
