// Conversions through the dialogue: several in one run, the listings byte for byte, and
// the answers to "Do you want to convert another text file? ".
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "basify_session.h"
#include "plain_listing.h"

namespace {

using conversion = basify_test;

// Lines "line 1" to "line <count>", each ended by CR LF.
std::string numbered_source(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    out += "line " + std::to_string(i) + "\r\n";
  }
  return out;
}

// The listings the dialogue writes are as long as the plain listing's fixed lines make
// them: 86 bytes of header and trailer, a line of PRINT, a blank, the text in double
// quotes and CR LF for each statement (11 bytes for one character), and 67 bytes for each
// pause block (before statements 22 and 44 of 44).
TEST_F(conversion, writes_listings_as_long_as_their_lines) {
  struct sized {
    const char* name;
    std::string text;
    size_t bytes;
  };
  std::string pages;
  for (int i = 0; i < 44; ++i) {
    pages += "x\r\n";
  }
  const std::vector<sized> cases = {
      {"empty", "", 86}, {"hello", "Hello\r\n", 101}, {"pages", pages, 86 + 44 * 11 + 2 * 67}};
  for (const sized& c : cases) {
    put_file(std::string(c.name) + ".txt", c.text);
  }
  start();
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = cases[i].name;
    ASSERT_TRUE(answer_names(name + ".txt", name + ".bas"));
    ASSERT_TRUE(at_question());
    EXPECT_EQ(file(name + ".bas").size(), cases[i].bytes) << name;
    session().send(i + 1 < cases.size() ? "y" : "n");
  }
  ASSERT_TRUE(ended_with(0));
  EXPECT_EQ(file("empty.bas"), plain_header + plain_trailer);
}

// Every text in examples/ converts to the listing beside it (same name, .bas), byte for
// byte, all in one run.
TEST_F(conversion, of_the_examples_gives_their_listings) {
  namespace fs = std::filesystem;
  std::vector<fs::path> texts;
  for (const fs::directory_entry& entry : fs::directory_iterator(BASIFY_EXAMPLES)) {
    if (entry.path().extension() == ".txt") {
      texts.push_back(entry.path());
    }
  }
  std::sort(texts.begin(), texts.end());
  ASSERT_FALSE(texts.empty()) << "no text in " << BASIFY_EXAMPLES;
  for (const fs::path& text : texts) {
    put_file(text.filename().string(), read_bytes(text));
  }
  start();
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string listing = texts[i].stem().string() + ".bas";
    ASSERT_TRUE(answer_names(texts[i].filename().string(), listing));
    ASSERT_TRUE(at_question());
    const fs::path expected = fs::path(texts[i]).replace_extension(".bas");
    EXPECT_EQ(file(listing), read_bytes(expected)) << "converting " << texts[i];
    session().send(i + 1 < texts.size() ? "y" : "n");
  }
  ASSERT_TRUE(ended_with(0));
}

// y and Y start new cycles; n ends the run. Each cycle's listing is complete and exact,
// and the screen keeps the frame and the title, with only the prompt area renewed.
TEST_F(conversion, several_in_one_run_with_lower_and_upper_case_y) {
  put_file("hello.txt", "Hello\r\n");
  put_file("empty.txt", "");
  put_file("pages.txt", numbered_source(22));
  put_file("mixed.txt", "abc\r\ndef\rsay \"hi\"\r\n\r\nlast");
  start();

  ASSERT_TRUE(answer_names("hello.txt", "hello.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("hello.bas"), plain_header + plain_statement("Hello") + plain_trailer);
  session().send("y");

  ASSERT_TRUE(answer_names("empty.txt", "empty.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("empty.bas"), plain_header + plain_trailer);
  EXPECT_TRUE(shows(36, 9, "empty.txt "));
  EXPECT_TRUE(shows(38, 10, "empty.bas "));
  session().send("Y");

  ASSERT_TRUE(answer_names("pages.txt", "pages.bas"));
  ASSERT_TRUE(at_question());
  std::string pages = plain_header;
  for (int i = 1; i <= 21; ++i) {
    pages += plain_statement("line " + std::to_string(i));
  }
  pages += plain_pause + plain_statement("line 22") + plain_trailer;
  EXPECT_EQ(file("pages.bas"), pages);
  session().send("y");

  ASSERT_TRUE(answer_names("mixed.txt", "mixed.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("mixed.bas"), plain_header + plain_statement("abc") + plain_statement("def") +
                                   plain_statement("say \"hi\"") + plain_statement("") +
                                   plain_statement("last") + plain_trailer);
  session().send("n");

  ASSERT_TRUE(ended_with(0));
  EXPECT_TRUE(shows(36, 9, "mixed.txt "));
  EXPECT_TRUE(shows(38, 10, "mixed.bas "));
  EXPECT_TRUE(shows(7, 12, question_text));
  EXPECT_TRUE(cursor_at(handed_back));
  EXPECT_EQ(screen().glyph(1, 1), frame_top_left);
  EXPECT_EQ(screen().glyph(80, 24), frame_bottom_right);
  EXPECT_TRUE(title_kept());
  EXPECT_EQ(screen().scrolled_rows(), 0);
}

struct end_key {
  const char* label;
  std::string key;
};

void PrintTo(const end_key& c, std::ostream* out) {
  *out << c.label;
}

class answer_that_ends : public basify_test, public testing::WithParamInterface<end_key> {};

// Anything but y or Y ends the run with status 0 and leaves the screen as it is.
TEST_P(answer_that_ends, ends_with_status_0) {
  put_file("hello.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names("hello.txt", "hello.bas"));
  ASSERT_TRUE(at_question());
  session().send(GetParam().key);
  ASSERT_TRUE(ended_with(0));
  EXPECT_TRUE(shows(7, 12, question_text));
  EXPECT_TRUE(cursor_at(handed_back));
  EXPECT_EQ(file("hello.bas"), plain_header + plain_statement("Hello") + plain_trailer);
}

INSTANTIATE_TEST_SUITE_P(keys, answer_that_ends,
                         testing::Values(end_key{"n", "n"}, end_key{"N", "N"}, end_key{"q", "q"},
                                         end_key{"enter", "\r"}, end_key{"space", " "},
                                         end_key{"escape", "\x1b"},
                                         end_key{"f1", std::string(key_f1)}),
                         [](const testing::TestParamInfo<end_key>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(conversion, an_existing_listing_is_emptied_first) {
  put_file("hello.txt", "Hello\r\n");
  put_file("old.bas", std::string(5000, 'x'));
  start();
  ASSERT_TRUE(answer_names("hello.txt", "old.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("old.bas"), plain_header + plain_statement("Hello") + plain_trailer);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

TEST_F(conversion, the_listing_may_replace_its_source) {
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names("notes.txt", "notes.txt"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("notes.txt"), plain_header + plain_statement("Hello") + plain_trailer);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// A full source: 300 lines, thirteen pause blocks, every statement in its place.
TEST_F(conversion, a_source_of_300_lines) {
  put_file("long.txt", numbered_source(300));
  start();
  ASSERT_TRUE(answer_names("long.txt", "long.bas"));
  ASSERT_TRUE(at_question());
  std::string expected = plain_header;
  for (int i = 1; i <= 300; ++i) {
    if (i % 22 == 0) {
      expected += plain_pause;
    }
    expected += plain_statement("line " + std::to_string(i));
  }
  expected += plain_trailer;
  EXPECT_EQ(file("long.bas"), expected);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

}  // namespace
