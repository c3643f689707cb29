// The edges of the screen: a name that wraps over the frame, terminals smaller than
// 80 x 25 and terminals that change size while basify runs.
#include <string>

#include "basify_session.h"

namespace {

namespace fs = std::filesystem;
using screen_edges = basify_test;

// A long source name wraps at column 80 onto the next row, over the frame; the next cycle
// blanks the prompt area only, so what lies outside it stays.
TEST_F(screen_edges, a_wrapping_name_stays_outside_the_prompt_area) {
  const std::string name = std::string(44, 'a') + "bcdefg";
  start();
  ASSERT_TRUE(at_source_prompt());
  session().send(name);
  ASSERT_TRUE(session().wait_for_cursor(6, 10)) << dump();
  EXPECT_TRUE(shows(36, 9, std::string(44, 'a') + "b"));
  EXPECT_TRUE(shows(1, 10, "cdefg "));
  EXPECT_EQ(screen().colour(80, 9), 7);
  EXPECT_EQ(screen().colour(1, 10), 7);
  session().send("\r");
  ASSERT_TRUE(answer_listing("x.bas"));
  ASSERT_TRUE(at_not_found());
  session().send(" ");
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(blank(36, 9, 44));
  EXPECT_TRUE(shows(80, 9, "b"));
  EXPECT_TRUE(shows(1, 10, "cdefg"));
  EXPECT_TRUE(blank(6, 10, 74));
  EXPECT_EQ(screen().glyph(80, 10), frame_vertical);
  EXPECT_EQ(screen().glyph(1, 9), frame_vertical);
  EXPECT_EQ(screen().scrolled_rows(), 0);
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

// The same cells (glyph and colour) in two screens over a region.
testing::AssertionResult same_cells(const terminal_screen& expected, const terminal_screen& got,
                                    int columns, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const bool blank_cell = expected.glyph(column, row) == U' ';
      if (expected.glyph(column, row) != got.glyph(column, row) ||
          (!blank_cell && expected.colour(column, row) != got.colour(column, row))) {
        return testing::AssertionFailure()
               << "cell (" << column << ", " << row << ") differs\nexpected:\n"
               << expected.dump() << "got:\n"
               << got.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

class resized : public basify_test {
 protected:
  // basify at 80 x 25 in the same folder, at its first prompt: the screen to compare with.
  void start_reference() {
    session_options options;
    options.command = {BASIFY_PROGRAM};
    options.folder = work();
    options.stderr_file = work().parent_path() / "reference-stderr.txt";
    reference_ = std::make_unique<pty_session>(options);
    ASSERT_TRUE(reference_->wait_until([](const terminal_screen& s) {
      return s.text(7, 9, static_cast<int>(source_prompt.size())) == source_prompt &&
             s.cursor() == source_echo;
    })) << reference_->screen().dump();
  }
  void TearDown() override {
    if (reference_) {
      reference_->send(key_interrupt);
      EXPECT_TRUE(reference_->wait_for_exit());
    }
    basify_test::TearDown();
  }
  std::unique_ptr<pty_session> reference_;
};

bool whole_title_screen(const terminal_screen& s) {
  return s.columns() == 80 && s.glyph(80, 1) == frame_top_right &&
         s.glyph(1, 24) == frame_bottom_left && s.glyph(80, 24) == frame_bottom_right &&
         s.cursor() == source_echo;
}

// On 40 x 12 basify shows the part of its screen that fits, and nothing else; grown to
// 80 x 25 it shows the whole screen, as if it had started there.
TEST_F(resized, from_40_by_12_to_80_by_25) {
  fs::create_directories(work());
  start_reference();
  session_options options;
  options.columns = 40;
  options.rows = 12;
  start(options);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(same_cells(reference_->screen(), screen(), 40, 12));
  EXPECT_EQ(screen().scrolled_rows(), 0);
  session().resize(80, 25);
  ASSERT_TRUE(session().wait_until(whole_title_screen)) << dump();
  EXPECT_TRUE(same_cells(reference_->screen(), screen(), 80, 25));
  ASSERT_TRUE(answer_names("missing.txt", "out.bas"));
  ASSERT_TRUE(at_not_found());
  session().send("q");
  EXPECT_TRUE(ended_with(1));
}

// Shrunk while a name is typed, the program goes on; grown again, everything is back,
// the echo typed while it was small included.
TEST_F(resized, shrunk_and_grown_while_typing) {
  start();
  ASSERT_TRUE(at_source_prompt());
  session().send("ab");
  ASSERT_TRUE(session().wait_for_cursor(38, 9)) << dump();
  session().resize(40, 12);
  session().send("cd");
  ASSERT_TRUE(session().wait_until([](const terminal_screen& s) {
    return s.text(36, 9, 4) == "abcd";
  })) << dump();
  session().resize(30, 8);
  session().send("ef");
  session().resize(80, 25);
  ASSERT_TRUE(session().wait_until([](const terminal_screen& s) {
    return s.columns() == 80 && s.glyph(80, 1) == frame_top_right &&
           s.glyph(80, 24) == frame_bottom_right && s.text(36, 9, 6) == "abcdef" &&
           s.cursor() == screen_position{42, 9};
  })) << dump();
  EXPECT_TRUE(title_kept());
  EXPECT_TRUE(shows(7, 9, source_prompt));
  session().send("\r");
  ASSERT_TRUE(answer_listing("out.bas"));
  ASSERT_TRUE(at_not_found());
  session().send("q");
  EXPECT_TRUE(ended_with(1));
}

// A terminal larger than 80 x 25 shows the screen in its top left corner and nothing
// beyond it; a resize while a key is awaited is not a key.
TEST_F(screen_edges, a_larger_terminal_and_a_resize_at_a_key_wait) {
  session_options options;
  options.columns = 100;
  options.rows = 30;
  start(options);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_EQ(screen().glyph(80, 1), frame_top_right);
  EXPECT_EQ(screen().glyph(80, 24), frame_bottom_right);
  for (int row = 1; row <= 30; ++row) {
    EXPECT_TRUE(blank(81, row, 20));
  }
  for (int row = 25; row <= 30; ++row) {
    EXPECT_TRUE(blank(1, row, 100));
  }
  ASSERT_TRUE(answer_names("missing.txt", "out.bas"));
  ASSERT_TRUE(at_not_found());
  session().resize(120, 40);
  session().send("q");
  ASSERT_TRUE(ended_with(1));
  EXPECT_TRUE(shows(7, 12, not_found_text));
  EXPECT_TRUE(cursor_at(handed_back));
}

}  // namespace
