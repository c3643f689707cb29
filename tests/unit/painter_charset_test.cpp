// The painter on terminals that are not UTF-8 (read by libvterm in its 8-bit mode), and
// on a light background: what each shows, and what each costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/terminal/background_reply.h"
#include "platform/terminal/painter.h"
#include "platform/terminal/posix/locale_charset.h"
#include "platform/terminal/terminal_charset.h"
#include "terminal_screen.h"

namespace {

// A double frame round rows 1-6, a white line and a grey one inside it, and the cursor
// after the grey one, as the title screen has them.
void draw_small_title() {
  console_reset();
  clear_screen();
  write_char(0xC9);
  for (int i = 0; i < 78; ++i) {
    write_char(0xCD);
  }
  write_char(0xBB);
  for (uint8_t row = 2; row <= 5; ++row) {
    move_cursor(1, row);
    write_char(0xBA);
    move_cursor(80, row);
    write_char(0xBA);
  }
  move_cursor(1, 6);
  write_char(0xC8);
  for (int i = 0; i < 78; ++i) {
    write_char(0xCD);
  }
  write_char(0xBC);
  set_text_colour(15);
  move_cursor(30, 2);
  write_text("basify - TEXT caf\x82");
  set_text_colour(7);
  move_cursor(7, 4);
  write_text("Input name: ");
}

struct charset_terminal {
  terminal_screen screen;
  painted_screen painted;
  paint_buffer out;

  charset_terminal(const terminal_charset& set, bool utf8) : screen(80, 25, utf8) {
    painted.charset = &set;
    terminal_forget(painted, {80, 25});
  }
  std::string show() {
    clear_buffer(out);
    terminal_paint(console, painted, out);
    std::string bytes(out.view());
    screen.feed(bytes);
    return bytes;
  }
};

const terminal_charset& latin1() {
  static terminal_charset storage;
  static const terminal_charset& set = codeset_charset("ISO-8859-1", false, storage);
  return set;
}

int count_of(std::string_view bytes, std::string_view piece) {
  int count = 0;
  for (size_t at = bytes.find(piece); at != std::string_view::npos;
       at = bytes.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// ---- 7-bit and 8-bit terminals ---------------------------------------------------------

TEST(painter_charset, ascii_shows_the_frame_in_dec_line_drawing_in_7_bit_bytes) {
  draw_small_title();
  charset_terminal t(ascii_charset(), false);
  const std::string bytes = t.show();
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                          [](char c) { return static_cast<uint8_t>(c) < 0x80; }));
  EXPECT_EQ(t.screen.glyph(1, 1), U'\u250C');   // ┌ for ╔
  EXPECT_EQ(t.screen.glyph(2, 1), U'\u2500');   // ─ for ═
  EXPECT_EQ(t.screen.glyph(80, 1), U'\u2510');  // ┐
  EXPECT_EQ(t.screen.glyph(1, 3), U'\u2502');   // │ for ║
  EXPECT_EQ(t.screen.glyph(80, 5), U'\u2502');
  EXPECT_EQ(t.screen.glyph(1, 6), U'\u2514');   // └
  EXPECT_EQ(t.screen.glyph(80, 6), U'\u2518');  // ┘
  EXPECT_EQ(t.screen.text(30, 2, 18), "basify - TEXT cafe");
  EXPECT_EQ(t.screen.text(7, 4, 11), "Input name:");
  EXPECT_EQ(t.screen.cursor(), (screen_position{19, 4}));
  // The set changes only where it must: into DEC for the frame and out of it for the
  // lower-case text; "TEXT", blanks and digits show the same in both sets.
  EXPECT_LE(count_of(bytes, "\x1b(0") + count_of(bytes, "\x1b(B"), 8)
      << testing::PrintToString(bytes);
}

TEST(painter_charset, latin1_sends_e_acute_as_its_byte_and_no_c1_control) {
  draw_small_title();
  charset_terminal t(latin1(), false);
  const std::string bytes = t.show();
  EXPECT_NE(bytes.find("caf\xE9"), std::string::npos);
  EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<uint8_t>(c) >= 0x80 && static_cast<uint8_t>(c) < 0xA0;
  }));
  EXPECT_EQ(t.screen.glyph(1, 1), U'\u250C');
  EXPECT_EQ(t.screen.text(30, 2, 13), "basify - TEXT");
}

// A character in DEC's half (0x5F-0x7E) after line drawing switches back; the terminal's
// set is remembered across a resize, which repaints everything.
TEST(painter_charset, the_set_in_effect_is_tracked_across_paints_and_a_resize) {
  console_reset();
  clear_screen();
  write_char(0xC4);
  charset_terminal t(ascii_charset(), false);
  EXPECT_TRUE(t.show().ends_with("\x1b(0q\x1b(B"));  // a paint ends with ASCII in G0
  write_text("ab");
  EXPECT_EQ(t.show(), "ab");  // so an echo is its glyph alone
  write_char(0xB3);
  write_text("AB");  // in both sets alike: no switch before them
  EXPECT_EQ(t.show(), "\x1b(0xAB\x1b(B");
  write_text("y");
  EXPECT_EQ(t.show(), "y");
  terminal_forget(t.painted, {80, 25});
  write_char('z');
  t.show();
  EXPECT_EQ(t.screen.text(1, 1, 8), "\u2500ab\u2502AByz");
}

