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

#include <algorithm>
#include <filesystem>
#include <set>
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

// What the program shows up to its prompt `stop` (every prompt when 0), its last prompt
// being `last_prompt`: the end prompt, or the page prompt of a part that runs the next.
std::string shown(const pages& rule, const std::vector<std::string>& lines, int stop,
                  const std::string& last_prompt) {
  std::string out = printed(rule, lines, stop);
  if (out.ends_with(end_prompt)) {
    out.replace(out.size() - end_prompt.size(), end_prompt.size(), last_prompt);
  }
  return out;
}

// Runs the listing, which prints `lines`, key by key: each screen, the wait at each
// prompt, the end after the last key, and all it printed.
void runs_page_by_page(const std::string& listing, const std::vector<std::string>& lines,
                       const pages& rule = qbasic_pages,
                       const std::string& last_prompt = end_prompt) {
  const int prompts = pauses_of(rule, lines) + 1;
  qbjc_run run(listing);
  for (int prompt = 1; prompt <= prompts; ++prompt) {
    const std::string so_far = shown(rule, lines, prompt, last_prompt);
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
  EXPECT_EQ(run.text(), cp437_glyphs(shown(rule, lines, 0, last_prompt)));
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

// ---- Long texts in parts ------------------------------------------------------------

// The statements of a listing, one a line.
std::vector<std::string> statements_of(const std::string& listing) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end = listing.find("\r\n"); end != std::string::npos;
       at = end + 2, end = listing.find("\r\n", at)) {
    out.push_back(listing.substr(at, end - at));
  }
  return out;
}

// A text of GPL-3's shape, 674 lines, in parts: each part is a whole program whose last
// statement runs the next part (CHAIN "NAME"), the last part ends. qbjc has no CHAIN
// ("SUB procedure not found"), so it cannot show the hand-over: the test follows each
// part's CHAIN to the file it names, which must be the next part, beside the first,
// and runs each part alone in qbjc with END in place of its CHAIN, every page to its
// last prompt. Together the parts print every line of the text once, in order. The
// pages go on from part to part: a part after the first starts on a page as long as
// every later one (the screen is cleared before it, so it has the room).
TEST(qbjc_parts, each_part_runs_alone_to_its_last_page_and_names_the_next) {
  if (!qbjc_missing().empty()) {
    GTEST_SKIP() << qbjc_missing();
  }
  std::vector<std::string> lines;
  for (int i = 1; i <= 674; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(static_cast<size_t>(20 + i * 7 % 60), static_cast<char>('a' + i % 26));
    lines.push_back(line);
  }
  temp_folder folder;
  basify_listing(folder, "qbasic", crlf_text(lines), {"--parts", "--quotes"});
  ASSERT_FALSE(HasFailure());
  const std::string hand_over = "CHAIN \"";
  std::set<std::string> parts;
  size_t first = 0;  // the first line of the text in this part
  for (std::string name = "LISTING.BAS"; !name.empty();) {
    SCOPED_TRACE("part " + name);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder.file(name))) << "no such part";
    ASSERT_TRUE(parts.insert(name).second) << "a part that runs again";
    std::vector<std::string> statements = statements_of(read_bytes(folder.file(name)));
    ASSERT_FALSE(statements.empty());
    std::string& last = statements.back();
    name.clear();
    if (last.starts_with(hand_over) && last.ends_with('"')) {
      name = last.substr(hand_over.size(), last.size() - hand_over.size() - 1);
      last = "END";
    }
    ASSERT_EQ(last, "END");
    const auto count = static_cast<size_t>(
        std::count_if(statements.begin(), statements.end(),
                      [](const std::string& s) { return s.starts_with("PRINT \"line "); }));
    ASSERT_GT(count, 0U);
    ASSERT_LE(first + count, lines.size());
    std::string alone;
    for (const std::string& statement : statements) {
      alone += statement + "\r\n";
    }
    folder.write("ALONE.BAS", alone);
    const std::vector<std::string> part_lines(lines.begin() + static_cast<long>(first),
                                              lines.begin() + static_cast<long>(first + count));
    const pages rule = first == 0 ? qbasic_pages
                                  : pages{qbasic_pages.later, qbasic_pages.later,
                                          qbasic_pages.full_row_takes_one_more,
                                          qbasic_pages.moved_item_ends_the_row_in_output};
    runs_page_by_page(folder.file("ALONE.BAS"), part_lines, rule,
                      name.empty() ? end_prompt : page_prompt);
    ASSERT_FALSE(HasFailure());
    first += count;
  }
  EXPECT_EQ(first, lines.size()) << "the parts leave lines out";
  EXPECT_GE(parts.size(), 3U);
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".BAS" && entry.path().filename() != "ALONE.BAS") {
      written.insert(entry.path().filename().string());
    }
  }
  EXPECT_EQ(written, parts) << "files written that no part runs";
}

}  // namespace
