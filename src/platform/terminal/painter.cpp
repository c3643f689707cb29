// The painter: the bytes that make the terminal show the console model.
//
// Rules of this file: all coordinates are 1-based (column, row) on the terminal, which
// shows the model's cells at the same coordinates, clipped to its size. A paint goes out
// with the terminal's autowrap off and holds no line feed, so no byte of it can scroll
// the terminal (the one line feed is the hand-back's, below the contents). Every model
// byte goes out as its code page 437 glyph in the terminal's character set, never as a
// control code, and a paint ends with ASCII in G0.
#include "platform/terminal/painter.h"

#include <algorithm>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"

namespace {

// ---- Bytes --------------------------------------------------------------------------

// A cursor move: the longest is CSI 25 ; 80 H or a vertical and a horizontal move.
using move_text = byte_buffer<16>;

template <size_t capacity, size_t piece_capacity>
void put_piece(byte_buffer<capacity>& out, const byte_buffer<piece_capacity>& piece) {
  put(out, piece.view());
}

// CSI n final, with n left out when it is 1 (the default of every move).
void put_csi(move_text& out, int n, char final_byte) {
  put(out, sequence::csi);
  if (n != 1) {
    put_number(out, n);
  }
  put(out, final_byte);
}

constexpr int sgr_default = 39;

// The most that one step of a paint sends: a cell with its move (or the gap painted over
// instead), its SGR (up to CSI 38;5;nnn m), a change of set and its glyph, or the erase
// of a row's end with its move. A paint goes on only while the buffer has that much room.
constexpr size_t step_room = 48;

bool has_room(const paint_buffer& out, size_t bytes) {
  return paint_capacity - out.length >= bytes;
}

// ---- Colours ------------------------------------------------------------------------

// PC colour numbers in the PC's palette order (black, blue, green, cyan, red, magenta,
// brown, light grey, then the bright forms) to SGR, whose order is black, red, green,
// yellow, blue, magenta, cyan, white.
constexpr std::array<int16_t, 17> dark_sgr_by_colour = {
    30,           // 0 black
    34,           // 1 blue
    32,           // 2 green
    36,           // 3 cyan
    31,           // 4 red
    35,           // 5 magenta
    33,           // 6 brown (yellow)
    37,           // 7 light grey (white)
    90,           // 8 dark grey
    94,           // 9 light blue
    92,           // 10 light green
    96,           // 11 light cyan
    91,           // 12 light red
    95,           // 13 light magenta
    93,           // 14 yellow
    97,           // 15 white
    sgr_default,  // startup_colour: the terminal's own foreground
};
static_assert(startup_colour == 16);

constexpr int16_t indexed(int n) {
  return static_cast<int16_t>(sgr_indexed + n);
}

// On a light background the terminal's own light colours (white, light grey, the bright
// hues) do not show, and a light theme's palette cannot be relied on, so the colours come
// from the 256-colour cube and grey ramp, whose values are fixed: each hue a shade with a
// contrast of at least 4.5:1 against white, the dim colours deep and the bright ones more
// vivid. Grey turns round: 15 (white) is black, the strongest; 7 (light grey) dark grey;
// 8 (dark grey) a slate grey, weaker than 7. A multiplexer on a 16-colour terminal (GNU
// screen) folds each of these to one of the 16 by which of its components are strong:
// the greys up to 237 fold to black and 238-255 to bright black (#7f7f7f, 4.0:1 on
// white), so 7 is 237 and 8 the slate 60, which folds to blue; 12 is 125, which folds to
// red and not to the bright red (#ff0000, 4.0:1). Every green and cyan folds to the
// terminal's own green or cyan whatever its shade, which no choice here can darken.
constexpr std::array<int16_t, 17> light_sgr_by_colour = {
    indexed(16),   // 0 black: #000000
    indexed(19),   // 1 blue: #0000af
    indexed(22),   // 2 green: #005f00
    indexed(23),   // 3 cyan: #005f5f
    indexed(124),  // 4 red: #af0000
    indexed(90),   // 5 magenta: #870087
    indexed(94),   // 6 brown: #875f00
    indexed(237),  // 7 light grey: dark grey #3a3a3a
    indexed(60),   // 8 dark grey: slate grey #5f5f87
    indexed(21),   // 9 light blue: #0000ff
    indexed(28),   // 10 light green: #008700
    indexed(24),   // 11 light cyan: #005f87
    indexed(125),  // 12 light red: raspberry #af005f
    indexed(127),  // 13 light magenta: #af00af
    indexed(130),  // 14 yellow: dark orange #af5f00
    indexed(16),   // 15 white: black #000000
    sgr_default,   // startup_colour: the terminal's own foreground, made for its background
};

// The PC's own colours on a black background: the dark table, the terminal's own
// foreground replaced by the PC's start-up light grey (the black is the background's,
// set once when the screen is taken over, and no SGR here changes it).
constexpr std::array<int16_t, 17> pc_sgr_by_colour = [] {
  std::array<int16_t, 17> table = dark_sgr_by_colour;
  table[startup_colour] = 37;
  return table;
}();

// SGR with only a foreground: the default is the reset, which is shorter than 39.
void put_sgr(paint_buffer& out, int sgr) {
  if (sgr == sgr_default) {
    put(out, sequence::reset_graphic);
    return;
  }
  put(out, sequence::csi);
  if (sgr >= sgr_indexed) {
    put(out, sequence::indexed_colour);
    put_number(out, sgr - sgr_indexed);
  } else {
    put_number(out, sgr);
  }
  put(out, sequence::select_graphic);
}

// ---- Cells --------------------------------------------------------------------------

// How the terminal shows a code page 437 byte; a blank is a space in every set.
const charset_glyph& glyph_of(const painted_screen& painted, uint8_t glyph) {
  return painted.charset->glyphs[glyph];
}

bool same_form(const charset_glyph& a, const charset_glyph& b) {
  return a.length == b.length && a.line_drawing == b.line_drawing &&
         std::equal(a.bytes.begin(), a.bytes.begin() + a.length, b.bytes.begin());
}

// DEC Special Graphics replaces only 0x5F-0x7E: a character below shows the same with
// either set in G0, so it needs no change of set.
bool shows_in_either_set(const charset_glyph& glyph) {
  return !glyph.line_drawing && glyph.length == 1 && glyph.bytes[0] >= 0x20 &&
         glyph.bytes[0] < 0x5F;
}

bool fits_set(const charset_glyph& glyph, bool line_drawing) {
  return glyph.line_drawing == line_drawing || shows_in_either_set(glyph);
}

// The SGR a model cell shows in; 0 for a blank, which shows only the background.
int16_t shown_sgr(const painted_screen& painted, console_cell cell) {
  return cp437_is_blank(cell.glyph)
             ? int16_t{0}
             : static_cast<int16_t>(terminal_sgr(cell.colour, painted.palette));
}

// A blank shows only the background, which is the same under every cell (the terminal's
// own, or black in the PC's colours), so its colour is invisible.
bool looks_same(const painted_screen& painted, console_cell cell, painted_cell shown) {
  const bool cell_blank = cp437_is_blank(cell.glyph);
  const bool shown_blank = cp437_is_blank(shown.glyph);
  if (cell_blank || shown_blank) {
    return cell_blank && shown_blank;
  }
  return same_form(glyph_of(painted, cell.glyph), glyph_of(painted, shown.glyph)) &&
         shown_sgr(painted, cell) == shown.sgr;
}

struct painter {
  const console_model& model;
  painted_screen& painted;
  paint_buffer& out;
  int columns;  // the part of the model that the terminal shows
  int rows;
  int cursor_sgr;  // the SGR of the colour the cursor writes in
  // The rows with a cell in the cursor's colour, marked by the first pass: the second
  // pass looks only at those.
  std::array<bool, screen_rows> cursor_colour_rows;
};

// Cells in the colour the cursor writes in are painted after all others, so that the
// terminal is left in that colour and the echo of the next key needs no SGR.
enum class paint_pass : uint8_t { other_colours, cursor_colour };

console_cell model_cell(const painter& p, int column, int row) {
  return p.model.cells[row - 1][column - 1];
}

painted_cell& shown_cell(const painter& p, int column, int row) {
  return p.painted.cells[row - 1][column - 1];
}

// A glyph, with G0 switched first when it needs the other set.
void put_shown_glyph(painter& p, const charset_glyph& glyph) {
  if (!fits_set(glyph, p.painted.line_drawing)) {
    p.painted.line_drawing = glyph.line_drawing;
    put(p.out, glyph.line_drawing ? sequence::line_drawing_set : sequence::ascii_set);
  }
  put(p.out, std::string_view{glyph.bytes.data(), glyph.length});
}

// ---- Cursor moves -------------------------------------------------------------------

// The absolute move: ESC [ row ; column H, defaults left out.
move_text absolute_move(int column, int row) {
  move_text move;
  put(move, sequence::csi);
  if (row > 1) {
    put_number(move, row);
  }
  if (column > 1) {
    put(move, ';');
    put_number(move, column);
  }
  put(move, sequence::cursor_position);
  return move;
}

void put_vertical(move_text& move, int from_row, int to_row) {
  if (to_row < from_row) {
    put_csi(move, from_row - to_row, sequence::cursor_up);
  } else if (to_row > from_row) {
    put_csi(move, to_row - from_row, sequence::cursor_down);
  }
}

// Along the row: CR for column 1, BS for a step or three left, else CUF/CUB.
void put_horizontal(move_text& move, int from_column, int to_column) {
  const int left = from_column - to_column;
  if (left == 0) {
    return;
  }
  if (to_column == 1) {
    put(move, sequence::carriage_return);
  } else if (left > 0 && left <= 3) {
    for (int i = 0; i < left; ++i) {
      put(move, sequence::backspace);
    }
  } else if (left > 0) {
    put_csi(move, left, sequence::cursor_left);
  } else {
    put_csi(move, -left, sequence::cursor_right);
  }
}

move_text relative_move(int from_column, int from_row, int to_column, int to_row) {
  move_text move;
  put_vertical(move, from_row, to_row);
  put_horizontal(move, from_column, to_column);
  return move;
}

move_text return_then_right(int from_row, int to_column, int to_row) {
  move_text move;
  put_vertical(move, from_row, to_row);
  put(move, sequence::carriage_return);
  if (to_column > 1) {
    put_csi(move, to_column - 1, sequence::cursor_right);
  }
  return move;
}

// The cheapest move from the terminal's cursor; an unknown cursor takes the absolute one.
move_text cheapest_move(const painted_screen& painted, int column, int row) {
  move_text best = absolute_move(column, row);
  if (painted.cursor_column == 0) {
    return best;
  }
  for (const move_text& move :
       {relative_move(painted.cursor_column, painted.cursor_row, column, row),
        return_then_right(painted.cursor_row, column, row)}) {
    if (move.length < best.length) {
      best = move;
    }
  }
  return best;
}

// Moving right over unchanged cells can cost less by painting them again, when each of
// them shows in the SGR and the set already in effect. Returns their bytes' count, or -1.
int refill_cost(const painter& p, int to_column, int limit) {
  const painted_screen& s = p.painted;
  int cost = 0;
  for (int column = s.cursor_column; column < to_column; ++column) {
    const console_cell cell = model_cell(p, column, s.cursor_row);
    const charset_glyph& glyph = glyph_of(s, cell.glyph);
    if ((!cp437_is_blank(cell.glyph) && shown_sgr(s, cell) != s.sgr) ||
        !fits_set(glyph, s.line_drawing)) {
      return -1;
    }
    cost += glyph.length;
    if (cost >= limit) {
      return -1;
    }
  }
  return cost;
}

void advance_cursor(painted_screen& painted) {
  if (painted.cursor_column < painted.size.columns) {
    ++painted.cursor_column;  // at the last column the cursor stays: autowrap is off
  }
}

void move_to(painter& p, int column, int row) {
  painted_screen& s = p.painted;
  if (s.cursor_column == column && s.cursor_row == row) {
    return;
  }
  const move_text move = cheapest_move(s, column, row);
  const bool same_row_right =
      s.cursor_column != 0 && s.cursor_row == row && s.cursor_column < column;
  if (same_row_right && refill_cost(p, column, static_cast<int>(move.length)) >= 0) {
    for (int at = s.cursor_column; at < column; ++at) {
      const console_cell cell = model_cell(p, at, row);
      put_shown_glyph(p, glyph_of(s, cell.glyph));
      shown_cell(p, at, row) = {cell.glyph, shown_sgr(s, cell)};  // it shows the model's now
    }
  } else {
    put_piece(p.out, move);
  }
  s.cursor_column = column;
  s.cursor_row = row;
}

// ---- Painting -----------------------------------------------------------------------

void paint_cell(painter& p, int column, int row) {
  const console_cell cell = model_cell(p, column, row);
  move_to(p, column, row);
  const int16_t sgr = shown_sgr(p.painted, cell);
  if (sgr != 0 && sgr != p.painted.sgr) {
    p.painted.sgr = sgr;
    put_sgr(p.out, sgr);
  }
  put_shown_glyph(p, glyph_of(p.painted, cell.glyph));
  shown_cell(p, column, row) = {cell.glyph, sgr};
  advance_cursor(p.painted);
}

// Every key typed echoes in ASCII or in the set's own upper half, never in DEC line
// drawing: a paint ends with ASCII in G0, so that an echo costs its glyph and no more.
void end_in_the_typing_set(painter& p) {
  if (p.painted.line_drawing) {
    p.painted.line_drawing = false;
    put(p.out, sequence::ascii_set);
  }
}

// From `column` to the row's end the model is blank: how many cells must be blanked, or
// -1 when some cell there is not blank.
int cells_to_blank(const painter& p, int column, int row) {
  int count = 0;
  for (int at = column; at <= p.columns; ++at) {
    const console_cell cell = model_cell(p, at, row);
    if (!cp437_is_blank(cell.glyph)) {
      return -1;
    }
    if (!looks_same(p.painted, cell, shown_cell(p, at, row))) {
      ++count;
    }
  }
  return count;
}

// Erases the rest of the row when that is cheaper than three or more spaces.
bool erase_rest_of_row(painter& p, int column, int row) {
  if (cells_to_blank(p, column, row) < static_cast<int>(sequence::erase_line_rest.size())) {
    return false;
  }
  move_to(p, column, row);
  put(p.out, sequence::erase_line_rest);
  for (int at = column; at <= p.columns; ++at) {
    shown_cell(p, at, row) = {model_cell(p, at, row).glyph, 0};
  }
  return true;
}

// A blank shows in no colour (its SGR is 0), so it goes with the other colours.
bool in_pass(const painter& p, console_cell cell, paint_pass pass) {
  const bool cursor_colour = shown_sgr(p.painted, cell) == p.cursor_sgr;
  return cursor_colour == (pass == paint_pass::cursor_colour);
}

// False when the buffer ran out of room before the row was done.
bool paint_row(painter& p, int row, paint_pass pass) {
  for (int column = 1; column <= p.columns; ++column) {
    const console_cell cell = model_cell(p, column, row);
    if (!in_pass(p, cell, pass)) {
      if (pass == paint_pass::other_colours) {
        p.cursor_colour_rows[row - 1] = true;
      }
      continue;
    }
    if (looks_same(p.painted, cell, shown_cell(p, column, row))) {
      continue;
    }
    if (!has_room(p.out, step_room)) {
      return false;
    }
    if (cp437_is_blank(cell.glyph) && erase_rest_of_row(p, column, row)) {
      return true;
    }
    paint_cell(p, column, row);
  }
  return true;
}

// An unknown screen is erased first: then only the cells that are not blank are sent.
constexpr size_t take_over_room =
    sequence::autowrap_off.size() + sequence::reset_on_black.size() + sequence::erase_screen.size();

// On the PC's palette the screen is erased on black, and every later erase (of a row's
// end) is on black too: no SGR that the painter sends afterwards changes the background.
void take_over_screen(painted_screen& painted, paint_buffer& out) {
  put(out, sequence::autowrap_off);
  put(out,
      painted.palette == terminal_palette::pc ? sequence::reset_on_black : sequence::reset_graphic);
  put(out, sequence::erase_screen);
  for (auto& row : painted.cells) {
    row.fill(painted_cell{});
  }
  painted.started = true;
  painted.known = true;
  painted.sgr = sgr_default;
  painted.cursor_column = 0;
  painted.cursor_row = 0;
}

terminal_size visible_part(const terminal_size& size) {
  return {std::clamp(size.columns, 1, screen_columns), std::clamp(size.rows, 1, screen_rows)};
}

// The last row, 1 to `visible.rows`, that shows anything; 0 when the screen is blank.
int last_row_shown(const console_model& model, const terminal_size& visible) {
  for (int row = visible.rows; row >= 1; --row) {
    const auto& cells = model.cells[static_cast<size_t>(row - 1)];
    if (std::any_of(cells.begin(), cells.begin() + visible.columns,
                    [](console_cell cell) { return !cp437_is_blank(cell.glyph); })) {
      return row;
    }
  }
  return 0;
}

// The cursor's place at the hand-back; below the contents, a line feed when the row
// below them is past the terminal's last row (it scrolls, and changes no cell).
void put_hand_back_move(restore_buffer& out, const console_model& model,
                        const painted_screen& painted, hand_back_place place) {
  const terminal_size visible = visible_part(painted.size);
  if (place == hand_back_place::at_cursor) {
    put_piece(out, absolute_move(std::min<int>(model.column, visible.columns),
                                 std::min<int>(model.row, visible.rows)));
    return;
  }
  const int below = last_row_shown(model, visible) + 1;
  const int last_row = std::max(painted.size.rows, 1);
  put_piece(out, absolute_move(1, std::min(below, last_row)));
  if (below > last_row) {
    put(out, sequence::line_feed);
  }
}

// The hand-back: the cursor placed, then colours, character set, cursor and autowrap as
// a terminal has them by default.
void put_restore(restore_buffer& out, const console_model& model, const painted_screen& painted,
                 hand_back_place place) {
  put_hand_back_move(out, model, painted, place);
  put(out, sequence::reset_graphic);
  put(out, sequence::ascii_set);
  put(out, sequence::cursor_shown);
  put(out, sequence::autowrap_on);
}

}  // namespace

