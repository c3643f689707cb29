// The painter: the bytes that make a terminal show the console model. It is a pure
// function of the model and of what it painted last, with no system call, so that it
// runs without a terminal; the console device (posix/tty_device.cpp) sends its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/base/byte_buffer.h"
#include "platform/console/console.h"
#include "platform/runtime/ending_cursor.h"
#include "platform/terminal/background_reply.h"
#include "platform/terminal/terminal_charset.h"

// Every escape sequence and control byte the program sends to a terminal, all of them
// from this painter. Parameters are decimal; a parameter of 1 is left out.
namespace sequence {
constexpr std::string_view csi = "\x1b[";  // CSI: starts every sequence below but CAN/BEL
constexpr char cursor_up = 'A';            // CSI n A: n rows up
constexpr char cursor_down = 'B';          // CSI n B: n rows down
constexpr char cursor_right = 'C';         // CSI n C: n columns right
constexpr char cursor_left = 'D';          // CSI n D: n columns left
constexpr char cursor_position = 'H';      // CSI row ; column H: to a cell (1;1 left out)
constexpr char erase_characters = 'X';     // CSI n X: ECH, n cells blank, the cursor stays
constexpr char select_graphic = 'm';       // CSI n m: foreground SGR 30-37, 90-97
constexpr std::string_view indexed_colour = "38;5;";  // CSI 38;5;n m: foreground colour n of 256
constexpr std::string_view reset_graphic = "\x1b[m";  // SGR 0: the terminal's own colours
constexpr std::string_view reset_on_black = "\x1b[0;40m";  // SGR 0, then background black
constexpr std::string_view erase_screen = "\x1b[2J";       // ED 2: every cell blank
constexpr std::string_view erase_line_rest = "\x1b[K";     // EL 0: the cursor's row to its end
constexpr std::string_view erase_below = "\x1b[J";  // ED 0: the cursor's row to its end and below
constexpr std::string_view autowrap_off = "\x1b[?7l";    // DECAWM off: column 80 never wraps
constexpr std::string_view autowrap_on = "\x1b[?7h";     // DECAWM on: as terminals start
constexpr std::string_view cursor_shown = "\x1b[?25h";   // DECTCEM: the cursor visible
constexpr std::string_view line_drawing_set = "\x1b(0";  // G0 := DEC Special Graphics
constexpr std::string_view ascii_set = "\x1b(B";         // G0 := ASCII, as terminals start
constexpr std::string_view background_query = "\x1b]11;?\x1b\\";  // OSC 11: which background?
constexpr std::string_view attributes_query = "\x1b[c";  // DA1: answered by every VT100-style one
// OSC 12: the cursor's colour, a mid grey that shows on black (5.3:1) and, where a terminal
// cannot put its own back (urxvt has no OSC 112), on a light background too (3.9:1).
constexpr std::string_view cursor_colour = "\x1b]12;rgb:80/80/80\x1b\\";
// OSC 112: the terminal's own cursor colour back. BEL ends it: urxvt, which does not know
// it, shows the backslash of an ST that ends a string it has dropped.
constexpr std::string_view cursor_colour_reset = "\x1b]112\a";
// GNU screen keeps the cursor's colour to itself, and hands a DCS string on to the
// terminal it runs in as it is: inside it the same two go out in ESC P ... ST, each
// ended by BEL, as an ST would end the DCS.
constexpr std::string_view cursor_colour_passed_on = "\x1bP\x1b]12;rgb:80/80/80\a\x1b\\";
constexpr std::string_view cursor_colour_reset_passed_on = "\x1bP\x1b]112\a\x1b\\";
constexpr char line_feed = '\n';        // LF: a row down; from the last row only at the hand-back
constexpr char carriage_return = '\r';  // CR: to column 1 of the row
constexpr char backspace = '\b';        // BS: one column left
constexpr char bell = '\a';             // BEL: the console's beep (code 7)
constexpr char cancel = '\x18';         // CAN: ends a sequence cut off by a signal
}  // namespace sequence

struct terminal_size {
  int columns = console_columns;
  int rows = console_rows;
};

// The colours the model's PC colours are shown in: the table for a dark background (the
// terminal's own palette, as a PC shows them), the one for a light background, or, on a
// terminal that tells nothing of its background, the PC's own start-up colours: every
// cell on black (the screen erased on black, SGR 40), the terminal's own foreground
// replaced by light grey, so that each PC colour reads as on a PC whatever the
// terminal's background.
enum class terminal_palette : uint8_t {
  dark,
  light,
  pc,
};

// The palette for what the terminal told of its background: light or dark, or the PC's
// colours when it told nothing (`unknown`).
terminal_palette palette_for_background(background_kind background);

