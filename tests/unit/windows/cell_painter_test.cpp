// The Windows console's painter: which rectangle a paint writes, with which characters
// and attributes, and where it puts the cursor.
#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/terminal/windows/cell_painter.h"

namespace {

class cell_painting : public testing::Test {
 protected:
  void SetUp() override {
    console_reset();
    forget_cells(shown, console_columns, console_rows);
  }

  // Paints the model as the device would, and returns the paint.
  const cell_paint& paint_now() {
    plan_cell_paint(console, colours, shown, paint);
    console.beeps = 0;
    return paint;
  }

  buffer_cell painted_at(int column, int row) const {
    const int width = paint.right - paint.left + 1;
    return paint.cells[static_cast<size_t>((row - paint.top) * width + column - paint.left)];
  }

  console_colours colours{7, 1};  // light grey on blue, as the cell under the cursor was
  shown_cells shown;
  cell_paint paint;
};

TEST_F(cell_painting, the_first_paint_writes_every_cell_over_the_startup_background) {
  clear_screen();
  set_text_colour(15);
  write_text("Hi");
  paint_now();
  EXPECT_EQ(paint.left, 1);
  EXPECT_EQ(paint.top, 1);
  EXPECT_EQ(paint.right, 80);
  EXPECT_EQ(paint.bottom, 25);
  EXPECT_EQ(painted_at(1, 1).character, u'H');
  EXPECT_EQ(painted_at(1, 1).attributes, 0x1F);  // white on blue
  EXPECT_EQ(painted_at(3, 1).character, u' ');
  EXPECT_EQ(painted_at(3, 1).attributes, 0x17);  // the start-up colours
  EXPECT_EQ(painted_at(80, 25).attributes, 0x17);
  EXPECT_EQ(paint.cursor_column, 3);
  EXPECT_EQ(paint.cursor_row, 1);
}

TEST_F(cell_painting, one_written_cell_is_a_rectangle_of_one) {
  paint_now();
  move_cursor(40, 12);
  write_char('x');
  paint_now();
  EXPECT_EQ(paint.left, 40);
  EXPECT_EQ(paint.right, 40);
  EXPECT_EQ(paint.top, 12);
  EXPECT_EQ(paint.bottom, 12);
  EXPECT_EQ(painted_at(40, 12).character, u'x');
  EXPECT_EQ(paint.cursor_column, 41);
  EXPECT_EQ(paint.cursor_row, 12);
  paint_now();
  EXPECT_EQ(paint.right, 0) << "nothing changed, nothing written";
  EXPECT_EQ(paint.cursor_column, 0) << "the cursor did not move";
}

TEST_F(cell_painting, changes_far_apart_are_one_rectangle_that_holds_them) {
  paint_now();
  move_cursor(70, 3);
  write_char('a');
  move_cursor(5, 20);
  write_char('b');
  paint_now();
  EXPECT_EQ(paint.left, 5);
  EXPECT_EQ(paint.right, 70);
  EXPECT_EQ(paint.top, 3);
  EXPECT_EQ(paint.bottom, 20);
  EXPECT_EQ(painted_at(70, 3).character, u'a');
  EXPECT_EQ(painted_at(5, 20).character, u'b');
  EXPECT_EQ(painted_at(6, 20).character, u' ');
}

TEST_F(cell_painting, a_blank_in_another_colour_looks_the_same) {
  paint_now();
  set_text_colour(14);
  clear_screen();
  paint_now();
  EXPECT_EQ(paint.right, 0) << "the background is never set, so blanks look alike";
}

TEST_F(cell_painting, a_glyph_in_another_colour_is_painted_again) {
  write_char('z');
  paint_now();
  move_cursor(1, 1);
  set_text_colour(12);
  write_char('z');
  paint_now();
  ASSERT_EQ(paint.right, 1);
  EXPECT_EQ(painted_at(1, 1).attributes, 0x1C);
}

TEST_F(cell_painting, glyphs_are_the_code_page_437_characters) {
  EXPECT_EQ(cell_character(0), u' ');
  EXPECT_EQ(cell_character(255), u' ');
  EXPECT_EQ(cell_character(1), u'\u263A');
  EXPECT_EQ(cell_character(13), u'\u266A');
  EXPECT_EQ(cell_character(127), u'\u2302');
  EXPECT_EQ(cell_character(0x82), u'\u00E9');
  EXPECT_EQ(cell_character(0xC9), u'\u2554');
  EXPECT_EQ(cell_character('A'), u'A');
}

TEST_F(cell_painting, colours_keep_the_pc_numbers_over_the_startup_background) {
  const console_colours dark{7, 0};
  EXPECT_EQ(cell_attributes(startup_colour, dark), 0x07);
  EXPECT_EQ(cell_attributes(15, dark), 0x0F);
  EXPECT_EQ(cell_attributes(1, dark), 0x01);  // blue is 1 on the PC and in the console
  EXPECT_EQ(cell_attributes(4, dark), 0x04);  // and red is 4
  const console_colours blue_background{14, 1};
  EXPECT_EQ(cell_attributes(15, blue_background), 0x1F) << "blue is dark: white shows";
  EXPECT_EQ(cell_attributes(startup_colour, blue_background), 0x1E);
}

// Black on white (as "color F0" sets it): the title's white and the dialogue's light grey
// would not show, so they are painted black and dark grey; the start-up colour is the
// console's own.
TEST_F(cell_painting, light_colours_are_painted_dark_on_a_light_background) {
  const console_colours black_on_white{0, 15};
  EXPECT_EQ(cell_attributes(startup_colour, black_on_white), 0xF0);
  EXPECT_EQ(cell_attributes(15, black_on_white), 0xF0);
  EXPECT_EQ(cell_attributes(7, black_on_white), 0xF8);
  EXPECT_EQ(cell_attributes(14, black_on_white), 0xF6);
  EXPECT_EQ(cell_attributes(4, black_on_white), 0xF4) << "a dark colour stays";
  const console_colours on_light_grey{0, 7};
  EXPECT_EQ(cell_attributes(15, on_light_grey), 0x70);
  EXPECT_EQ(cell_attributes(7, on_light_grey), 0x78);
  for (int colour = 0; colour < 16; ++colour) {
    for (const int background : {7, 10, 11, 14, 15}) {
      const uint16_t attributes =
          cell_attributes(static_cast<uint8_t>(colour), {0, static_cast<uint8_t>(background)});
      EXPECT_NE(attributes & 0x0F, attributes >> 4)
          << "colour " << colour << " vanishes on background " << background;
    }
  }
}

TEST_F(cell_painting, a_small_buffer_gets_only_what_it_can_show) {
  forget_cells(shown, 40, 10);
  move_cursor(60, 20);
  write_char('x');
  paint_now();
  EXPECT_EQ(paint.right, 40);
  EXPECT_EQ(paint.bottom, 10);
  EXPECT_EQ(paint.cursor_column, 40);
  EXPECT_EQ(paint.cursor_row, 10);
}

TEST_F(cell_painting, a_forgotten_buffer_is_painted_whole_again) {
  paint_now();
  forget_cells(shown, console_columns, console_rows);
  paint_now();
  EXPECT_EQ(paint.right, 80);
  EXPECT_EQ(paint.bottom, 25);
  EXPECT_EQ(paint.cursor_column, 1) << "an unknown cursor is placed";
}

TEST_F(cell_painting, every_beep_is_a_bell) {
  paint_now();
  write_text("\a\a\a");
  paint_now();
  EXPECT_EQ(paint.bells, 3);
  EXPECT_EQ(paint.right, 0) << "a beep writes no cell";
  paint_now();
  EXPECT_EQ(paint.bells, 0);
}

// The hand-back below the contents: the row below the last one that shows anything, and
// a line feed when the buffer has no row below it.
TEST_F(cell_painting, the_hand_back_goes_below_what_the_screen_shows) {
  clear_screen();
  EXPECT_EQ(plan_hand_back(console, shown, 25).row, 1) << "a blank screen";
  move_cursor(10, 12);
  write_text("Do you want");
  const hand_back_cell below_question = plan_hand_back(console, shown, 25);
  EXPECT_EQ(below_question.row, 13);
  EXPECT_FALSE(below_question.line_feed);
  move_cursor(1, 24);
  write_char('x');
  EXPECT_EQ(plan_hand_back(console, shown, 25).row, 25) << "row 25 is blank";
  move_cursor(3, 25);
  write_char('y');
  const hand_back_cell full = plan_hand_back(console, shown, 25);
  EXPECT_EQ(full.row, 25);
  EXPECT_TRUE(full.line_feed) << "row 25 shows something and is the buffer's last";
  const hand_back_cell taller = plan_hand_back(console, shown, 300);
  EXPECT_EQ(taller.row, 26) << "a buffer of 300 rows has a row 26";
  EXPECT_FALSE(taller.line_feed);
}

}  // namespace