int terminal_sgr(uint8_t colour, terminal_palette palette) {
  const auto& table = palette == terminal_palette::light ? light_sgr_by_colour
                      : palette == terminal_palette::pc  ? pc_sgr_by_colour
                                                         : dark_sgr_by_colour;
  return colour < table.size() ? table[colour] : table[startup_colour];
}

terminal_palette palette_for_background(background_kind background) {
  switch (background) {
    case background_kind::light:
      return terminal_palette::light;
    case background_kind::dark:
      return terminal_palette::dark;
    case background_kind::unknown:
      break;
  }
  return terminal_palette::pc;
}

// The PC's palette differs from the others in every blank's background too: a change to
// or from it takes the screen over again, erased in the new background.
void terminal_use_palette(painted_screen& painted, terminal_palette palette) {
  const bool background_changes =
      (painted.palette == terminal_palette::pc) != (palette == terminal_palette::pc);
  painted.palette = palette;
  if (background_changes) {
    painted.known = false;
    painted.cursor_column = 0;
    painted.cursor_row = 0;
  }
}

bool terminal_paint(const console_model& model, painted_screen& painted, paint_buffer& out) {
  if (!painted.known) {
    if (!has_room(out, take_over_room + step_room)) {
      return false;
    }
    take_over_screen(painted, out);
  }
  const terminal_size visible = visible_part(painted.size);
  painter p{model,
            painted,
            out,
            visible.columns,
            visible.rows,
            terminal_sgr(model.colour, painted.palette),
            {}};
  for (const paint_pass pass : {paint_pass::other_colours, paint_pass::cursor_colour}) {
    for (int row = 1; row <= p.rows; ++row) {
      if (pass == paint_pass::cursor_colour && !p.cursor_colour_rows[row - 1]) {
        continue;
      }
      if (!paint_row(p, row, pass)) {
        return false;
      }
    }
  }
  if (!has_room(out, step_room)) {
    return false;
  }
  move_to(p, std::min<int>(model.column, p.columns), std::min<int>(model.row, p.rows));
  end_in_the_typing_set(p);
  return true;
}

bool terminal_paint_bells(int& pending, paint_buffer& out) {
  while (pending > 0 && has_room(out, 1)) {
    put(out, sequence::bell);
    --pending;
  }
  return pending == 0;
}

void terminal_forget(painted_screen& painted, terminal_size size) {
  painted.known = false;
  painted.cursor_column = 0;
  painted.cursor_row = 0;
  painted.size = {size.columns > 0 ? size.columns : screen_columns,
                  size.rows > 0 ? size.rows : screen_rows};
}

bool terminal_paint_queries(paint_buffer& out) {
  if (!has_room(out, sequence::background_query.size() + sequence::attributes_query.size())) {
    return false;
  }
  put(out, sequence::background_query);
  put(out, sequence::attributes_query);
  return true;
}

void terminal_paint_restore(const console_model& model, const painted_screen& painted,
                            hand_back_place place, restore_buffer& out) {
  if (painted.started) {
    put_restore(out, model, painted, place);
  }
}

void terminal_paint_emergency_restore(const console_model& model, const painted_screen& painted,
                                      hand_back_place place, restore_buffer& out) {
  if (painted.started) {
    put(out, sequence::cancel);
    put_restore(out, model, painted, place);
  }
}
