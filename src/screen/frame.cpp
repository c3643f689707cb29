// Frames of line-drawing characters, drawn through the console with `move_cursor` and
// `write_char` only. Coordinates are 16-bit signed and are neither ordered nor clipped:
// the console's own rules decide where an odd frame lands. Every loop works out its
// 16-bit bounds once and runs like a counted loop, so a bound of 32767 still ends.
#include "screen/frame.h"

#include <array>

#include "places/check_places.h"
#include "platform/console/console.h"

namespace {

// The six code page 437 characters of one style.
struct frame_style {
  uint8_t top_left;
  uint8_t top_right;
  uint8_t bottom_left;
  uint8_t bottom_right;
  uint8_t horizontal;
  uint8_t vertical;
};

constexpr std::array<frame_style, 2> frame_styles = {{
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // frame_single: ┌ ┐ └ ┘ ─ │
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // frame_double: ╔ ╗ ╚ ╝ ═ ║
}};

// The console takes a position as the low 8 bits of each coordinate.
void move_to(int16_t column, int16_t row) {
  move_cursor(static_cast<uint8_t>(column & 0xFF), static_cast<uint8_t>(row & 0xFF));
}

// Every character is one console write, checked at once.
void write_checked(uint8_t c, check_site site) {
  write_char(c);
  io_check(site);
}

// One edge's characters, and the check of each of its three writes.
struct edge {
  uint8_t left_corner;
  uint8_t right_corner;
  uint8_t horizontal;
  check_site left_site;
  check_site line_site;
  check_site right_site;
};

// The corner at `left`, the horizontals running on after it, and the corner at `right`
// written over the last of them.
void draw_edge(int16_t left, int16_t right, int16_t row, const edge& chars) {
  move_to(left, row);
  write_checked(chars.left_corner, chars.left_site);
  const auto last = static_cast<int16_t>(right - 1);
  for (int32_t column = left; column <= last; ++column) {
    write_checked(chars.horizontal, chars.line_site);
  }
  move_to(right, row);
  write_checked(chars.right_corner, chars.right_site);
}

void draw_sides(int16_t left, int16_t right, int16_t top, int16_t bottom, uint8_t vertical) {
  const auto first = static_cast<int16_t>(top + 1);
  const auto last = static_cast<int16_t>(bottom - 1);
  for (int32_t row = first; row <= last; ++row) {
    move_to(left, static_cast<int16_t>(row));
    write_checked(vertical, check_site::frame_left_side);
    move_to(right, static_cast<int16_t>(row));
    write_checked(vertical, check_site::frame_right_side);
  }
}

}  // namespace

// Leaves the cursor where the last write put it; a style other than 1 or 2 draws nothing.
void draw_frame(int16_t left, int16_t right, int16_t top, int16_t bottom, int16_t style) {
  if (style != frame_single && style != frame_double) {
    return;
  }
  const frame_style& chars = frame_styles[static_cast<size_t>(style - 1)];
  draw_edge(left, right, top,
            {chars.top_left, chars.top_right, chars.horizontal, check_site::frame_top_left,
             check_site::frame_top_line, check_site::frame_top_right});
  draw_edge(left, right, bottom,
            {chars.bottom_left, chars.bottom_right, chars.horizontal, check_site::frame_bottom_left,
             check_site::frame_bottom_line, check_site::frame_bottom_right});
  draw_sides(left, right, top, bottom, chars.vertical);
}
