// Frames on the console model, compared as golden dumps of the screen.
#include "screen/frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console_screen_dump.h"
#include "platform/console/console.h"
#include "platform/console/console_device.h"
#include "platform/runtime/runtime.h"

namespace {

std::pair<int, int> cursor() {
  return {console.column, console.row};
}

class frame : public testing::Test {
 protected:
  void SetUp() override {
    console_attach(nullptr);
    console_reset();
    clear_screen();
  }
};

TEST_F(frame, title_frame_surrounds_rows_one_to_24) {
  draw_frame(1, 80, 1, 24, frame_double);

  const std::string inside = "║" + std::string(78, ' ') + "║";
  std::string expected = "╔";
  for (int i = 0; i < 78; ++i) {
    expected += "═";
  }
  expected += "╗\n";
  for (int row = 2; row <= 23; ++row) {
    expected += inside + "\n";
  }
  expected += "╚";
  for (int i = 0; i < 78; ++i) {
    expected += "═";
  }
  expected += "╝\n";
  EXPECT_EQ(screen_dump(), expected);  // row 25 stays blank
  EXPECT_EQ(cursor(), std::pair(1, 24));
  for (const auto& row : console.cells) {
    for (const console_cell& c : row) {
      EXPECT_EQ(c.colour, startup_colour);
    }
  }
}

struct frame_case {
  const char* name;
  int16_t left;
  int16_t right;
  int16_t top;
  int16_t bottom;
  int16_t style;
  const char* rows_1_to_7;
  std::pair<int, int> cursor_after;
};

const auto frame_cases = std::to_array<frame_case>({
    {"single lines",
     3,
     8,
     2,
     5,
     frame_single,
     "\n"
     "  ┌────┐\n"
     "  │    │\n"
     "  │    │\n"
     "  └────┘\n"
     "\n",
     {9, 4}},
    {"double lines",
     3,
     8,
     2,
     5,
     frame_double,
     "\n"
     "  ╔════╗\n"
     "  ║    ║\n"
     "  ║    ║\n"
     "  ╚════╝\n"
     "\n",
     {9, 4}},
    {"right equals left plus one",
     3,
     4,
     2,
     4,
     frame_single,
     "\n"
     "  ┌┐\n"
     "  ││\n"
     "  └┘\n"
     "\n"
     "\n",
     {5, 3}},
    {"right equals left",
     3,
     3,
     2,
     4,
     frame_single,
     "\n"
     "  ┐\n"
     "  │\n"
     "  ┘\n"
     "\n"
     "\n",
     {4, 3}},
    {"bottom equals top",
     3,
     8,
     2,
     2,
     frame_single,
     "\n"
     "  └────┘\n"
     "\n"
     "\n"
     "\n"
     "\n",
     {9, 2}},
    {"bottom equals top plus one",
     3,
     8,
     2,
     3,
     frame_single,
     "\n"
     "  ┌────┐\n"
     "  └────┘\n"
     "\n"
     "\n"
     "\n",
     {9, 3}},
    // Each edge: the left corner in column 6, then the right corner in column 3.
    {"right less than left",
     6,
     3,
     2,
     4,
     frame_single,
     "\n"
     "  ┐  ┌\n"
     "  │  │\n"
     "  ┘  └\n"
     "\n"
     "\n",
     {4, 3}},
    {"bottom less than top",
     3,
     8,
     5,
     2,
     frame_single,
     "\n"
     "  └────┘\n"
     "\n"
     "\n"
     "  ┌────┐\n"
     "\n",
     {9, 2}},
    // Row 0 is off the screen: the top edge is written where the cursor stood, (1,1),
    // and the sides of row 1 then land on it.
    {"a move off the screen writes at the cursor",
     3,
     5,
     0,
     3,
     frame_single,
     "┌─│┐│\n"
     "  │ │\n"
     "  └─┘\n"
     "\n"
     "\n"
     "\n",
     {6, 2}},
    {"style 0 draws nothing", 3, 8, 2, 5, 0, "\n\n\n\n\n\n", {1, 1}},
    {"style 3 draws nothing", 3, 8, 2, 5, 3, "\n\n\n\n\n\n", {1, 1}},
});

TEST_F(frame, frames_of_every_shape) {
  for (const frame_case& c : frame_cases) {
    SCOPED_TRACE(c.name);
    console_reset();
    clear_screen();
    draw_frame(c.left, c.right, c.top, c.bottom, c.style);
    EXPECT_EQ(screen_dump(1, 7), c.rows_1_to_7);
    EXPECT_EQ(screen_dump(8, 25), std::string(17, '\n'));
    EXPECT_EQ(cursor(), c.cursor_after);
  }
}

// Each write in column 80 wraps to the next row; the next move_cursor puts it back.
TEST_F(frame, right_side_in_column_80_is_complete) {
  draw_frame(75, 80, 20, 23, frame_double);
  const std::string pad(74, ' ');
  EXPECT_EQ(screen_dump(19, 25),
            "\n" + pad + "╔════╗\n" + pad + "║    ║\n" + pad + "║    ║\n" + pad + "╚════╝\n\n");
  EXPECT_EQ(cursor(), std::pair(1, 23));
}

// The two writes in column 80 of row 25 each scroll: the top edge leaves the screen, the
// bottom edge ends up on row 23 and the sides are drawn over it.
TEST_F(frame, last_cell_of_the_screen_scrolls_twice) {
  draw_frame(1, 80, 1, 25, frame_double);
  const std::string side = "║" + std::string(78, ' ') + "║";
  std::string expected = "\n";
  for (int row = 2; row <= 22; ++row) {
    expected += side + "\n";
  }
  expected += "║";
  for (int i = 0; i < 78; ++i) {
    expected += "═";
  }
  expected += "║\n" + side + "\n";
  EXPECT_EQ(screen_dump(), expected);
  EXPECT_EQ(cursor(), std::pair(1, 25));
}

TEST_F(frame, colours_are_the_callers_at_the_time_of_the_call) {
  set_text_colour(4);
  draw_frame(2, 5, 2, 4, frame_double);
  set_text_colour(15);
  write_char('x');
  for (const auto& [column, row] : {std::pair(2, 2), std::pair(5, 2), std::pair(2, 3),
                                    std::pair(5, 3), std::pair(2, 4), std::pair(5, 4)}) {
    EXPECT_EQ(console.cells[row - 1][column - 1].colour, 4) << column << "," << row;
  }
  EXPECT_EQ(console.cells[2][5].colour, 15);              // the 'x' after the right side of row 3
  EXPECT_EQ(console.cells[2][2].colour, startup_colour);  // the inside is not touched
}

// ---- Coordinates outside 1 to 255 ---------------------------------------------------
// `move_cursor` gets the low 8 bits of each coordinate, while the loops count with the
// whole 16-bit values; the pictures below follow from those two rules, and the cases
// that wrap round 16 bits are checked against frames that do not, after them.

std::string repeated(std::string_view glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += glyph;
  }
  return text;
}

