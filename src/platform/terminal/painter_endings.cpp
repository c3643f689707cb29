// The painter's hand-back at an ending: the colours reset, the cursor placed where the
// ending leaves it (ending_cursor), and the terminal's modes as a terminal has them by
// default; built beforehand for the emergency restore from a signal handler.
#include <algorithm>

#include "platform/base/cp437.h"
#include "platform/terminal/painter.h"
#include "platform/terminal/painter_pieces.h"

namespace {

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
                        const painted_screen& painted, ending_cursor place) {
  const terminal_size visible = visible_part(painted.size);
  if (place == ending_cursor::at_cursor) {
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

// The hand-back: the colours reset, so that a line feed that scrolls and the erase below
// blank in the terminal's own, the cursor placed, then in the PC's colours the rows the
// shell writes on erased and the cursor's own colour back, then character set, cursor and
// autowrap as a terminal has them by default.
void put_restore(restore_buffer& out, const console_model& model, const painted_screen& painted,
                 ending_cursor place) {
  put(out, sequence::reset_graphic);
  put_hand_back_move(out, model, painted, place);
  if (painted.palette == terminal_palette::pc) {
    put(out, sequence::erase_below);
  }
  if (painted.cursor_coloured) {
    put(out, cursor_colour_reset_of(painted));
  }
  put(out, sequence::ascii_set);
  put(out, sequence::cursor_shown);
  put(out, sequence::autowrap_on);
}

}  // namespace

void terminal_paint_restore(const console_model& model, const painted_screen& painted,
                            ending_cursor place, restore_buffer& out) {
  if (painted.started) {
    put_restore(out, model, painted, place);
  }
}

void terminal_paint_emergency_restore(const console_model& model, const painted_screen& painted,
                                      ending_cursor place, restore_buffer& out) {
  if (painted.started) {
    put(out, sequence::cancel);
    put_restore(out, model, painted, place);
  }
}
