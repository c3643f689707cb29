// The painter's colours: each PC colour's SGR in the three palettes, the palette that a
// terminal's background calls for, the cursor's colour, and the questions that ask the
// terminal for its background and attributes.
#include <array>
#include <string_view>

#include "platform/terminal/painter.h"
#include "platform/terminal/painter_pieces.h"

namespace {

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

// The PC's colours put a cursor colour that shows on black; the others the terminal's own.
std::string_view cursor_colour_of(const painted_screen& painted) {
  return painted.strings_passed_on ? sequence::cursor_colour_passed_on : sequence::cursor_colour;
}

}  // namespace

std::string_view cursor_colour_reset_of(const painted_screen& painted) {
  return painted.strings_passed_on ? sequence::cursor_colour_reset_passed_on
                                   : sequence::cursor_colour_reset;
}

void show_cursor_colour(painted_screen& painted, paint_buffer& out) {
  const bool wanted = painted.palette == terminal_palette::pc;
  if (wanted != painted.cursor_coloured) {
    painted.cursor_coloured = wanted;
    put(out, wanted ? cursor_colour_of(painted) : cursor_colour_reset_of(painted));
  }
}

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

bool terminal_paint_queries(paint_buffer& out) {
  if (!has_room(out, sequence::background_query.size() + sequence::attributes_query.size())) {
    return false;
  }
  put(out, sequence::background_query);
  put(out, sequence::attributes_query);
  return true;
}
