// The gwbasic listings of a table of texts, run in a real interpreter of the
// line-numbered family: what it prints is the text with a pause block after every page
// of 21 lines and the end block, every pause waits for its key, and at each pause the
// screen shows the whole page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/conversion_options.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "interpreter.h"
#include "platform/base/bounded_text.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

const std::string page_prompt = "\r\npress any key to continue...\r\n";
const std::string end_prompt = "\r\npress any key to end...\r\n";
const std::string after_the_end = "Ok\xff\r\n";  // the interpreter's prompt once the program ended

name_text name_of(const std::string& text) {
  name_text name;
  append_chars(name, text);
  return name;
}

// The gwbasic listing of `source`, converted with `with` as the options.
std::string gwbasic_listing(const temp_folder& folder, const std::string& source,
                            conversion_options with) {
  folder.write("source.txt", source);
  with.dialect = listing_dialect::gwbasic;
  options = with;
  read_source_file(name_of(folder.file("source.txt")));
  write_listing(name_of(folder.file("LISTING.BAS")));
  options = conversion_options{};
  return folder.file("LISTING.BAS");
}

// What the program prints for these lines of text, up to the prompt that waits for key
// `stop` (1 is the first); every prompt when `stop` is 0. A page prompt's key is
// followed by the empty line of the pause block.
std::string printed(const std::vector<std::string>& lines, int stop) {
  std::string out;
  int prompts = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && i % numbered_page_step == 0) {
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
  return lines.empty() ? 0 : static_cast<int>(lines.size() - 1) / numbered_page_step;
}

struct text_case {
  const char* name;
  std::string source;
  std::vector<std::string> lines;  // what the interpreter prints, line by line
  conversion_options with;
  bool needs_reader_options = false;  // the command line's reader options (issue 15)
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

const std::vector<text_case>& text_cases() {
  static const std::vector<text_case> cases = {
      lines_case("one_line", 1),  lines_case("lines_21", 21),
      lines_case("lines_22", 22), lines_case("lines_43", 43),
      lines_case("lines_44", 44), lines_case("lines_300", 300),
      eight_bit_case(),           stand_in_case(),
  };
  return cases;
}

class interpreter : public testing::TestWithParam<text_case> {
 protected:
  void SetUp() override {
    if (interpreter_program().empty()) {
      GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
    }
    if (GetParam().needs_reader_options) {
      GTEST_SKIP() << "needs the reader options of the command line (issue 15)";
    }
    listing = gwbasic_listing(folder, GetParam().source, GetParam().with);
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

TEST(interpreter_screen, shows_each_whole_page_of_a_50_line_text_at_its_pause) {
  if (interpreter_program().empty()) {
    GTEST_SKIP() << "no pcbasic here: scripts/deps.sh test installs python3-pcbasic";
  }
  temp_folder folder;
  std::string source;
  for (const std::string& line : lines_from(1, 50)) {
    source += line + "\r\n";
  }
  const std::string listing = gwbasic_listing(folder, source, {});
  const std::string more = "press any key to continue...";
  const std::string end = "press any key to end...";
  // Rows 1 to 21 the page, 22 empty, 23 the prompt; on the last page the end of the page
  // before it stays above.
  const std::vector<std::vector<std::string>> screens = {
      screen_rows(joined({lines_from(1, 21), {"", more}})),
      screen_rows(joined({lines_from(22, 42), {"", more}})),
      screen_rows(joined({lines_from(33, 42), {"", more, ""}, lines_from(43, 50), {"", end}})),
  };
  std::string expected;
  for (const std::vector<std::string>& screen : screens) {
    for (const std::string& row : screen) {
      expected += row + "\n";
    }
  }
  folder.write("screens.txt", expected);
  const interpreter_run run = run_screen_script(listing, folder.file("screens.txt"));
  EXPECT_EQ(run.output, "screens: 3 shown\n") << run.errors;
}

}  // namespace
