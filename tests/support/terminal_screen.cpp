// The screen a real terminal would show, read from libvterm's screen layer.
#include "terminal_screen.h"

#include <vterm.h>

#include <array>

// libvterm's callbacks, which keep the few terminal properties the tests look at.
struct terminal_screen_events {
  static int termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<terminal_screen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->cursor_visible_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_ALTSCREEN && value->boolean != 0) {
      self->alternate_screen_used_ = true;
    }
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<terminal_screen*>(user)->bells_;
    return 1;
  }
  static int push_line(int /*columns*/, const VTermScreenCell* /*cells*/, void* user) {
    auto* self = static_cast<terminal_screen*>(user);
    if (!self->resizing_) {
      ++self->scrolled_rows_;
    }
    return 1;
  }
  static void output(const char* bytes, size_t length, void* user) {
    auto* self = static_cast<terminal_screen*>(user);
    if (self->reply_) {
      self->reply_(std::string_view(bytes, length));
    }
  }
};

namespace {

constexpr VTermScreenCallbacks screen_callbacks = {
    nullptr,                             // damage
    nullptr,                             // moverect
    nullptr,                             // movecursor
    &terminal_screen_events::termprop,   // settermprop
    &terminal_screen_events::bell,       // bell
    nullptr,                             // resize
    &terminal_screen_events::push_line,  // sb_pushline
    nullptr,                             // sb_popline
};

// libvterm numbers its palette in ANSI order (black, red, green, yellow, blue, magenta,
// cyan, white); the PC palette runs black, blue, green, cyan, red, magenta, brown, grey.
constexpr std::array<int, 8> pc_of_ansi = {0, 4, 2, 6, 1, 5, 3, 7};

int pc_of_palette_index(int index) {
  if (index < 0 || index > 15) {
    return other_colour;
  }
  return pc_of_ansi[index % 8] + (index >= 8 ? 8 : 0);
}

// An RGB colour counts as a palette colour when it is exactly one of libvterm's 16.
int pc_of_rgb(VTermState* state, const VTermColor& colour) {
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue) {
      return pc_of_palette_index(index);
    }
  }
  return other_colour;
}

bool is_blank_character(char32_t c) {
  return c == 0 || c == U' ' || c == U'\u00A0';
}

}  // namespace

terminal_screen::terminal_screen(int columns, int rows, bool utf8)
    : columns_(columns), rows_(rows) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, utf8 ? 1 : 0);
  vterm_output_set_callback(vterm_, &terminal_screen_events::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
  vterm_screen_reset(screen_, 1);
}

terminal_screen::~terminal_screen() {
  vterm_free(vterm_);
}

void terminal_screen::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void terminal_screen::on_reply(std::function<void(std::string_view)> reply) {
  reply_ = std::move(reply);
}

void terminal_screen::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  resizing_ = true;  // rows the emulator itself pushes off to fit are no scrolling
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
  resizing_ = false;
}

char32_t terminal_screen::glyph(int column, int row) const {
  VTermScreenCell cell{};
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell) == 0 ||
      cell.chars[0] == 0) {
    return U' ';
  }
  return cell.chars[0];
}

int terminal_screen::colour(int column, int row) const {
  VTermScreenCell cell{};
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell) == 0) {
    return other_colour;
  }
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    return default_colour;
  }
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    return pc_of_palette_index(cell.fg.indexed.idx);
  }
  return pc_of_rgb(vterm_obtain_state(vterm_), cell.fg);
}

int terminal_screen::sgr(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    return 39;
  }
  const int index = cell.fg.indexed.idx;
  return index < 8 ? 30 + index : 90 + index - 8;
}

int terminal_screen::colour_index(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    return -1;
  }
  return cell.fg.indexed.idx;
}

int terminal_screen::background_index(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) {
    return -1;
  }
  return cell.bg.indexed.idx;
}

screen_position terminal_screen::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.col + 1, position.row + 1};
}

std::string terminal_screen::text(int column, int row, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= columns_; ++c) {
    out += utf8(glyph(c, row));
  }
  return out;
}

std::string terminal_screen::row_text(int row) const {
  return text(1, row, columns_);
}

std::string terminal_screen::dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = row_text(row);
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
    // `const char* + std::string&&`.
    if (row < 10) {
      out += ' ';
    }
    out += std::to_string(row);
    out += '|';
    out += line;
    out += '\n';
  }
  const screen_position at = cursor();
  out += "cursor (" + std::to_string(at.column) + ", " + std::to_string(at.row) + ")\n";
  return out;
}

std::string terminal_screen::text_dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const char32_t c = glyph(column, row);
      out += utf8(is_blank_character(c) ? U' ' : c);
    }
    out.push_back('\n');
  }
  return out;
}

std::string terminal_screen::colour_dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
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
    return static_cast<char>('A' + sgr - 90);
  }
  return '-';
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    out += utf8(c);
  }
  return out;
}
