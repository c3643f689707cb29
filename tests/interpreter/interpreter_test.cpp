// The gwbasic listings of a table of texts, run in a real interpreter of the
// line-numbered family: what it prints is the text with a pause block after every page
// of 21 rows (a line of 81 to 160 characters takes two) and the end block, every pause
// waits for its key, and at each pause the screen shows the whole page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <string>
#include <vector>

#include "child_process.h"
#include "forked_child.h"
#include "interpreter.h"
#include "temp_folder.h"
#include "text_cases.h"

namespace {

const std::string after_the_end = "Ok\xff\r\n";  // the interpreter's prompt once the program ended

std::string gwbasic_listing(const temp_folder& folder, const std::string& source,
                            const std::vector<std::string>& arguments) {
  return basify_listing(folder, "gwbasic", source, arguments);
}

class interpreter : public testing::TestWithParam<text_case> {
 protected:
  void SetUp() override {
    if (interpreter_program().empty()) {
      GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
    }
    listing = gwbasic_listing(folder, GetParam().source, GetParam().arguments);
  }

  temp_folder folder;
  std::string listing;
};

// One key for each prompt, then a direct statement: it runs whole only when every
// prompt took exactly one key.
TEST_P(interpreter, prints_the_text_page_by_page) {
  const std::vector<std::string>& lines = GetParam().lines;
  const interpreter_run run = run_interpreter(
      listing, std::string(pauses_of(gwbasic_pages, lines) + 1, 'x'), "PRINT \"DONE\"\r");
  EXPECT_EQ(run.output, printed(gwbasic_pages, lines, 0) + after_the_end +
                            "PRINT \"DONE\"\r\nDONE\r\n" + after_the_end)
      << run.errors;
}

// With one key too few the run stops at the end prompt and waits there; with fewer, at
// the page prompt whose key never came.
TEST_P(interpreter, stops_at_the_next_prompt_with_one_key_too_few) {
  const std::vector<std::string>& lines = GetParam().lines;
  const int prompts = pauses_of(gwbasic_pages, lines) + 1;
  for (int keys = prompts - 1; keys >= 0 && keys >= prompts - 2; --keys) {
    const std::string expected = printed(gwbasic_pages, lines, keys + 1);
    const interpreter_run run = run_interpreter_to(listing, std::string(keys, 'x'), expected);
    EXPECT_EQ(run.output, expected) << keys << " keys\n" << run.errors;
    EXPECT_TRUE(run.still_waiting) << keys << " keys";
  }
}

INSTANTIATE_TEST_SUITE_P(texts, interpreter, testing::ValuesIn(text_cases()),
                         [](const testing::TestParamInfo<text_case>& info) {
                           return std::string(info.param.name);
                         });

// ---- The screen at each pause --------------------------------------------------------

std::vector<std::string> screen_rows(const std::vector<std::string>& top) {
  std::vector<std::string> rows = top;
  rows.resize(25);
  return rows;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> pieces) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& piece : pieces) {
    all.insert(all.end(), piece.begin(), piece.end());
  }
  return all;
}

// Runs the listing with a check of the screen at each pause: `screens` holds the top
// rows of each, the rows below them empty. The check prints "screens: N shown".
interpreter_run run_with_screens(const temp_folder& folder, const std::string& listing,
                                 const std::vector<std::vector<std::string>>& screens) {
  std::string expected;
  for (const std::vector<std::string>& screen : screens) {
    for (const std::string& row : screen_rows(screen)) {
      expected += row + "\n";
    }
  }
  folder.write("screens.txt", expected);
  return run_screen_script(listing, folder.file("screens.txt"));
}

TEST(interpreter_screen, shows_each_whole_page_of_a_50_line_text_at_its_pause) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  temp_folder folder;
  const std::string listing = gwbasic_listing(folder, crlf_text(lines_from(1, 50)), {});
  ASSERT_FALSE(testing::Test::HasFailure());
  const std::string more = "press any key to continue...";
  const std::string end = "press any key to end...";
  // Rows 1 to 21 the page, 22 empty, 23 the prompt; on the last page the end of the page
  // before it stays above.
  const std::vector<std::vector<std::string>> screens = {
      joined({lines_from(1, 21), {"", more}}),
      joined({lines_from(22, 42), {"", more}}),
      joined({lines_from(33, 42), {"", more, ""}, lines_from(43, 50), {"", end}}),
  };
  const interpreter_run run = run_with_screens(folder, listing, screens);
  EXPECT_EQ(run.output, "screens: 3 shown\n") << run.errors;
}

