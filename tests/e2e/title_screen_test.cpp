// The title screen and the prompts, cell by cell, as an 80 x 25 terminal shows them.
#include <cctype>

#include "basify_session.h"

namespace {

using title_screen = basify_test;

bool is_frame_cell(int column, int row) {
  return row == 1 || row == 24 || ((column == 1 || column == 80) && row < 24);
}

char32_t frame_glyph(int column, int row) {
  if (row == 1) {
    return column == 1 ? frame_top_left : column == 80 ? frame_top_right : frame_horizontal;
  }
  if (row == 24) {
    return column == 1 ? frame_bottom_left : column == 80 ? frame_bottom_right : frame_horizontal;
  }
  return frame_vertical;
}

// The emulator answers DA1 and nothing of its background: the PC's colours, light grey
// on black.
TEST_F(title_screen, double_frame_on_rows_1_to_24_in_light_grey_on_black) {
  start();
  ASSERT_TRUE(at_source_prompt());
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (!is_frame_cell(column, row)) {
        continue;
      }
      EXPECT_EQ(screen().glyph(column, row), frame_glyph(column, row))
          << "at (" << column << ", " << row << ")";
      EXPECT_EQ(screen().colour(column, row), 7) << "at (" << column << ", " << row << ")";
      EXPECT_EQ(screen().background_index(column, row), 0)
          << "at (" << column << ", " << row << ")";
    }
  }
  EXPECT_TRUE(blank(1, 25, 80));
  EXPECT_EQ(screen().scrolled_rows(), 0);
  EXPECT_FALSE(screen().alternate_screen_used());
  EXPECT_TRUE(screen().cursor_visible());
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

// Each title line is white (PC 15) and starts at column (80 - length) / 2 + 1.
TEST_F(title_screen, four_white_title_lines_centred_on_rows_2_to_5) {
  start();
  ASSERT_TRUE(at_source_prompt());
  for (int row = 2; row <= 5; ++row) {
    int first = 0;
    int last = 0;
    for (int column = 2; column <= 79; ++column) {
      if (screen().glyph(column, row) != U' ') {
        first = first == 0 ? column : first;
        last = column;
      }
    }
    ASSERT_NE(first, 0) << "row " << row << " is empty\n" << dump();
    const int length = last - first + 1;
    EXPECT_EQ(first, (80 - length) / 2 + 1) << "row " << row << ": " << screen().row_text(row);
    for (int column = first; column <= last; ++column) {
      if (screen().glyph(column, row) != U' ') {
        EXPECT_EQ(screen().colour(column, row), 15) << "at (" << column << ", " << row << ")";
      }
    }
  }
  std::string title = screen().row_text(2);
  for (char& c : title) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  EXPECT_NE(title.find("basify"), std::string::npos) << "the title names the program: " << title;
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

// Inside the frame only the title lines and the first prompt are shown.
TEST_F(title_screen, the_rest_of_the_inside_is_blank) {
  start();
  ASSERT_TRUE(at_source_prompt());
  for (int row = 6; row <= 23; ++row) {
    if (row == 9) {
      EXPECT_TRUE(blank(2, 9, 5));
      EXPECT_TRUE(blank(36, 9, 44));
    } else {
      EXPECT_TRUE(blank(2, row, 78));
    }
  }
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

TEST_F(title_screen, prompts_in_grey_with_the_cursor_after_each) {
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(shows(7, 9, source_prompt));
  for (int column = 7; column <= 35; ++column) {
    if (screen().glyph(column, 9) != U' ') {  // a blank's colour cannot be seen
      EXPECT_EQ(screen().colour(column, 9), 7) << "prompt cell (" << column << ", 9)";
    }
  }
  session().send("notes.txt");
  ASSERT_TRUE(session().wait_for_cursor(45, 9)) << dump();
  EXPECT_TRUE(shows(36, 9, "notes.txt"));
  for (int column = 36; column <= 44; ++column) {
    EXPECT_EQ(screen().colour(column, 9), 7) << "echo cell (" << column << ", 9)";
  }
  session().send("\r");
  ASSERT_TRUE(at_listing_prompt());
  for (int column = 7; column <= 37; ++column) {
    if (screen().glyph(column, 10) != U' ') {  // a blank's colour cannot be seen
      EXPECT_EQ(screen().colour(column, 10), 7) << "prompt cell (" << column << ", 10)";
    }
  }
  session().send("notes.bas\r");
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(38, 10, "notes.bas"));
  for (int column = 7; column <= 48; ++column) {
    if (screen().glyph(column, 12) != U' ') {
      EXPECT_EQ(screen().colour(column, 12), 7) << "question cell (" << column << ", 12)";
    }
  }
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// The first screen leaves the terminal in the colour the cursor writes in, so the first
// key typed, like every later one, costs exactly its glyph's bytes.
TEST_F(title_screen, the_first_echoed_key_costs_only_its_glyph) {
  start();
  ASSERT_TRUE(at_source_prompt());
  const size_t before = session().transcript().size();
  session().send("a");
  ASSERT_TRUE(session().wait_for_cursor(37, 9)) << dump();
  EXPECT_EQ(session().transcript().substr(before), "a");
  EXPECT_EQ(screen().colour(36, 9), 7);
  session().send("\xc3\xa9");  // e acute, CP437 130: two bytes of UTF-8
  ASSERT_TRUE(session().wait_for_cursor(38, 9)) << dump();
  EXPECT_EQ(session().transcript().substr(before), "a\xc3\xa9");
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

TEST_F(title_screen, file_not_found_lines_in_grey_with_the_cursor_after_them) {
  start();
  ASSERT_TRUE(answer_names("missing.txt", "missing.bas"));
  ASSERT_TRUE(at_not_found());
  for (int column = 7; column <= 47; ++column) {
    if (screen().glyph(column, 13) != U' ') {
      EXPECT_EQ(screen().colour(column, 13), 7) << "at (" << column << ", 13)";
    }
  }
  for (int column = 7; column <= 20; ++column) {
    if (screen().glyph(column, 12) != U' ') {
      EXPECT_EQ(screen().colour(column, 12), 7) << "at (" << column << ", 12)";
    }
  }
  session().send("q");
  EXPECT_TRUE(ended_with(1));
}

}  // namespace
