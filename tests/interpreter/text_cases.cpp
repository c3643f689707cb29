// The table of texts and what their listings print.
#include "text_cases.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "child_process.h"
#include "forked_child.h"

using namespace std::string_literals;

namespace {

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

text_case lines_case(const char* name, int count) {
  const std::vector<std::string> lines = numbered_lines(count);
  return {name, crlf_text(lines), lines, {}};
}

// Lines of 98 characters, which the listing cuts to 93 (the plain statement of 100
// characters) and an option keeps whole: two rows each, ten to a page.
text_case long_lines_case() {
  std::vector<std::string> source;
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) {
    std::string line = "long " + std::to_string(i) + " ";
    line.resize(98, static_cast<char>('a' + i));
    source.push_back(line);
    lines.push_back(line.substr(0, 93));
  }
  return {"lines_of_98", crlf_text(source), lines, {}, source};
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

// Lines of a short piece, a double quote and a long piece, 41 to 100 characters: where
// the long piece does not fit in the rest of the row it starts the next one whole, so a
// line whose long piece is longer than a row takes three rows.
text_case quote_items_case() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) {
    std::string line = "q" + std::to_string(i) + "\"";
    const size_t length = 41 + static_cast<size_t>(i * 23) % 60;
    line.resize(length, static_cast<char>('a' + i % 26));
    lines.push_back(line);
  }
  return {"short_quote_long_with_quotes", crlf_text(lines), lines, {"--quotes"}};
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

}  // namespace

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
      quote_items_case(),
      wrap_case(),
      lf_case(),
      utf8_case(),
  };
  return cases;
}

std::string basify_listing(const temp_folder& folder, const std::string& dialect,
                           const std::string& source, const std::vector<std::string>& arguments) {
  folder.write("source.txt", source);
  std::vector<std::string> command = {BASIFY_PROGRAM, "--dialect=" + dialect};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.push_back(folder.file("source.txt"));
  command.push_back(folder.file("LISTING.BAS"));
  std::vector<char*> argv = pointers_to(command);
  const pid_t pid = fork_child([&] {
    execv(argv[0], argv.data());
    child_fail(argv[0]);
  });
  const exit_result ended = wait_for_child(pid, std::chrono::seconds(60));
  EXPECT_EQ(describe(ended), "exit status 0") << "basify --dialect=" << dialect;
  return folder.file("LISTING.BAS");
}

constexpr size_t columns = 80;

// The line's PRINT items in turn, each with whether it starts the next row because it
// does not fit in the rest of a row that already holds a cell; the cells they take,
// the rows' ends that moved items left empty counted.
template <typename each_item>
size_t lay_out_items(const std::string& line, each_item each) {
  size_t cells = 0;
  const auto lay = [&](const std::string& item) {
    const size_t taken = cells % columns;
    const bool moved = taken > 0 && taken + item.size() > columns;
    if (moved) {
      cells += columns - taken;
    }
    cells += item.size();
    each(item, moved);
  };
  size_t run = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == '"') {
      if (i > run) {
        lay(line.substr(run, i - run));
      }
      if (i < line.size()) {
        lay("\"");
      }
      run = i + 1;
    }
  }
  return cells;
}

// What the interpreter writes for the line: a line end before each item it moves where
// the rule says so (PC-BASIC ends the row; qbjc writes the item on).
std::string output_of(const pages& rule, const std::string& line) {
  std::string out;
  lay_out_items(line, [&](const std::string& item, bool moved) {
    out += moved && rule.moved_item_ends_the_row_in_output ? "\r\n" + item : item;
  });
  return out;
}

size_t rows_of(const pages& rule, const std::string& line) {
  const size_t cells = lay_out_items(line, [](const std::string&, bool) {});
  if (cells == 0) {
    return 1;
  }
  return rule.full_row_takes_one_more ? cells / columns + 1 : (cells + columns - 1) / columns;
}

// Whether each line starts a new page.
std::vector<bool> page_starts(const pages& rule, const std::vector<std::string>& lines) {
  std::vector<bool> starts(lines.size(), false);
  size_t rows = 0;
  size_t page = rule.first;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (rows > 0 && rows + rows_of(rule, lines[i]) > page) {
      starts[i] = true;
      rows = 0;
      page = rule.later;
    }
    rows += rows_of(rule, lines[i]);
  }
  return starts;
}

std::string printed(const pages& rule, const std::vector<std::string>& lines, int stop) {
  std::string out;
  int prompts = 0;
  const std::vector<bool> starts = page_starts(rule, lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (starts[i]) {
      out += page_prompt;
      if (++prompts == stop) {
        return out;
      }
      out += "\r\n";
    }
    out += output_of(rule, lines[i]) + "\r\n";
  }
  return out + end_prompt;
}

int pauses_of(const pages& rule, const std::vector<std::string>& lines) {
  const std::vector<bool> starts = page_starts(rule, lines);
  return static_cast<int>(std::count(starts.begin(), starts.end(), true));
}

std::string crlf_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

std::vector<std::string> screen_rows_of(const std::string& line) {
  std::vector<std::string> rows(1);
  lay_out_items(line, [&](const std::string& item, bool moved) {
    if (moved) {
      rows.emplace_back();
    }
    for (const char c : item) {
      if (rows.back().size() == columns) {
        rows.emplace_back();
      }
      rows.back() += c;
    }
  });
  return rows;
}

std::vector<std::string> lines_from(int first, int last) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  return lines;
}