// Lines of exactly 80 characters fill their rows: each takes one row, as a shorter one
// does, and the page still fits.
TEST(interpreter_screen, shows_each_whole_page_of_80_column_lines_at_its_pause) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  std::vector<std::string> lines;
  for (int i = 1; i <= 22; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(80, static_cast<char>('a' + i));
    lines.push_back(line);
  }
  temp_folder folder;
  const std::string listing = gwbasic_listing(folder, crlf_text(lines), {});
  ASSERT_FALSE(testing::Test::HasFailure());
  const std::string more = "press any key to continue...";
  const std::string end = "press any key to end...";
  const auto page = [&](size_t first, size_t last) {
    return std::vector<std::string>(lines.begin() + static_cast<long>(first - 1),
                                    lines.begin() + static_cast<long>(last));
  };
  const std::vector<std::vector<std::string>> screens = {
      joined({page(1, 21), {"", more}}),
      joined({page(5, 21), {"", more, ""}, page(22, 22), {"", end}}),
  };
  const interpreter_run run = run_with_screens(folder, listing, screens);
  EXPECT_EQ(run.output, "screens: 2 shown\n") << run.errors;
}

// Lines of 98 characters, cut to 93, take two rows each: a page holds ten of them, and
// at each pause the screen shows the whole page, rows 1 to 20.
TEST(interpreter_screen, shows_each_whole_page_of_two_row_lines_at_its_pause) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) {
    std::string line = "long " + std::to_string(i) + " ";
    line.resize(98, static_cast<char>('a' + i));
    lines.push_back(line);
  }
  temp_folder folder;
  const std::string listing = gwbasic_listing(folder, crlf_text(lines), {});
  ASSERT_FALSE(testing::Test::HasFailure());
  const auto rows_of_lines = [&](size_t first, size_t last) {
    std::vector<std::string> rows;
    for (size_t i = first; i <= last; ++i) {
      rows.push_back(lines[i - 1].substr(0, 80));
      rows.push_back(lines[i - 1].substr(80, 13));
    }
    return rows;
  };
  const std::vector<std::vector<std::string>> screens = {
      joined({rows_of_lines(1, 10), {"", "press any key to continue..."}}),
      joined({rows_of_lines(4, 10),
              {"", "press any key to continue...", ""},
              rows_of_lines(11, 12),
              {"", "press any key to end..."}}),
  };
  const interpreter_run run = run_with_screens(folder, listing, screens);
  EXPECT_EQ(run.output, "screens: 2 shown\n") << run.errors;
}

// Lines of a short piece, a double quote and a long piece (--quotes): the interpreter
// starts the long piece on the next row whole where it does not fit in the rest of the
// row, so a line whose long piece is longer than a row takes three rows, and a page
// holds what fits in 21 of them. At each pause the screen shows the whole page.
TEST(interpreter_screen, shows_each_whole_page_of_lines_split_by_a_quote_at_its_pause) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  std::vector<std::string> lines;
  for (const text_case& c : text_cases()) {
    if (std::string(c.name) == "short_quote_long_with_quotes") {
      lines = c.lines;
    }
  }
  ASSERT_FALSE(lines.empty());
  temp_folder folder;
  const std::string listing = gwbasic_listing(folder, crlf_text(lines), {"--quotes"});
  ASSERT_FALSE(testing::Test::HasFailure());
  const std::string more = "press any key to continue...";
  const std::string end = "press any key to end...";
  // Every row printed so far; a pause shows the last 23 of them (the cursor is on row 24).
  std::vector<std::string> history;
  std::vector<std::vector<std::string>> screens;
  const auto shown = [&] {
    const size_t from = history.size() > 23 ? history.size() - 23 : 0;
    return std::vector<std::string>(history.begin() + static_cast<long>(from), history.end());
  };
  size_t rows_on_page = 0;
  size_t three_row_lines = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> rows = screen_rows_of(line);
    three_row_lines += rows.size() == 3 ? 1 : 0;
    if (rows_on_page > 0 && rows_on_page + rows.size() > 21) {
      history.insert(history.end(), {"", more});
      screens.push_back(shown());
      history.emplace_back();
      rows_on_page = 0;
    }
    history.insert(history.end(), rows.begin(), rows.end());
    rows_on_page += rows.size();
  }
  history.insert(history.end(), {"", end});
  screens.push_back(shown());
  ASSERT_GE(three_row_lines, 8U) << "the lines that a moved piece makes three rows";
  const interpreter_run run = run_with_screens(folder, listing, screens);
  EXPECT_EQ(run.output, "screens: " + std::to_string(screens.size()) + " shown\n") << run.errors;
}

// ---- A text in parts ---------------------------------------------------------------

