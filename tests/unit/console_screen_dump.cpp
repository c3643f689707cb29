#include "console_screen_dump.h"

#include "platform/base/cp437.h"
#include "platform/console/console.h"

namespace {

// Each cell as the program shows it, in code page 437's own glyphs (the frames' ╔ ═ ║ and
// the rest), except the two blanks that are not a space: 0 and 255 show as a middle dot,
// so that a stray 0 never passes for a blank.
std::string glyph_text(uint8_t glyph) {
  if (cp437_is_blank(glyph) && glyph != ' ') {
    return "·";
  }
  const utf8_glyph& text = cp437_utf8(glyph);
  return {text.bytes.data(), text.length};
}

}  // namespace

std::string row_text(int row) {
  const auto& cells = console.cells[static_cast<size_t>(row - 1)];
  size_t used = cells.size();
  while (used > 0 && cells[used - 1].glyph == ' ') {
    --used;
  }
  std::string text;
  for (size_t i = 0; i < used; ++i) {
    text += glyph_text(cells[i].glyph);
  }
  return text;
}

std::string screen_dump(int first_row, int last_row) {
  std::string dump;
  for (int row = first_row; row <= last_row; ++row) {
    if (row > first_row) {
      dump += '\n';
    }
    dump += row_text(row);
  }
  return dump;
}
