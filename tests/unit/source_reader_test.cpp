// The source reader: how the bytes of a text become lines, and each line's statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "converter/line_tables.h"
#include "converter/source_reader.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

// The statements that reading `bytes` as a text file gives.
std::vector<std::string> read_statements(const std::string& bytes) {
  temp_folder folder;
  folder.write("source.txt", bytes);
  read_source_file(name_of(folder.file("source.txt")));
  std::vector<std::string> statements;
  for (int i = 1; i <= line_count; ++i) {
    statements.emplace_back(statement_view(i));
  }
  return statements;
}

// The statement of a line without options: PRINT, a blank and the line in double quotes,
// cut to 100 characters.
std::string statement_of(const std::string& line) {
  return ("PRINT \"" + line + "\"").substr(0, 100);
}

std::vector<std::string> statements_of(const std::vector<std::string>& lines) {
  std::vector<std::string> statements;
  for (const std::string& line : lines) {
    statements.push_back(statement_of(line));
  }
  return statements;
}

std::string repeat(char c, size_t n) {
  return std::string(n, c);
}

std::string times(const std::string& text, int n) {
  std::string whole;
  for (int i = 0; i < n; ++i) {
    whole += text;
  }
  return whole;
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  return text;
}

struct line_case {
  const char* what;
  std::string source;
  std::vector<std::string> lines;
};

class reader_bytes : public testing::TestWithParam<line_case> {};

TEST_P(reader_bytes, become_lines) {
  EXPECT_EQ(read_statements(GetParam().source), statements_of(GetParam().lines));
}

// A block of 128 bytes ends with the CR; its LF opens the next block.
const std::string cr_at_block_end = repeat('a', 50) + "\r\n" + repeat('b', 75) + "\r\nc";

INSTANTIATE_TEST_SUITE_P(
    rules, reader_bytes,
    testing::Values(
        line_case{"cr_lf", "abc\r\ndef\r\n", {"abc", "def"}},
        line_case{"cr_alone", "abc\rdef", {"abc", "def"}},
        line_case{"lf_alone_is_a_character", "abc\ndef\n", {"abc\ndef\n"}},
        line_case{"cr_lf_lf", "abc\r\n\ndef", {"abc", "\ndef"}},
        line_case{"last_line_without_end", "abc\r\ndef", {"abc", "def"}},
        line_case{"only_cr_lf", "\r\n", {""}}, line_case{"empty_file", "", {}},
        line_case{"end_mark_at_line_start", "abc\r\n\x1Axyz\r\n", {"abc"}},
        line_case{"end_mark_inside_line",
                  "ab\x1A"
                  "cd",
                  {"ab"}},
        line_case{"control_bytes_kept",
                  std::string("a\tb\0c\"d\xFF", 8) + "\r\n",
                  {std::string("a\tb\0c\"d\xFF", 8)}},
        line_case{"line_of_100", repeat('x', 100) + "\r\nnext", {repeat('x', 100), "next"}},
        line_case{"line_of_101", repeat('x', 101) + "\r\nnext", {repeat('x', 100), "next"}},
        line_case{"line_of_150", repeat('x', 150) + "\r\nnext", {repeat('x', 100), "next"}},
        line_case{
            "cut_line_ends_with_cr_alone", repeat('x', 120) + "\rnext", {repeat('x', 100), "next"}},
        line_case{
            "cr_lf_split_over_blocks", cr_at_block_end, {repeat('a', 50), repeat('b', 75), "c"}},
        line_case{"lf_only_file_keeps_first_100_bytes", times("row\n", 40), {times("row\n", 25)}}),
    [](const testing::TestParamInfo<line_case>& info) { return std::string(info.param.what); });

// A byte that is not plain ASCII, or a line end, at every place of a run of plain bytes,
// across the words the reader passes over at a time and the end of the first block:
// the run stops at it, and the byte counts as the rules say.
TEST(reader, finds_the_byte_that_ends_a_run_at_every_place) {
  const std::vector<std::string> kept_bytes = {"\n",   "\x0C", "\x0E",    "\x7F",
                                               "\x80", "\xFF", "\xC3\xA9"};
  for (size_t at = 0; at < 140; ++at) {
    SCOPED_TRACE("at " + std::to_string(at));
    const std::string before = repeat('a', at);
    const std::string after = repeat('b', 40);
    EXPECT_EQ(read_statements(before + "\r" + after), statements_of({before, after}));
    EXPECT_EQ(read_statements(before + "\x1A" + after),
              at == 0 ? std::vector<std::string>{} : statements_of({before}));
    for (const std::string& odd : kept_bytes) {
      EXPECT_EQ(read_statements(before + odd + after), statements_of({before + odd + after}));
    }
  }
}

// Without options a double quote is found in the part of a line that its statement
// keeps, and only there.
TEST(reader, finds_a_double_quote_only_in_what_the_statement_keeps) {
  for (size_t at = 80; at < 120; ++at) {
    read_statements(repeat('a', at) + "\"" + repeat('b', 30) + "\r\n");
    EXPECT_EQ(findings.quotes, at < 100) << "at " << at;
  }
}

TEST(reader, fills_the_table_with_300_lines) {
  const std::vector<std::string> statements = read_statements(numbered_lines(300));
  ASSERT_EQ(line_count, 300);
  EXPECT_EQ(statements.back(), "PRINT \"line 300\"");
}

TEST(reader, starts_afresh_for_every_conversion) {
  read_statements("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(read_statements("four\r\n"), statements_of({"four"}));
}

TEST(reader, line_301_is_a_range_check_error) {
  temp_folder folder;
  folder.write("source.txt", numbered_lines(301));
  const child_result result =
      run_in_child([&] { read_source_file(name_of(folder.file("source.txt"))); });
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(result.output, "Runtime error 201 at 0227:0090.\r\n");
}

TEST(reader, reads_standard_input_under_an_empty_name) {
  temp_folder folder;
  folder.write("piped.txt", "from\r\nthe pipe");
  const child_result result = run_in_child(
      [] {
        read_source_file(name_text{});
        _exit(line_count == 2 && statement_view(2) == "PRINT \"the pipe\"" ? 0 : 1);
      },
      folder.file("piped.txt"));
  EXPECT_EQ(result.status, 0);
}

struct statement_case {
  size_t length;
  std::string statement;
};

class statement_for_length : public testing::TestWithParam<statement_case> {};

TEST_P(statement_for_length, is_print_with_quotes_cut_at_100) {
  EXPECT_EQ(read_statements(repeat('s', GetParam().length) + "\r\n"),
            std::vector<std::string>{GetParam().statement});
}

INSTANTIATE_TEST_SUITE_P(lengths, statement_for_length,
                         testing::Values(statement_case{0, "PRINT \"\""},
                                         statement_case{1, "PRINT \"s\""},
                                         statement_case{92, "PRINT \"" + repeat('s', 92) + "\""},
                                         statement_case{93, "PRINT \"" + repeat('s', 93)},
                                         statement_case{100, "PRINT \"" + repeat('s', 93)}));

TEST(statement, keeps_quotes_and_control_bytes_unchanged) {
  EXPECT_EQ(read_statements("say \"hi\"\n\x1B[2J\r\n"),
            std::vector<std::string>{"PRINT \"say \"hi\"\n\x1B[2J\""});
}

}  // namespace