// A licence-shaped text of 674 lines: paragraphs of lines up to 79 characters with
// quoted words, an empty line between them.
std::vector<std::string> licence_lines() {
  std::vector<std::string> lines;
  unsigned seed = 11;
  for (int i = 1; i <= 674; ++i) {
    seed = seed * 1103515245U + 12345U;
    if ((seed >> 16) % 9 == 0) {
      lines.emplace_back();
      continue;
    }
    std::string line = std::to_string(i) + ".";
    const size_t length = 30 + (seed >> 8) % 50;
    while (line.size() < length) {
      seed = seed * 1103515245U + 12345U;
      line += (seed >> 20) % 7 == 0 ? " \"Licence\"" : " word";
    }
    line.resize(std::min<size_t>(line.size(), 79));
    lines.push_back(line);
  }
  return lines;
}

// The parts run one after the other in the interpreter, each handing over to the next
// with CHAIN: the whole text comes, page by page, each page at most 21 rows and ended by
// its prompt, and only the last part ends.
TEST(interpreter_parts, run_a_text_of_674_lines_through_all_its_parts) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  temp_folder folder;
  const std::vector<std::string> lines = licence_lines();
  folder.write("licence.txt", crlf_text(lines));
  std::vector<std::string> command = {
      BASIFY_PROGRAM, "--dialect=gwbasic",        "--quotes",
      "--parts",      folder.file("licence.txt"), folder.file("LISTING.BAS")};
  std::vector<char*> argv = pointers_to(command);
  const pid_t pid = fork_child([&] {
    execv(argv[0], argv.data());
    child_fail(argv[0]);
  });
  ASSERT_EQ(describe(wait_for_child(pid, std::chrono::seconds(60))), "exit status 0");
  ASSERT_TRUE(std::filesystem::exists(folder.file("LISTIN02.BAS")));
  ASSERT_TRUE(std::filesystem::exists(folder.file("LISTIN03.BAS")));
  const interpreter_run run =
      run_interpreter_in(folder.path().string(), folder.file("LISTING.BAS"), std::string(60, 'x'));
  // Cut the output at its prompts: a page prompt is followed by an empty line within a
  // part, and by the next part's first page after a hand-over.
  std::string output = run.output;
  const size_t end = output.find(end_prompt);
  ASSERT_NE(end, std::string::npos)
      << output.substr(output.size() > 500 ? output.size() - 500 : 0) << run.errors;
  output.resize(end);
  std::string text;
  int hand_overs = 0;
  size_t at = 0;
  for (;;) {
    const size_t prompt = output.find(page_prompt, at);
    const std::string page =
        output.substr(at, prompt == std::string::npos ? std::string::npos : prompt - at);
    EXPECT_LE(static_cast<size_t>(std::count(page.begin(), page.end(), '\n')), gwbasic_pages.later)
        << page;
    text += page;
    if (prompt == std::string::npos) {
      break;
    }
    at = prompt + page_prompt.size();
    if (output.compare(at, 2, "\r\n") == 0) {
      at += 2;
    } else {
      ++hand_overs;
    }
  }
  EXPECT_EQ(text, crlf_text(lines));
  EXPECT_EQ(hand_overs, 2) << "three parts";
  EXPECT_EQ(run.errors.find("rror"), std::string::npos) << run.errors;
}

// The largest text that one program holds with --wrap (300 lines of 166 characters:
// 1,200 pieces, 60,069 bytes of the 60,290 that PC-BASIC can run) loads and runs
// to its end with every pause; with one character more a line, basify refuses it.
TEST(interpreter_memory, the_largest_listing_runs_to_its_end) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
  std::string line;
  while (line.size() < 167) {
    line += words;
  }
  temp_folder folder;
  const auto text_of = [&](size_t length) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
      text += line.substr(0, length) + "\r\n";
    }
    return text;
  };
  folder.write("over.txt", text_of(167));
  std::vector<std::string> refused = {BASIFY_PROGRAM, "--dialect=gwbasic", "--wrap",
                                      folder.file("over.txt"), folder.file("OVER.BAS")};
  std::vector<char*> argv = pointers_to(refused);
  const pid_t pid = fork_child([&] {
    execv(argv[0], argv.data());
    child_fail(argv[0]);
  });
  EXPECT_EQ(describe(wait_for_child(pid, std::chrono::seconds(60))), "exit status 201");
  const std::string listing = gwbasic_listing(folder, text_of(166), {"--wrap"});
  ASSERT_FALSE(testing::Test::HasFailure());
  const interpreter_run run =
      run_interpreter_in(folder.path().string(), listing, std::string(80, 'x'));
  EXPECT_NE(run.output.find(end_prompt + after_the_end), std::string::npos)
      << run.output.substr(run.output.size() > 300 ? run.output.size() - 300 : 0);
  EXPECT_EQ(run.output.find("Out of"), std::string::npos);
}

}  // namespace
