// The text console: an 80 x 25 model of cells, a cursor and a current colour, with the
// operations the converter uses. The model follows the PC console's rules (wrap at
// column 80, scroll at row 25); a console device, when attached, shows every change and
// supplies the keys. Without a device the model runs on its own (the unit tests read its
// cells), and a key read is a fault.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/base/bounded_text.h"

constexpr int console_columns = 80;
constexpr int console_rows = 25;
constexpr int line_input_limit = 126;

// The colour the console found at start-up: the terminal's own default foreground.
constexpr uint8_t startup_colour = 16;

struct console_cell {
  uint8_t glyph = ' ';
  uint8_t colour = startup_colour;
};

struct console_model {
  std::array<std::array<console_cell, console_columns>, console_rows> cells{};  // [row-1][column-1]
  uint8_t column = 1;                                                           // 1-80
  uint8_t row = 1;                                                              // 1-25
  uint8_t colour = startup_colour;
  int beeps = 0;  // bells written since the device last rang them
};

extern console_model console;

// Puts the model back to a cleared screen in the start-up colour (tests).
void console_reset();

void clear_screen();
void move_cursor(uint8_t column, uint8_t row);
void set_text_colour(uint8_t colour);
void write_char(uint8_t c);
void write_text(std::string_view text);
void read_typed_line(name_text& into);
uint8_t read_key();

// Closing the console at an ending: a pending break becomes the break ending here.
void console_close();
