// The gwbasic listings of a table of texts, run in a real interpreter of the
// line-numbered family: what it prints is the text with a pause block after every page
// of 21 rows (a line of 81 to 160 characters takes two) and the end block, every pause waits for
// its key, and at each pause the screen shows the whole page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <string>
#include <vector>

#include "child_process.h"
#include "forked_child.h"
#include "interpreter.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

const std::string page_prompt = "\r\npress any key to continue...\r\n";
const std::string end_prompt = "\r\npress any key to end...\r\n";
const std::string after_the_end = "Ok\xff\r\n";  // the interpreter's prompt once the program ended

constexpr size_t page_rows = 21;  // the gwbasic pages
constexpr size_t screen_columns = 80;

// The rows a printed line takes: a line that fills its last row takes no more, as the
// gwbasic listing ends it with ";".
size_t rows_of(const std::string& line) {
  return line.empty() ? 1 : (line.size() + screen_columns - 1) / screen_columns;
}

// Whether each line starts a new page: the pages are cut in rows, 21 a page.
std::vector<bool> page_starts(const std::vector<std::string>& lines) {
  std::vector<bool> starts(lines.size(), false);
  size_t rows = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (rows > 0 && rows + rows_of(lines[i]) > page_rows) {
      starts[i] = true;
      rows = 0;
    }
    rows += rows_of(lines[i]);
  }
  return starts;
}

