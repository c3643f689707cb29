// The text console: an 80 x 25 model of cells, a cursor and a current colour, with the
// operations the converter uses. The model follows the PC console's rules (wrap at
// column 80, scroll at row 25); a console device, when attached, shows every change and
// supplies the keys. Without a device (the unit tests) the model runs on its own and
// keys come from a test queue.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bounded_text.h"

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int line_input_limit = 126;

// The colour the console found at start-up: the terminal's own default foreground.
constexpr uint8_t startup_colour = 16;

struct console_cell {
  uint8_t glyph = ' ';
  uint8_t colour = startup_colour;
};

struct console_model {
  std::array<std::array<console_cell, screen_columns>, screen_rows> cells{};  // [row-1][column-1]
  uint8_t column = 1;                                                         // 1-80
  uint8_t row = 1;                                                            // 1-25
  uint8_t colour = startup_colour;
  int beeps = 0;  // bells written since the device last showed the model
};

extern console_model console;

// What the console needs from the device that shows it.
struct console_device {
  void (*show)();                 // paint what changed in `console`, and ring pending bells
  int (*wait_key)();              // the next decoded key (keys.h); key_none when a signal woke it
  void (*discard_input)();        // throw away keys typed ahead
  bool (*is_console_fd)(int fd);  // true when the descriptor is the console's terminal
};

void console_attach(const console_device* device);

// Opens the terminal, takes its default colours as the start-up colours, registers the
// terminal's restore with the run time. Without a terminal it says so on standard error
// and ends the program.
void console_startup();

// Puts the model back to a cleared screen in the start-up colour (tests).
void console_reset();

void clear_screen();
void move_cursor(uint8_t column, uint8_t row);
void set_text_colour(uint8_t colour);
void write_char(uint8_t c);
void write_text(std::string_view text);
void read_line(name_text& into);
uint8_t read_key();

// Whether a descriptor is the console's own terminal (so a listing written there goes
// through `write_char`).
bool console_is_terminal(int fd);

// Closing the console at an ending: a pending break becomes the break ending here.
void console_close();

// Test support: keys that the model reads when no device is attached.
void console_queue_key(int key);
