#include "console_screen_dump.h"

#include <array>
#include <utility>

#include "platform/console/console.h"

namespace {

// The twelve frame glyphs; every other byte outside printable ASCII shows as a middle dot,
// so that a stray control code or a 0 never passes for a blank.
constexpr std::array<std::pair<uint8_t, const char*>, 12> box_glyphs = {{
    {0xDA, "┌"},
    {0xBF, "┐"},
    {0xC0, "└"},
    {0xD9, "┘"},
    {0xC4, "─"},
    {0xB3, "│"},
    {0xC9, "╔"},
    {0xBB, "╗"},
    {0xC8, "╚"},
    {0xBC, "╝"},
    {0xCD, "═"},
    {0xBA, "║"},
}};

std::string glyph_text(uint8_t glyph) {
  if (glyph >= 32 && glyph < 127) {
    return {static_cast<char>(glyph)};
  }
  for (const auto& [byte, text] : box_glyphs) {
    if (byte == glyph) {
      return text;
    }
  }
  return "·";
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
