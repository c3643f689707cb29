// The qbasic listings of the table of texts, run by the QBasic compiler qbjc in a
// pseudo-terminal: at each pause the screen shows what the program has printed so far
// (the page, its empty row and its prompt), the program waits there for its key, and
// after the last key it ends, having printed the text and the prompts and nothing else.
//
// The listing with no option leaves the page prompt's string open, as QBasic takes it
// and qbjc does not ("Unexpected LINE token"), so a text the table converts with no
// option is converted here with --quotes, which closes every string and changes nothing
// else in a text without a double-quote character, as those texts are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qbjc.h"
#include "temp_folder.h"
#include "text_cases.h"

namespace {

// The table's options, with --quotes where it gives none.
std::vector<std::string> closing_options(const text_case& text) {
  if (!text.arguments.empty()) {
    return text.arguments;
  }
  EXPECT_EQ(text.source.find('"'), std::string::npos) << "--quotes would change this text";
  return {"--quotes"};
}

class qbjc : public testing::TestWithParam<text_case> {
 protected:
  void SetUp() override {
    if (!qbjc_missing().empty()) {
      GTEST_SKIP() << qbjc_missing();
    }
    listing = basify_listing(folder, "qbasic", GetParam().source, closing_options(GetParam()));
  }

  temp_folder folder;
  std::string listing;
};

// Runs the listing, which prints `lines`, key by key: each screen, the wait at each
// prompt, the end after the last key, and all it printed.
void runs_page_by_page(const std::string& listing, const std::vector<std::string>& lines) {
  const int prompts = pauses_of(qbasic_pages, lines) + 1;
  qbjc_run run(listing);
  for (int prompt = 1; prompt <= prompts; ++prompt) {
    const std::string so_far = printed(qbasic_pages, lines, prompt);
    ASSERT_TRUE(run.wait_for_screen(so_far))
        << "prompt " << prompt << " of " << prompts << ": the screen shows\n"
        << run.screen_dump() << "and not\n"
        << screen_of(so_far);
    ASSERT_TRUE(run.waits_for_a_key()) << "prompt " << prompt << ": it went on without a key\n"
                                       << run.screen_dump();
    run.press('x');
  }
  ASSERT_TRUE(run.wait_for_end()) << "it still runs after the last key\n" << run.screen_dump();
  EXPECT_EQ(describe(run.result()), "exit status 0") << run.text();
  EXPECT_EQ(run.text(), cp437_glyphs(printed(qbasic_pages, lines, 0)));
}

TEST_P(qbjc, shows_each_page_at_its_pause_and_ends_after_the_last_key) {
  ASSERT_FALSE(HasFailure());
  runs_page_by_page(listing, GetParam().lines_with_an_option.empty()
                                 ? GetParam().lines
                                 : GetParam().lines_with_an_option);
}

INSTANTIATE_TEST_SUITE_P(texts, qbjc, testing::ValuesIn(text_cases()),
                         [](const testing::TestParamInfo<text_case>& info) {
                           return std::string(info.param.name);
                         });

// In QBasic a line of exactly 80 characters leaves the row after it empty (the cursor is
// on the next row once the 80th column is written), so the qbasic listing counts it two
// rows: ten to the first page, eleven to every other. qbjc shows it in one row, so
// its screens have room to spare, but the pauses come where QBasic needs them.
TEST(qbjc_rows, pauses_after_ten_and_then_eleven_lines_of_80_characters) {
  if (!qbjc_missing().empty()) {
    GTEST_SKIP() << qbjc_missing();
  }
  std::vector<std::string> lines;
  for (int i = 1; i <= 24; ++i) {
    std::string line = "full " + std::to_string(i) + " ";
    line.resize(80, static_cast<char>('a' + i));
    lines.push_back(line);
  }
  ASSERT_EQ(pauses_of(qbasic_pages, lines), 2) << "pauses before lines 11 and 22";
  temp_folder folder;
  const std::string listing = basify_listing(folder, "qbasic", crlf_text(lines), {"--quotes"});
  ASSERT_FALSE(HasFailure());
  runs_page_by_page(listing, lines);
}

}  // namespace