// The whole screen's dump from its first rows; the rows not given are blank.
std::string screen_of(const std::vector<std::string>& first_rows) {
  std::string dump;
  for (int row = 0; row < console_rows; ++row) {
    if (row > 0) {
      dump += '\n';
    }
    if (row < static_cast<int>(first_rows.size())) {
      dump += first_rows[static_cast<size_t>(row)];
    }
  }
  return dump;
}

// `count` rows of 80 `glyph`, then the last row's text.
std::vector<std::string> full_rows_then(std::string_view glyph, int count, std::string last) {
  std::vector<std::string> rows(static_cast<size_t>(count), repeated(glyph, console_columns));
  rows.push_back(std::move(last));
  return rows;
}

struct wide_frame_case {
  const char* name;
  int16_t left;
  int16_t right;
  int16_t top;
  int16_t bottom;
  std::vector<std::string> rows;  // from row 1; the rows after them are blank
  std::pair<int, int> cursor_after;
};

const std::vector<std::string> small_frame = {"", "  ┌────┐", "  │    │", "  │    │", "  └────┘"};
const std::string long_edge = repeated("─", 72);

const wide_frame_case wide_frame_cases[] = {
    {"256 and more are their low 8 bits", 259, 264, 258, 261, small_frame, {9, 4}},
    {"negative coordinates are their low 8 bits", -253, -248, -254, -251, small_frame, {9, 4}},
    // The right corners land in column 8 (264), after 261 horizontals that ran on across
    // three more rows from each left corner.
    {"a right side of 264 writes 261 horizontals",
     3,
     264,
     2,
     5,
     {"", "  ┌────┐" + long_edge, "──│────│" + long_edge, "──│────│" + long_edge,
      "──└────┘" + long_edge, repeated("─", 80), repeated("─", 80), repeated("─", 24)},
     {9, 4}},
    // Column -1 is 255, off the screen: every left-hand character lands at the cursor.
    {"a left side of -1 is off the screen",
     -1,
     4,
     2,
     4,
     {"┌─────", "   ┐└─────", "   │", "   ┘│"},
     {5, 3}},
    // right - 1 is 32767: from column 2 of row 1, 32767 horizontals scroll the screen up
    // row by row; the right corner (column 0, off the screen) follows at the cursor, in
    // column 49 of row 25. The bottom edge, on the same row, does it all again.
    {"a right side of -32768 writes 32767 horizontals",
     1,
     -32768,
     1,
     1,
     full_rows_then("─", 24, repeated("─", 48) + "┘"),
     {50, 25}},
    // Row 32767 is 255, off the screen. The sides run over 65535 rows, -32768 to 32766,
    // whose low 8 bits go round from 0 to 255 again and again: rows 1 to 25 get their two
    // verticals, every other row writes its two at the cursor, from column 3 of row 25,
    // scrolling the screen five rows a round. The last round ends at 254, 458 verticals
    // from column 3 of row 25: 78 on it, four full rows, 60 on the last.
    {"rows of 32767 give 65535 rows of sides",
     1,
     2,
     32767,
     32767,
     full_rows_then("│", 24, repeated("│", 60)),
     {61, 25}},
};

