// The painter: the bytes that make the terminal show the console model, cell by cell,
// with the cheapest cursor moves. Its colours are in painter_colours.cpp, the hand-back
// at an ending in painter_endings.cpp.
//
// Rules of this file: all coordinates are 1-based (column, row) on the terminal, which
// shows the model's cells at the same coordinates, clipped to its size. A paint goes out
// with the terminal's autowrap off, and its line feeds only move down to a row of the
// terminal, so no byte of it can scroll the terminal (the one line feed that scrolls is
// the hand-back's, below the contents). Every model byte goes out as its code page 437
// glyph in the terminal's character set, never as a control code, and a paint ends with
// ASCII in G0. ED, EL and ECH blank cells in the SGR background in effect, as a space
// does: that is always the one the screen was taken over in (the terminal's own, or black
// in the PC's colours), as no later SGR of a paint sets a background. A terminal without
// `bce` erases in its own background instead: on the PC's black its blanks are spaces.
#include "platform/terminal/painter.h"

#include <algorithm>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/painter_pieces.h"

namespace {

// CSI n final, with n left out when it is 1 (the default of every move).
void put_csi(move_text& out, int n, char final_byte) {
  put(out, sequence::csi);
  if (n != 1) {
    put_number(out, n);
  }
  put(out, final_byte);
}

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

// In the PC's colours on a terminal that erases in its own background, an erase leaves
// the terminal's background where black is wanted: every blank goes out as a space, on
// black, and nothing is erased but the screen when it is taken over.
bool blanks_painted(const painted_screen& painted) {
  return painted.palette == terminal_palette::pc && !painted.background_erase;
}

// A blank shows only the background, which is the same under every cell (the terminal's
// own, or black in the PC's colours), so its colour is invisible; but for a blank that an
// erase left in the terminal's own background where the PC's black is wanted.
bool looks_same(const painted_screen& painted, console_cell cell, painted_cell shown) {
  const bool cell_blank = cp437_is_blank(cell.glyph);
  const bool shown_blank = cp437_is_blank(shown.glyph);
  if (cell_blank || shown_blank) {
    return cell_blank && shown_blank && shown.sgr != own_background;
  }
  return same_form(glyph_of(painted, cell.glyph), glyph_of(painted, shown.glyph)) &&
         shown_sgr(painted, cell) == shown.sgr;
}

// The colours of a paint, in the order their passes go: the SGR in effect first (it needs
// no change, and the blanks go with it: a blank shows no colour), then each other one in
// the order its first cell comes, the cursor's colour last, so that the terminal is left
// in that colour and the echo of the next key needs no SGR. A colour thus goes out once
// per paint, however its cells lie among the others'.
constexpr size_t most_passes = 20;  // 17 colours of a palette and a blank's 0, with room

struct paint_passes {
  std::array<int16_t, most_passes> sgr{};
  size_t count = 0;
  // By row, a bit for each pass that has a cell of that row to paint.
  std::array<uint32_t, console_rows> rows{};
};
static_assert(most_passes <= 32);

struct painter {
  const console_model& model;
  painted_screen& painted;
  paint_buffer& out;
  int columns = 0;  // the part of the model that the terminal shows
  int rows = 0;
  int cursor_sgr = 0;  // the SGR of the colour the cursor writes in
  paint_passes passes;
  size_t pass = 0;        // the pass in hand
  size_t blank_pass = 0;  // the pass that blanks go with
};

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

// Down by line feeds where they are fewer bytes than CUD: a line feed is sent only from a
// row above the target, which is on the terminal, so it never reaches the last row and
// never scrolls (the device turns the line discipline's LF to CR LF off).
constexpr int most_line_feeds = 3;

void put_vertical(move_text& move, int from_row, int to_row) {
  if (to_row < from_row) {
    put_csi(move, from_row - to_row, sequence::cursor_up);
  } else if (to_row - from_row > most_line_feeds) {
    put_csi(move, to_row - from_row, sequence::cursor_down);
  } else {
    for (int row = from_row; row < to_row; ++row) {
      put(move, sequence::line_feed);
    }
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

// To column 1 the CR goes first, so that the next row's start is CR LF.
move_text relative_move(int from_column, int from_row, int to_column, int to_row) {
  move_text move;
  if (to_column == 1) {
    put_horizontal(move, from_column, to_column);
    put_vertical(move, from_row, to_row);
  } else {
    put_vertical(move, from_row, to_row);
    put_horizontal(move, from_column, to_column);
  }
  return move;
}

move_text return_then_right(int from_row, int to_column, int to_row) {
  move_text move;
  put(move, sequence::carriage_return);
  put_vertical(move, from_row, to_row);
  if (to_column > 1) {
    put_csi(move, to_column - 1, sequence::cursor_right);
  }
  return move;
}

// The cheapest move from the terminal's cursor; an unknown cursor takes the absolute one.
// After a glyph in the terminal's last column the cursor is there, or one column on where
// the terminal is wider than the painter knows yet (a resize on its way): from there only
// the moves that do not count from its column are taken, CR first or an address.
move_text cheapest_move(const painted_screen& painted, int column, int row) {
  move_text best = absolute_move(column, row);
  if (painted.cursor_column == 0) {
    return best;
  }
  const bool column_sure = painted.cursor_column < painted.size.columns;
  for (const move_text& move :
       {column_sure ? relative_move(painted.cursor_column, painted.cursor_row, column, row) : best,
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
  if (blanks_painted(p.painted) ||
      cells_to_blank(p, column, row) < static_cast<int>(sequence::erase_line_rest.size())) {
    return false;
  }
  move_to(p, column, row);
  put(p.out, sequence::erase_line_rest);
  for (int at = column; at <= p.columns; ++at) {
    shown_cell(p, at, row) = {model_cell(p, at, row).glyph, 0};
  }
  return true;
}

// A blank cell goes with the first pass, or where blanks are painted as spaces with the
// last, the cursor's colour's, which on the PC's palette is also the frame's, so that a
// row goes out in one run; every other cell with its colour's.
size_t pass_of(const painter& p, console_cell cell) {
  if (cp437_is_blank(cell.glyph)) {
    return p.blank_pass;
  }
  const int16_t sgr = shown_sgr(p.painted, cell);
  for (size_t i = 0; i < p.passes.count; ++i) {
    if (p.passes.sgr[i] == sgr) {
      return i;
    }
  }
  return p.passes.count;  // not reachable: plan_passes named every colour
}

// The index of the pass for `sgr`, added as the next one when there is none yet.
size_t add_pass(paint_passes& passes, int16_t sgr) {
  for (size_t i = 0; i < passes.count; ++i) {
    if (passes.sgr[i] == sgr) {
      return i;
    }
  }
  if (passes.count == passes.sgr.size()) {
    return passes.count;  // not reachable: a palette has fewer colours than passes
  }
  passes.sgr[passes.count] = sgr;
  return passes.count++;
}

// The passes of this paint and the rows each of them has work in, in one look at the
// cells: a blank goes with the first pass, and the cursor's colour, whose pass comes
// last, is marked by row until that pass is added.
void plan_passes(painter& p) {
  paint_passes& passes = p.passes;
  const auto cursor_sgr = static_cast<int16_t>(p.cursor_sgr);
  add_pass(passes, p.painted.sgr == cursor_sgr ? int16_t{0} : static_cast<int16_t>(p.painted.sgr));
  std::array<bool, console_rows> cursor_colour_rows{};
  for (int row = 1; row <= p.rows; ++row) {
    for (int column = 1; column <= p.columns; ++column) {
      const console_cell cell = model_cell(p, column, row);
      if (looks_same(p.painted, cell, shown_cell(p, column, row))) {
        continue;
      }
      const int16_t sgr = shown_sgr(p.painted, cell);
      if (sgr == 0 && !blanks_painted(p.painted)) {
        passes.rows[row - 1] |= uint32_t{1};
      } else if (sgr == 0 || sgr == cursor_sgr) {
        cursor_colour_rows[row - 1] = true;
      } else {
        passes.rows[row - 1] |= uint32_t{1} << add_pass(passes, sgr);
      }
    }
  }
  const size_t last = add_pass(passes, cursor_sgr);
  const uint32_t cursor_pass = uint32_t{1} << last;
  if (blanks_painted(p.painted)) {
    p.blank_pass = last;
  }
  for (int row = 1; row <= p.rows; ++row) {
    if (cursor_colour_rows[row - 1]) {
      passes.rows[row - 1] |= cursor_pass;
    }
  }
}

// Blanks a run of cells with ECH when that is fewer bytes than spaces, also counting the
// move right that may follow it (ECH leaves the cursor where it is). The run holds only
// cells that are blank in the model and ends at the last of them that shows anything.
// Returns the cells it blanked, 0 when spaces are cheaper.
int erase_run(painter& p, int column, int row) {
  if (blanks_painted(p.painted)) {
    return 0;
  }
  int last = 0;
  for (int at = column; at <= p.columns && cp437_is_blank(model_cell(p, at, row).glyph); ++at) {
    if (!cp437_is_blank(shown_cell(p, at, row).glyph)) {
      last = at;
    }
  }
  if (last == 0) {
    return 0;
  }
  const int cells = last - column + 1;
  move_text erase;
  put_csi(erase, cells, sequence::erase_characters);
  if (2 * static_cast<int>(erase.length) >= cells) {
    return 0;
  }
  move_to(p, column, row);
  put_piece(p.out, erase);
  for (int at = column; at <= last; ++at) {
    shown_cell(p, at, row) = {model_cell(p, at, row).glyph, 0};
  }
  return cells;
}

// The row's cells of the pass in hand. False when the buffer ran out of room before the
// row was done.
bool paint_row(painter& p, int row) {
  for (int column = 1; column <= p.columns; ++column) {
    const console_cell cell = model_cell(p, column, row);
    if (pass_of(p, cell) != p.pass || looks_same(p.painted, cell, shown_cell(p, column, row))) {
      continue;
    }
    if (!has_room(p.out, step_room)) {
      return false;
    }
    if (cp437_is_blank(cell.glyph)) {
      if (erase_rest_of_row(p, column, row)) {
        return true;
      }
      const int erased = erase_run(p, column, row);
      if (erased > 0) {
        column += erased - 1;
        continue;
      }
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
  const painted_cell erased{' ', blanks_painted(painted) ? own_background : int16_t{0}};
  for (auto& row : painted.cells) {
    row.fill(erased);
  }
  painted.started = true;
  painted.known = true;
  painted.sgr = sgr_default;
  painted.cursor_column = 0;
  painted.cursor_row = 0;
}

}  // namespace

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

bool terminal_paint(const console_model& model, painted_screen& painted, paint_buffer& out) {
  if (!painted.known) {
    if (!has_room(out, take_over_room + step_room)) {
      return false;
    }
    take_over_screen(painted, out);
  }
  if (!has_room(out, step_room)) {
    return false;
  }
  show_cursor_colour(painted, out);
  const terminal_size visible = visible_part(painted.size);
  painter p{model,
            painted,
            out,
            visible.columns,
            visible.rows,
            terminal_sgr(model.colour, painted.palette),
            {},
            0,
            0};
  plan_passes(p);
  for (p.pass = 0; p.pass < p.passes.count; ++p.pass) {
    for (int row = 1; row <= p.rows; ++row) {
      if ((p.passes.rows[row - 1] & (uint32_t{1} << p.pass)) == 0) {
        continue;
      }
      if (!paint_row(p, row)) {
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
  painted.size = {size.columns > 0 ? size.columns : console_columns,
                  size.rows > 0 ? size.rows : console_rows};
}
