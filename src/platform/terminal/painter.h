// The painter: the bytes that make a terminal show the console model. It is a pure
// function of the model and of what it painted last, with no system call, so that it
// runs without a terminal; the console device (posix/tty_device.cpp) sends its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/base/byte_buffer.h"
#include "platform/console/console.h"

// Every escape sequence and control byte the program sends to a terminal, all of them
// from this painter. Parameters are decimal; a parameter of 1 is left out.
namespace sequence {
constexpr std::string_view csi = "\x1b[";  // CSI: starts every sequence below but CAN/BEL
constexpr char cursor_up = 'A';            // CSI n A: n rows up
constexpr char cursor_down = 'B';          // CSI n B: n rows down
constexpr char cursor_right = 'C';         // CSI n C: n columns right
constexpr char cursor_left = 'D';          // CSI n D: n columns left
constexpr char cursor_position = 'H';      // CSI row ; column H: to a cell (1;1 left out)
constexpr char select_graphic = 'm';       // CSI n m: foreground SGR 30-37, 90-97
constexpr std::string_view reset_graphic = "\x1b[m";    // SGR 0: the terminal's own colours
constexpr std::string_view erase_screen = "\x1b[2J";    // ED 2: every cell blank
constexpr std::string_view erase_line_rest = "\x1b[K";  // EL 0: the cursor's row to its end
constexpr std::string_view autowrap_off = "\x1b[?7l";   // DECAWM off: column 80 never wraps
constexpr std::string_view autowrap_on = "\x1b[?7h";    // DECAWM on: as terminals start
constexpr std::string_view cursor_shown = "\x1b[?25h";  // DECTCEM: the cursor visible
constexpr char carriage_return = '\r';                  // CR: to column 1 of the row
constexpr char backspace = '\b';                        // BS: one column left
constexpr char bell = '\a';                             // BEL: the console's beep (code 7)
constexpr char cancel = '\x18';                         // CAN: ends a sequence cut off by a signal
}  // namespace sequence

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
using paint_buffer = byte_buffer<paint_capacity>;

// Room for the hand-back: CAN, the longest cursor position and the mode resets.
constexpr size_t restore_capacity = 48;
using restore_buffer = byte_buffer<restore_capacity>;

// The SGR foreground number for a model colour: PC 0-15 in the PC's palette order,
// `startup_colour` the terminal's default (39).
int terminal_sgr(uint8_t colour);

// Appends to `out` the bytes that make a terminal showing `painted` show `model`: the
// cells that look different, the cheapest cursor moves, SGR only when it changes, the
// cursor at the model's cursor. The cells in the colour the cursor writes in go last, so
// that the terminal is left in that colour. Nothing is painted outside `painted.size`.
// `painted` becomes what the terminal shows once `out` is sent. False when `out` ran out
// of room first: the caller sends what it holds, empties it and paints again, which goes
// on where this paint stopped.
bool terminal_paint(const console_model& model, painted_screen& painted, paint_buffer& out);

// Appends a BEL for each of `pending` bells, counting them off; false when `out` is full
// first (the caller sends it and rings the rest).
bool terminal_paint_bells(int& pending, paint_buffer& out);

// The terminal's contents are no longer known (a resize): the next paint repaints all.
void terminal_forget(painted_screen& painted, terminal_size size);

// Appends the bytes that hand the terminal back: the cursor at the model's cursor
// (clipped), colours reset, cursor shown, autowrap on. Nothing when it was never taken.
void terminal_paint_restore(const console_model& model, const painted_screen& painted,
                            restore_buffer& out);

// The same hand-back for an ending inside a signal handler, which may have cut a paint
// short: CAN first, so that the terminal drops a sequence left half-sent.
void terminal_paint_emergency_restore(const console_model& model, const painted_screen& painted,
                                      restore_buffer& out);