// An SGR foreground: 39 (the terminal's own), 30-37, 90-97, or `sgr_indexed` + n for
// colour n of the 256 (CSI 38;5;n m).
constexpr int sgr_indexed = 256;

// A cell as it was painted: the glyph's code page 437 byte and the SGR it went out in
// (0 for a blank, whose colour cannot be seen; `own_background` for a blank left in the
// terminal's own background by an erase where the PC's black was wanted).
constexpr int16_t own_background = -1;

struct painted_cell {
  uint8_t glyph = ' ';
  int16_t sgr = 0;
};

// What the painter believes the terminal shows, cursor, colour and character set included.
struct painted_screen {
  std::array<std::array<painted_cell, console_columns>, console_rows> cells{};
  bool started = false;   // the terminal has been taken over (autowrap off, screen erased)
  bool known = false;     // `cells` is what the terminal shows; else the next paint repaints
  int cursor_column = 0;  // the terminal's cursor, 1-based; 0 while unknown
  int cursor_row = 0;
  int sgr = 0;                // the foreground SGR in effect; 0 while unknown
  bool line_drawing = false;  // G0 holds DEC Special Graphics (a terminal starts with ASCII)
  const terminal_charset* charset = &utf8_terminal_charset;  // how the terminal shows each glyph
  terminal_palette palette = terminal_palette::dark;
  terminal_size size;
  // The terminal erases (ED, EL, ECH) in the SGR background in effect, as terminfo's `bce`
  // says; GNU screen by default erases in its own. Without it, the PC's black under a
  // blank is painted as a space.
  bool background_erase = true;
  bool cursor_coloured = false;    // OSC 12 is in effect: the PC's colours are shown
  bool strings_passed_on = false;  // inside GNU screen: the cursor's colour in a DCS string
};

// Room for the worst paint: every cell with a move, a colour and a three-byte glyph.
constexpr size_t paint_capacity = console_columns * console_rows * 16 + 256;
using paint_buffer = byte_buffer<paint_capacity>;

// Room for the hand-back: CAN, the longest cursor position, the mode resets, the cursor's
// colour and the erase below.
constexpr size_t restore_capacity = 64;
using restore_buffer = byte_buffer<restore_capacity>;

// The SGR foreground number for a model colour: PC 0-15 in the PC's palette order,
// `startup_colour` the terminal's default (39); on a light background the light table.
int terminal_sgr(uint8_t colour, terminal_palette palette = terminal_palette::dark);

// Shows the model in another palette from the next paint on: the cells whose SGR changes
// are painted again, and only those; to or from the PC's palette, whose background is
// black, the whole screen is painted again.
void terminal_use_palette(painted_screen& painted, terminal_palette palette);

// Appends to `out` the bytes that make a terminal showing `painted` show `model`: the
// cells that look different, the cheapest cursor moves, SGR only when it changes, the
// cursor at the model's cursor. The cells go colour by colour, each colour's SGR once, the
// colour the cursor writes in last, so that the terminal is left in that colour; blanks
// go out as ECH or EL where that is fewer bytes. Nothing is painted outside `painted.size`.
// `painted` becomes what the terminal shows once `out` is sent. False when `out` ran out
// of room first: the caller sends what it holds, empties it and paints again, which goes
// on where this paint stopped.
bool terminal_paint(const console_model& model, painted_screen& painted, paint_buffer& out);

// Appends a BEL for each of `pending` bells, counting them off; false when `out` is full
// first (the caller sends it and rings the rest).
bool terminal_paint_bells(int& pending, paint_buffer& out);

// The terminal's contents are no longer known (a resize): the next paint repaints all.
void terminal_forget(painted_screen& painted, terminal_size size);

// Appends the questions about the terminal that the device asks before the first screen
// goes out: its background (OSC 11), then its attributes (DA1), which every VT100-style
// terminal answers, and answers last. The answers come in with the keys (key_decoder.h).
// False, and nothing added, when the buffer has no room for them: send it and ask again.
bool terminal_paint_queries(paint_buffer& out);

// Appends the bytes that hand the terminal back: the cursor at `place` (clipped to the
// terminal), colours and character set reset, cursor shown, autowrap on. The screen is
// kept; in the PC's colours the cursor's row and every row below it are erased in the
// terminal's own colours, where the shell writes next, and the cursor gets its own colour
// back. Nothing when it was never taken.
void terminal_paint_restore(const console_model& model, const painted_screen& painted,
                            ending_cursor place, restore_buffer& out);

// The same hand-back for an ending inside a signal handler, which may have cut a paint
// short: CAN first, so that the terminal drops a sequence left half-sent.
void terminal_paint_emergency_restore(const console_model& model, const painted_screen& painted,
                                      ending_cursor place, restore_buffer& out);
