// The terminal: the only code that speaks to the terminal. It puts the terminal into raw
// mode, shows the console model by painting only what changed, decodes the keys, and
// puts everything back at every ending.
//
// The painter is a pure function of the model and of what it painted last, so that it
// runs without a terminal; `terminal_show` is the only place that writes its bytes.
#pragma once

#include <array>
#include <cstddef>

#include "platform/console.h"

struct terminal_size {
  int columns = screen_columns;
  int rows = screen_rows;
};

// What the painter believes the terminal shows, cursor and colour included.
struct painted_screen {
  std::array<std::array<console_cell, screen_columns>, screen_rows> cells{};
  bool started = false;   // the terminal has been taken over (autowrap off, screen erased)
  bool known = false;     // `cells` is what the terminal shows; else the next paint repaints
  int cursor_column = 0;  // the terminal's cursor, 1-based; 0 while unknown
  int cursor_row = 0;
  int sgr = 0;  // the foreground SGR in effect (39, 30-37, 90-97); 0 while unknown
  terminal_size size;
};

// Room for the worst paint: every cell with a move, a colour and a three-byte glyph.
constexpr size_t paint_capacity = screen_columns * screen_rows * 16 + 256;

struct paint_buffer {
  std::array<char, paint_capacity> bytes{};
  size_t length = 0;
};

// The SGR foreground number for a model colour: PC 0-15 in the PC's palette order,
// `startup_colour` the terminal's default (39).
int terminal_sgr(uint8_t colour);

// Appends to `out` the bytes that make a terminal showing `painted` show `model`: the
// cells that look different, the cheapest cursor moves, SGR only when it changes, the
// cursor at the model's cursor, and a BEL for each of the model's pending beeps.
// Nothing is painted outside `painted.size`. `painted` becomes what the terminal shows.
void terminal_paint(const console_model& model, painted_screen& painted, paint_buffer& out);

// The terminal's contents are no longer known (a resize): the next paint repaints all.
void terminal_forget(painted_screen& painted, terminal_size size);

// Appends the bytes that hand the terminal back: the cursor at the model's cursor
// (clipped), colours reset, cursor shown, autowrap on. Nothing when it was never taken.
void terminal_paint_restore(const console_model& model, const painted_screen& painted,
                            paint_buffer& out);

// The console device over /dev/tty (console_startup attaches it).
void terminal_show();
int terminal_wait_key();  // paints what is due first
// Paints at once what `terminal_show` is holding back, as a wait for a key does.
void terminal_flush();
void terminal_discard_input();
bool terminal_is_console_fd(int fd);

// Every ending: the terminal's modes, colours and cursor put back; the screen is kept.
// Both may run more than once; the emergency form is safe inside a signal handler.
void terminal_restore();
void terminal_emergency_restore();

// The status of an ending because the terminal went away (hang-up).
constexpr int exit_terminal_lost = 129;
