// A source that is not there: "FILE NOT FOUND", then quit, ask again, or convert when
// the file has appeared in the meantime.
#include <string>
#include <vector>

#include "basify_session.h"

namespace {

using missing_source = basify_test;

class quit_key : public basify_test, public testing::WithParamInterface<std::string> {};

TEST_P(quit_key, ends_with_status_1_and_the_message_kept) {
  start();
  ASSERT_TRUE(answer_names("missing.txt", "missing.bas"));
  ASSERT_TRUE(at_not_found());
  session().send(GetParam());
  ASSERT_TRUE(ended_with(1));
  EXPECT_TRUE(shows(7, 12, not_found_text));
  EXPECT_TRUE(shows(7, 13, continue_text));
  EXPECT_TRUE(shows(36, 9, "missing.txt"));
  EXPECT_TRUE(shows(38, 10, "missing.bas"));
  EXPECT_TRUE(cursor_at(handed_back));
  EXPECT_FALSE(has_file("missing.bas"));
}

INSTANTIATE_TEST_SUITE_P(lower_and_upper_case_q, quit_key, testing::Values("q", "Q"));

struct retry_case {
  const char* label;
  std::string key;
};

void PrintTo(const retry_case& c, std::ostream* out) {
  *out << c.label;
}

class retry_key : public basify_test, public testing::WithParamInterface<retry_case> {};

// Any other key tests again; the source still missing, the prompt area is blanked and
// both names are asked for anew. A function key's held code does not reach the next input.
TEST_P(retry_key, asks_for_both_names_again) {
  start();
  ASSERT_TRUE(answer_names("missing-one.txt", "first-listing.bas"));
  ASSERT_TRUE(at_not_found());
  session().send(GetParam().key);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(blank(7, 12, 50));
  EXPECT_TRUE(blank(7, 13, 50));
  EXPECT_TRUE(blank(36, 9, 44));
  EXPECT_TRUE(blank(7, 10, 73));
  EXPECT_EQ(screen().glyph(80, 9), frame_vertical);
  EXPECT_EQ(screen().glyph(80, 10), frame_vertical);
  ASSERT_TRUE(answer_names("z", "second.bas"));
  ASSERT_TRUE(at_not_found());
  EXPECT_TRUE(shows(36, 9, "z "));
  EXPECT_TRUE(shows(38, 10, "second.bas "));
  session().send("q");
  EXPECT_TRUE(ended_with(1));
  EXPECT_FALSE(has_file("first-listing.bas"));
  EXPECT_FALSE(has_file("second.bas"));
}

INSTANTIATE_TEST_SUITE_P(
    keys, retry_key,
    testing::Values(retry_case{"letter", "x"}, retry_case{"n", "n"}, retry_case{"space", " "},
                    retry_case{"enter", "\r"}, retry_case{"escape", "\x1b"},
                    retry_case{"f1", std::string(key_f1)}, retry_case{"cursor_up", "\x1b[A"}),
    [](const testing::TestParamInfo<retry_case>& info) { return std::string(info.param.label); });

TEST_F(missing_source, a_source_that_appears_before_the_key_is_converted) {
  start();
  ASSERT_TRUE(answer_names("late.txt", "late.bas"));
  ASSERT_TRUE(at_not_found());
  put_file("late.txt", "Hello\r\n");
  session().send(" ");
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(7, 13, continue_text));
  EXPECT_TRUE(shows(36, 9, "late.txt"));
  EXPECT_TRUE(shows(38, 10, "late.bas"));
  EXPECT_EQ(file("late.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// The same name may be missing again and again; each time the user may go on or quit.
TEST_F(missing_source, several_retries_then_a_conversion) {
  put_file("real.txt", "Hello\r\n");
  start();
  for (const char* key : {"x", "\r"}) {
    ASSERT_TRUE(answer_names("nothing.txt", "out.bas"));
    ASSERT_TRUE(at_not_found());
    session().send(key);
  }
  ASSERT_TRUE(answer_names("real.txt", "out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(blank(7, 13, 50));
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

}  // namespace
