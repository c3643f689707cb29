/*
 * Runs the painter's bytes through a libvterm emulator and reads its cells, colours and cursor
 * back with 1-based positions. Text goes in through feed; while libvterm parses it, the callbacks
 * count scrolled lines and bells on the vterm_screen they were registered with. The screen dumps
 * and the console model dumps share one format, with the same blanks and colour codes, so that a
 * test can compare them as strings.
 */
#include "terminal_vterm.h"

#include <vterm.h>

#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace {

// libvterm calls this when a line leaves the top of the screen; `user` is the pointer given to
// vterm_screen_set_callbacks.
int on_push_line(int /*columns*/, const VTermScreenCell* /*cells*/, void* user) {
  static_cast<vterm_screen*>(user)->count_scrolled_line();
  return 1;
}

int on_bell(void* user) {
  static_cast<vterm_screen*>(user)->count_bell();
  return 1;
}

// libvterm keeps the address of this table, so it has to outlive each screen; callbacks left null
// are skipped.
const VTermScreenCallbacks callbacks = [] {
  VTermScreenCallbacks c{};
  c.sb_pushline = on_push_line;
  c.bell = on_bell;
  return c;
}();

// Encodes characters up to U+FFFF in one to three bytes: U+00E9 has 3 above its low six bits and
// 0x29 in them, which gives C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// An empty cell, a space and a no-break space look the same, so the dumps treat them as one.
bool is_blank_character(char32_t c) {
  return c == 0 || c == U' ' || c == U'\u00A0';
}

}  // namespace

vterm_screen::vterm_screen(int columns, int rows)
    : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
  vterm_set_utf8(vt_, 1);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  // The emulator holds on to `this`, so the object must stay at its address for as long as vt_
  // lives.
  vterm_screen_set_callbacks(screen, &callbacks, this);
  vterm_screen_reset(screen, 1);
}

vterm_screen::~vterm_screen() {
  vterm_free(vt_);
}

void vterm_screen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void vterm_screen::resize(int columns, int rows) {
  // The size change can call on_push_line, so the count is cleared after it, not before.
  vterm_set_size(vt_, rows, columns);
  scrolled_ = 0;  // lines that the emulator's own resize pushed off do not count
  columns_ = columns;
  rows_ = rows;
}

char32_t vterm_screen::glyph(int column, int row) const {
  VTermScreenCell cell{};
  // libvterm counts rows and columns from 0 and takes the row first.
  vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

int vterm_screen::sgr(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row - 1, column - 1}, &cell);
  // Default and RGB foregrounds have no palette index and report as SGR 39.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    return 39;
  }
  const int index = cell.fg.indexed.idx;
  // Index 3 gives 33 and index 12 gives 94; an index from 16 up lands beyond 97, which
  // colour_dump_char shows as '-'.
  return index < 8 ? 30 + index : 90 + index - 8;
}

int vterm_screen::cursor_column() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int vterm_screen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

std::string vterm_screen::text_dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const char32_t c = glyph(column, row);
      append_utf8(out, is_blank_character(c) ? U' ' : c);
    }
    out.push_back('\n');
  }
  return out;
}

std::string vterm_screen::colour_dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      // A blank shows no foreground, so its colour is left out and cannot make two dumps differ.
      out.push_back(is_blank_character(glyph(column, row)) ? ' '
                                                           : colour_dump_char(sgr(column, row)));
    }
    out.push_back('\n');
  }
  return out;
}

char colour_dump_char(int sgr) {
  if (sgr >= 30 && sgr <= 37) {
    return static_cast<char>('0' + sgr - 30);
  }
  if (sgr >= 90 && sgr <= 97) {
    // SGR 94 becomes 'E', four letters after 'A'.
    return static_cast<char>('A' + sgr - 90);
  }
  return '-';
}

// A model row beyond the screen's 25 (a taller terminal) shows nothing.
std::string model_text_dump(const console_model& model, int columns, int rows) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const bool inside = row <= screen_rows && column <= screen_columns;
      const uint8_t glyph = inside ? model.cells[row - 1][column - 1].glyph : ' ';
      append_utf8(out, cp437_is_blank(glyph) ? U' ' : cp437_to_unicode(glyph));
    }
    out.push_back('\n');
  }
  return out;
}

std::string model_colour_dump(const console_model& model, int columns, int rows) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const bool inside = row <= screen_rows && column <= screen_columns;
      // Outside the model a default cell stands in, so the array is never indexed past its edge.
      const console_cell cell = inside ? model.cells[row - 1][column - 1] : console_cell{};
      out.push_back(cp437_is_blank(cell.glyph) ? ' ' : colour_dump_char(terminal_sgr(cell.colour)));
    }
    out.push_back('\n');
  }
  return out;
}