TEST(painter_charset, the_hand_back_puts_the_ascii_set_back) {
  console_reset();
  clear_screen();
  write_char(0xC9);
  charset_terminal t(ascii_charset(), false);
  t.show();
  restore_buffer back;
  terminal_paint_restore(console, t.painted, ending_cursor::below_contents, back);
  t.screen.feed(std::string(back.view()) + "qx");
  EXPECT_EQ(t.screen.text(1, 2, 2), "qx");  // letters, not line drawing
}

// Cells that show the same are not painted again: in ASCII e acute and e look alike.
TEST(painter_charset, a_glyph_that_shows_the_same_is_not_repainted) {
  console_reset();
  clear_screen();
  write_text("caf\x82");
  charset_terminal t(ascii_charset(), false);
  t.show();
  move_cursor(4, 1);
  write_char('e');
  EXPECT_EQ(t.show(), "");
}

// ---- A light background ----------------------------------------------------------------

TEST(painter_palette, light_repaints_only_the_cells_whose_colour_changes) {
  draw_small_title();
  charset_terminal t(utf8_charset(), true);
  t.show();
  EXPECT_EQ(t.screen.sgr(30, 2), 97);
  EXPECT_EQ(t.screen.sgr(7, 4), 37);
  terminal_use_palette(t.painted, terminal_palette::light);
  const std::string repaint = t.show();
  // The frame is in the terminal's own colour, which stays: none of it goes out again.
  EXPECT_EQ(repaint.find("\u2550"), std::string::npos) << repaint;
  EXPECT_EQ(repaint.find("\u2551"), std::string::npos) << repaint;
  EXPECT_EQ(t.screen.colour_index(30, 2), 16);  // 15: black
  EXPECT_EQ(t.screen.colour_index(7, 4), 237);  // 7: dark grey
  EXPECT_EQ(t.screen.colour_index(1, 1), -1);   // the frame: the terminal's own
  EXPECT_EQ(t.screen.text(30, 2, 18), "basify - TEXT caf\u00E9");
  EXPECT_EQ(t.screen.cursor(), (screen_position{19, 4}));
  // The repaint ends in the colour the cursor writes in: an echo is its glyph alone.
  write_char('a');
  EXPECT_EQ(t.show(), "a");
  EXPECT_EQ(t.screen.colour_index(19, 4), 237);
  // Back to dark: the terminal's own colours again.
  terminal_use_palette(t.painted, terminal_palette::dark);
  t.show();
  EXPECT_EQ(t.screen.sgr(30, 2), 97);
  EXPECT_EQ(t.screen.sgr(19, 4), 37);
}

// ---- The PC's colours on black ----------------------------------------------------------

// A terminal that told nothing of its background: the screen is taken over on black, the
// terminal's own colour is light grey, and no SGR afterwards touches the background, so
// that every cell, the blanks and each erased row's end, is on black.
TEST(painter_palette, pc_paints_every_cell_on_black) {
  draw_small_title();
  move_cursor(20, 4);
  write_text("erased");
  move_cursor(20, 4);
  write_text("      ");  // a row's end erased after the first paint
  charset_terminal t(utf8_charset(), true);
  terminal_use_palette(t.painted, terminal_palette::pc);
  const std::string bytes = t.show();
  EXPECT_EQ(bytes.substr(0, 16), "\x1b[?7l\x1b[0;40m\x1b[2J") << bytes;
  EXPECT_EQ(bytes.find("\x1b[m"), std::string::npos) << "a reset would drop the black";
  EXPECT_EQ(t.screen.colour_index(1, 1), 7);    // the frame: light grey
  EXPECT_EQ(t.screen.colour_index(30, 2), 15);  // the title: white
  EXPECT_EQ(t.screen.colour_index(7, 4), 7);    // the prompt: light grey
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(t.screen.background_index(column, row), 0) << column << ", " << row;
    }
  }
  EXPECT_EQ(terminal_sgr(startup_colour, terminal_palette::pc), 37);
  EXPECT_EQ(terminal_sgr(15, terminal_palette::pc), 97);
}