// The gwbasic listing of `source`, written by basify's command line with `arguments`
// before the names.
std::string gwbasic_listing(const temp_folder& folder, const std::string& source,
                            const std::vector<std::string>& arguments) {
  folder.write("source.txt", source);
  std::vector<std::string> command = {BASIFY_PROGRAM, "--dialect=gwbasic"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.push_back(folder.file("source.txt"));
  command.push_back(folder.file("LISTING.BAS"));
  std::vector<char*> argv = pointers_to(command);
  const pid_t pid = fork_child([&] {
    execv(argv[0], argv.data());
    child_fail(argv[0]);
  });
  const exit_result ended = wait_for_child(pid, std::chrono::seconds(60));
  EXPECT_EQ(describe(ended), "exit status 0") << "basify --dialect=gwbasic";
  return folder.file("LISTING.BAS");
}

// What the program prints for these lines of text, up to the prompt that waits for key
// `stop` (1 is the first); every prompt when `stop` is 0. A page prompt's key is
// followed by the empty line of the pause block.
std::string printed(const std::vector<std::string>& lines, int stop) {
  std::string out;
  int prompts = 0;
  const std::vector<bool> starts = page_starts(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (starts[i]) {
      out += page_prompt;
      if (++prompts == stop) {
        return out;
      }
      out += "\r\n";
    }
    out += lines[i] + "\r\n";
  }
  return out + end_prompt;
}

int pauses_of(const std::vector<std::string>& lines) {
  const std::vector<bool> starts = page_starts(lines);
  return static_cast<int>(std::count(starts.begin(), starts.end(), true));
}

struct text_case {
  const char* name;
  std::string source;
  std::vector<std::string> lines;      // what the interpreter prints, line by line
  std::vector<std::string> arguments;  // basify's options beside --dialect=gwbasic
};

std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    // Lengths from 9 to 92, the longest statement that is closed; none of exactly 80,
    // which the interpreter follows with an empty row.
    std::string line = "line " + std::to_string(i) + " ";
    const size_t length = 9 + static_cast<size_t>(i * 37) % 84;
    while (line.size() < (length == 80 ? 81 : length)) {
      line += static_cast<char>('a' + line.size() % 26);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string crlf_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

text_case lines_case(const char* name, int count) {
  const std::vector<std::string> lines = numbered_lines(count);
  return {name, crlf_text(lines), lines, {}};
}

// Lines of 98 characters, which the listing cuts to 93 (the plain statement of 100
// characters): two rows each, ten to a page.
text_case long_lines_case() {
  std::vector<std::string> source;
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) {
    std::string line = "long " + std::to_string(i) + " ";
    line.resize(98, static_cast<char>('a' + i));
    source.push_back(line);
    lines.push_back(line.substr(0, 93));
  }
  return {"lines_of_98", crlf_text(source), lines, {}};
}

text_case eight_bit_case() {
  std::vector<std::string> lines;
  for (int first = 0x80; first <= 0xF0; first += 0x10) {
    std::string line = "8-bit ";
    for (int byte = first; byte < first + 0x10; ++byte) {
      line += static_cast<char>(byte);
    }
    lines.push_back(line);
  }
  lines.emplace_back("\x01\x02\x03\x04\x05\x06 faces and suits");
  return {"eight_bit_bytes", crlf_text(lines), lines, {}};
}

// A NUL and an LF inside a line would cut the string and break the loading: blanks.
text_case stand_in_case() {
  return {"nul_and_lf_inside_a_line",
          "before\r\na\0b\nc\r\nafter\r\n"s,
          {"before", "a b c", "after"},
          {}};
}

text_case quotes_case() {
  return {"quotes_with_quotes_option",
          "say \"hi\" now\r\n\"\"\r\n\"a whole line in quotes\"\r\n",
          {"say \"hi\" now", "\"\"", "\"a whole line in quotes\""},
          {"--quotes"}};
}

// Words of 1 to 12 letters, 2,000 characters in one line, broken at the last blank
// within 78 characters (the blank goes), 26 pieces: a pause after the 21st.
text_case wrap_case() {
  std::string paragraph;
  unsigned seed = 7;
  while (paragraph.size() < 2000) {
    seed = seed * 1103515245U + 12345U;
    const size_t length = 1 + (seed >> 16) % 12;
    for (size_t i = 0; i < length; ++i) {
      paragraph += static_cast<char>('a' + (seed >> (i + 3)) % 26);
    }
    paragraph += ' ';
  }
  paragraph.resize(2000);
  if (paragraph.back() == ' ') {
    paragraph.back() = 'z';
  }
  std::vector<std::string> pieces;
  std::string rest = paragraph;
  while (rest.size() > 78) {
    const size_t blank = rest.rfind(' ', 78);
    if (blank == std::string::npos) {
      pieces.push_back(rest.substr(0, 78));
      rest.erase(0, 78);
    } else {
      pieces.push_back(rest.substr(0, blank));
      rest.erase(0, blank + 1);
    }
  }
  pieces.push_back(rest);
  return {"paragraph_of_2000_with_wrap", paragraph + "\r\n", pieces, {"--wrap"}};
}

text_case lf_case() {
  return {"lf_line_ends_with_lf",
          "one\ntwo\r\nthree\rfour\n",
          {"one", "two", "three", "four"},
          {"--lf"}};
}

// é and ï have bytes of their own in code page 437; ã, the dash and the euro sign become
// their nearest ASCII; the byte-order mark goes.
text_case utf8_case() {
  return {"utf8_with_utf8",
          "\xef\xbb\xbf"
          "caf\xc3\xa9 na\xc3\xafve\r\n\xc3\xa3 \xe2\x80\x94 \xe2\x82\xac\r\n",
          {"caf\x82 na\x8bve", "a - EUR"},
          {"--utf8"}};
}

const std::vector<text_case>& text_cases() {
  static const std::vector<text_case> cases = {
      lines_case("one_line", 1),
      lines_case("lines_21", 21),
      lines_case("lines_22", 22),
      lines_case("lines_43", 43),
      lines_case("lines_44", 44),
      lines_case("lines_300", 300),
      long_lines_case(),
      eight_bit_case(),
      stand_in_case(),
      quotes_case(),
      wrap_case(),
      lf_case(),
      utf8_case(),
  };
  return cases;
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
  const interpreter_run run =
      run_interpreter(listing, std::string(pauses_of(lines) + 1, 'x'), "PRINT \"DONE\"\r");
  EXPECT_EQ(run.output,
            printed(lines, 0) + after_the_end + "PRINT \"DONE\"\r\nDONE\r\n" + after_the_end)
      << run.errors;
}

// With one key too few the run stops at the end prompt and waits there; with fewer, at
// the page prompt whose key never came.
TEST_P(interpreter, stops_at_the_next_prompt_with_one_key_too_few) {
  const std::vector<std::string>& lines = GetParam().lines;
  const int prompts = pauses_of(lines) + 1;
  for (int keys = prompts - 1; keys >= 0 && keys >= prompts - 2; --keys) {
    const std::string expected = printed(lines, keys + 1);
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

std::vector<std::string> lines_from(int first, int last) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  return lines;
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
    EXPECT_LE(static_cast<size_t>(std::count(page.begin(), page.end(), '\n')), page_rows) << page;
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

}  // namespace