// A frame whose 16-bit bounds wrap round draws what a frame within them draws when their
// loops run the same courses: the same low 8 bits at every move, and runs whose lengths
// agree modulo the 80 columns once the screen is full (a right side of -32768 and of 2048:
// 32767 and 2047 horizontals, both 47 past a whole number of rows), or side loops that
// run the same rounds of 256 rows (from row 0 to 254 at the end) once the screen holds
// only verticals. A fault in the wrapping (a loop that stops at once, or never) gives
// another screen.
struct same_frame_case {
  const char* name;
  std::array<int16_t, 4> wrapping;  // left, right, top, bottom
  std::array<int16_t, 4> within;
};

const same_frame_case same_frame_cases[] = {
    {"a right side of -32768 runs as one of 2048", {1, -32768, 1, 1}, {1, 2048, 1, 1}},
    {"rows of 32767 run as rows 255 to 2815", {1, 2, 32767, 32767}, {1, 2, 255, 2815}},
};

std::pair<std::string, std::pair<int, int>> drawn(const std::array<int16_t, 4>& bounds) {
  console_reset();
  clear_screen();
  draw_frame(bounds[0], bounds[1], bounds[2], bounds[3], frame_single);
  return {screen_dump(), cursor()};
}

TEST_F(frame, wrapping_bounds_draw_as_bounds_that_do_not_wrap) {
  for (const same_frame_case& c : same_frame_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawn(c.wrapping), drawn(c.within));
  }
}

TEST_F(frame, coordinates_beyond_8_bits) {
  for (const wide_frame_case& c : wide_frame_cases) {
    SCOPED_TRACE(c.name);
    console_reset();
    clear_screen();
    draw_frame(c.left, c.right, c.top, c.bottom, frame_single);
    EXPECT_EQ(screen_dump(), screen_of(c.rows));
    EXPECT_EQ(cursor(), c.cursor_after);
  }
}

TEST(frame_DeathTest, each_character_is_checked_at_once) {
  EXPECT_EXIT(
      {
        console_reset();
        dup2(STDERR_FILENO, STDOUT_FILENO);
        set_io_result(5);
        draw_frame(3, 8, 2, 5, frame_double);
      },
      testing::ExitedWithCode(5), "Runtime error 005 at 01A4:0031\\.\r\n");
}

}  // namespace