// To the PC's colours and away from them the whole screen is painted again on the new
// background; between light and dark only the cells whose colour changes.
TEST(painter_palette, to_and_from_pc_the_screen_is_painted_again) {
  draw_small_title();
  charset_terminal t(utf8_charset(), true);
  terminal_use_palette(t.painted, terminal_palette::pc);
  t.show();
  terminal_use_palette(t.painted, terminal_palette::light);
  const std::string to_light = t.show();
  EXPECT_EQ(to_light.substr(0, 12), "\x1b[?7l\x1b[m\x1b[2J") << to_light;
  EXPECT_EQ(t.screen.background_index(40, 10), -1);
  EXPECT_EQ(t.screen.colour_index(1, 1), -1);   // the frame: the terminal's own
  EXPECT_EQ(t.screen.colour_index(30, 2), 16);  // the title: black
  terminal_use_palette(t.painted, terminal_palette::pc);
  const std::string to_pc = t.show();
  EXPECT_EQ(to_pc.substr(0, 16), "\x1b[?7l\x1b[0;40m\x1b[2J") << to_pc;
  EXPECT_EQ(t.screen.background_index(40, 10), 0);
  EXPECT_EQ(t.screen.colour_index(30, 2), 15);
}

TEST(painter_palette, follows_what_the_background_is) {
  EXPECT_EQ(palette_for_background(background_kind::light), terminal_palette::light);
  EXPECT_EQ(palette_for_background(background_kind::dark), terminal_palette::dark);
  EXPECT_EQ(palette_for_background(background_kind::unknown), terminal_palette::pc);
}

// ---- The light palette's contrast ---------------------------------------------------------

using rgb = std::array<double, 3>;

// Colour n of the 256 (n from 16): the 6 x 6 x 6 cube, then the grey ramp.
rgb of_256(int n) {
  if (n >= 232) {
    const double grey = (8 + 10 * (n - 232)) / 255.0;
    return {grey, grey, grey};
  }
  constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
  const int cube = n - 16;
  return {levels[cube / 36] / 255.0, levels[cube / 6 % 6] / 255.0, levels[cube % 6] / 255.0};
}

double contrast_on_white(const rgb& c) {
  return 1.05 / (relative_luminance(c[0], c[1], c[2]) + 0.05);
}

// Every PC colour is readable on white, 4.5:1 at least, and 15 is stronger than 7, 7 than
// 8; the terminal's own colour stays its own. On a dark one the table is the terminal's
// palette.
TEST(painter_palette, light_colours_keep_4_5_to_1_on_white) {
  std::array<double, 16> contrast{};
  for (uint8_t colour = 0; colour < 16; ++colour) {
    const int sgr = terminal_sgr(colour, terminal_palette::light);
    ASSERT_GE(sgr, sgr_indexed + 16) << int{colour};
    contrast[colour] = contrast_on_white(of_256(sgr - sgr_indexed));
    EXPECT_GE(contrast[colour], 4.5) << "colour " << int{colour};
  }
  EXPECT_GT(contrast[15], contrast[7]);
  EXPECT_GT(contrast[7], contrast[8]);
  EXPECT_EQ(terminal_sgr(startup_colour, terminal_palette::light), 39);
  const int dark[] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (uint8_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(terminal_sgr(colour, terminal_palette::dark), dark[colour]);
  }
  EXPECT_EQ(terminal_sgr(startup_colour, terminal_palette::dark), 39);
}

// GNU screen 4.9 on a terminal of 16 colours (TERM=xterm) folds each of the 256 to one of
// the 16: these are the folds it was seen to make, and xterm's values of the 16. After the
// fold every colour still keeps 4.5:1 on white, but the greens and cyans, which fold to
// the terminal's own green and cyan whatever their shade.
TEST(painter_palette, light_colours_stay_readable_when_screen_folds_them_to_16) {
  const std::map<int, int> screen_fold = {{16, 30}, {19, 34}, {22, 32},  {23, 36},  {124, 31},
                                          {90, 35}, {94, 31}, {237, 30}, {60, 34},  {21, 94},
                                          {28, 32}, {24, 34}, {125, 31}, {127, 35}, {130, 31}};
  const std::map<int, rgb> xterm_16 = {
      {30, {0, 0, 0}},         {31, {0.804, 0, 0}},     {32, {0, 0.804, 0}},    {34, {0, 0, 0.933}},
      {35, {0.804, 0, 0.804}}, {36, {0, 0.804, 0.804}}, {94, {0.361, 0.361, 1}}};
  for (uint8_t colour = 0; colour < 16; ++colour) {
    if (colour == 2 || colour == 3 || colour == 10) {
      continue;  // green, cyan, light green
    }
    const int index = terminal_sgr(colour, terminal_palette::light) - sgr_indexed;
    ASSERT_EQ(screen_fold.count(index), 1U) << "no fold seen for " << index;
    const int folded = screen_fold.at(index);
    ASSERT_EQ(xterm_16.count(folded), 1U) << folded;
    EXPECT_GE(contrast_on_white(xterm_16.at(folded)), 4.5)
        << "colour " << int{colour} << " as " << index << " folds to SGR " << folded;
  }
}

}  // namespace
