// The listing writer's gwbasic dialect: numbered lines, pages of 21, loadable bytes,
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "listing_lines.h"
#include "plain_listing.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

using namespace std::string_literals;

class numbered_listing : public testing::Test {
 protected:
  void SetUp() override { conversion.dialect = listing_dialect::gwbasic; }
  void TearDown() override { conversion = conversion_options{}; }

  // Stores the source in the tables and writes them out at once; the tables keep their contents
  // afterwards, so a test may change them and call write_stored again.
  std::string convert(const std::string& source) {
    folder.write("source.txt", source);
    read_source_file(name_of(folder.file("source.txt")));
    return write_stored();
  }

  // The listing of the statements as the tables hold them now.
  std::string write_stored() {
    write_listing(name_of(folder.file("listing.bas")));
    return folder.read("listing.bas");
  }

  temp_folder folder;
};

TEST_F(numbered_listing, of_an_empty_source_is_header_and_trailer) {
  EXPECT_EQ(convert(""),
            "10 VIEW PRINT 1 TO 24\r\n20 CLS\r\n30 PRINT\r\n"
            "40 PRINT \"press any key to end...\"\r\n50 Z$ = INPUT$(1)\r\n60 END\r\n");
}

TEST_F(numbered_listing, of_hello_is_seven_numbered_lines) {
  EXPECT_EQ(convert("Hello\r\n"),
            "10 VIEW PRINT 1 TO 24\r\n20 CLS\r\n30 PRINT \"Hello\"\r\n40 PRINT\r\n"
            "50 PRINT \"press any key to end...\"\r\n60 Z$ = INPUT$(1)\r\n70 END\r\n");
}

// Each page has 21 statements here, the first like the rest, so the blocks stand before statements
// 22 and 43. The default listing has them before 22 and 44.
TEST_F(numbered_listing, puts_the_pause_block_after_21_and_42_statements) {
  std::string expected = "10 VIEW PRINT 1 TO 24\r\n20 CLS\r\n";
  int number = 30;
  auto line = [&](const std::string& text) {
    expected += std::to_string(number) + " " + text + "\r\n";
    number += 10;
  };
  for (int i = 1; i <= 43; ++i) {
    if (i == 22 || i == 43) {
      line("PRINT");
      line("PRINT \"press any key to continue...");
      line("Z$ = INPUT$(1)");
      line("PRINT");
    }
    line("PRINT \"s" + std::to_string(i) + "\"");
  }
  line("PRINT");
  line("PRINT \"press any key to end...\"");
  line("Z$ = INPUT$(1)");
  line("END");
  const std::string listing = convert(lines_called_s(43));
  EXPECT_EQ(listing, expected);
  // The same, by hand: statement 21 is line 230, its prompt 250, statement 22 line 280.
  EXPECT_NE(listing.find("\r\n230 PRINT \"s21\"\r\n240 PRINT\r\n250 PRINT \"press any key "
                         "to continue...\r\n260 Z$ = INPUT$(1)\r\n270 PRINT\r\n280 PRINT \"s22\""),
            std::string::npos);
  EXPECT_NE(listing.find("\r\n490 PRINT\r\n500 PRINT \"press"), std::string::npos);
  EXPECT_EQ(listing.substr(listing.size() - 11), "\r\n570 END\r\n");
}

// A page and its block make 25 lines, so prompts are 250 apart. The last number is 10 * (6 +
// statements + 4 * prompts): for 43 statements, 10 * (6 + 43 + 8) = 570.
struct page_case {
  int statements;
  std::vector<int> prompt_lines;  // the numbers of the page prompt lines
  int last_number;                // the number of the END line
};

// Takes the dialect setting and the folder from numbered_listing and adds only the parameter.
class numbered_pages : public numbered_listing, public testing::WithParamInterface<page_case> {};

TEST_P(numbered_pages, follow_pages_of_21) {
  std::string source;
  for (int i = 0; i < GetParam().statements; ++i) {
    source += std::string(78, 'L') + "\r\n";  // one row each
  }
  const std::vector<std::string> lines = split_lines(convert(source));
  ASSERT_EQ(static_cast<int>(lines.size()) * 10, GetParam().last_number);
  std::vector<int> prompts;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string number = std::to_string((i + 1) * 10) + " ";
    ASSERT_EQ(lines[i].substr(0, number.size()), number) << "line " << i + 1;
    EXPECT_LE(lines[i].size(), 255U);
    if (lines[i].substr(number.size()) == "PRINT \"press any key to continue...") {
      prompts.push_back(static_cast<int>(i + 1) * 10);
    }
  }
  EXPECT_EQ(prompts, GetParam().prompt_lines);
  EXPECT_EQ(lines.back(), std::to_string(GetParam().last_number) + " END");
  if (GetParam().statements > 0) {
    EXPECT_EQ(lines[lines.size() - 5].size(), std::to_string(lines.size() * 10 - 40).size() + 87)
        << "no pause block after the last statement";
  }
}

// 21 and 22, then 42 and 43, lie on either side of a page break. 300 statements have 14 blocks, as
// no block follows the last statement.
INSTANTIATE_TEST_SUITE_P(counts, numbered_pages,
                         testing::Values(page_case{0, {}, 60}, page_case{1, {}, 70},
                                         page_case{21, {}, 270}, page_case{22, {250}, 320},
                                         page_case{42, {250}, 520}, page_case{43, {250, 500}, 570},
                                         page_case{44, {250, 500}, 580},
                                         page_case{300,
                                                   {250, 500, 750, 1000, 1250, 1500, 1750, 2000,
                                                    2250, 2500, 2750, 3000, 3250, 3500},
                                                   3620}));

// Pages are cut in rows: a line of 81 to 160 characters takes two of a page's 21, so
// a page holds ten of them (and one short line more).
TEST_F(numbered_listing, cuts_its_pages_in_rows) {
  std::string source;
  for (int i = 0; i < 25; ++i) {
    source += (i == 10 ? std::string("short") : std::string(98, 'L')) + "\r\n";
  }
  const std::vector<std::string> lines = split_lines(convert(source));
  std::vector<int> before;  // the statement (1 is the first) that each prompt comes before
  int statement = 0;
  for (const std::string& line : lines) {
    if (line.ends_with("PRINT \"press any key to continue...")) {
      before.push_back(statement + 1);
    } else if (line.find(" PRINT \"L") != std::string::npos ||
               line.find(" PRINT \"short") != std::string::npos) {
      ++statement;
    }
  }
  EXPECT_EQ(before, (std::vector<int>{12, 22}));
}

// The largest listing the tables can give: 5000 statements of 249 characters. Its
// numbers stay within 65529 and its longest lines are exactly 255 characters.
TEST_F(numbered_listing, of_the_fullest_tables_stays_within_the_bounds) {
  for (int i = 1; i <= max_statements; ++i) {
    basic_lines[i] = basic_statement{};
    basic_lines[i].rows = 1;
    basic_lines[i].starts_source_line = true;
    statement_text text;
    append_chars(text, "PRINT \"" + std::string(statement_width - 8, 'w') + "\"");
    store_statement_text(i, text);
  }
  line_count = max_statements;
  const std::vector<std::string> lines = split_lines(write_stored());
  ASSERT_EQ(lines.size(), 5958U);
  EXPECT_EQ(lines.back(), "59580 END");
  size_t longest = 0;
  for (const std::string& line : lines) {
    longest = std::max(longest, line.size());
  }
  EXPECT_EQ(longest, 255U);
  EXPECT_EQ(lines[5952].size(), 255U) << lines[5952].substr(0, 10);
  line_count = 0;
}

TEST_F(numbered_listing, writes_the_bytes_that_stop_the_loading_as_blanks) {
  // A NUL and an LF inside a line come from the source; a CR or a 0x1A never does, so
  // they are stored by hand.
  convert("a\0b\nc\tt\x7f\x80\xff\x01\r\nx\r\n"s);
  statement_text text;
  append_chars(text, "PRINT \"c\rr\x1az\"");
  store_statement_text(2, text);
  const std::vector<std::string> lines = split_lines(write_stored());
  EXPECT_EQ(lines[2], "30 PRINT \"a b c\tt\x7f\x80\xff\x01\"");
  EXPECT_EQ(lines[3], "40 PRINT \"c r z\"");
}

// With a reading option every line of the listing is whole, in the unnumbered listing
// too: the same four bytes become blanks there.
TEST_F(numbered_listing, writes_the_same_blanks_unnumbered_with_a_reading_option) {
  conversion = conversion_options{};
  conversion.print_quotes = true;
  folder.write("source.txt", "a\0b\nc\r\n"s);
  read_source_file(name_of(folder.file("source.txt")));
  EXPECT_EQ(write_stored(), plain_header + plain_statement("a b c") + plain_trailer);
}

TEST_F(numbered_listing, leaves_the_default_listing_plain) {
  conversion = conversion_options{};
  folder.write("source.txt", "a\0b\nc\r\n"s);
  read_source_file(name_of(folder.file("source.txt")));
  EXPECT_EQ(write_stored(), plain_header + plain_statement("a\0b\nc"s) + plain_trailer);
}

}  // namespace

namespace {

// A line that --quotes continues over several statements is one line of the page: the
// pause block comes before the line after it, in both dialects.
class continued_line : public testing::TestWithParam<listing_dialect> {
 protected:
  void TearDown() override { conversion = conversion_options{}; }
};

TEST_P(continued_line, is_one_line_of_the_page) {
  conversion.dialect = GetParam();
  conversion.print_quotes = true;
  temp_folder folder;
  std::string source = lines_called_s(20);
  source += std::string(60, '"') + "\r\n" + "after\r\n";
  folder.write("source.txt", source);
  read_source_file(name_of(folder.file("source.txt")));
  ASSERT_GT(line_count, 22) << "line 21 takes several statements";
  write_listing(name_of(folder.file("listing.bas")));
  const std::vector<std::string> lines = split_lines(folder.read("listing.bas"));
  size_t prompt = 0;
  while (prompt < lines.size() &&
         !lines[prompt].ends_with("PRINT \"press any key to continue...\"")) {
    ++prompt;
  }
  ASSERT_LT(prompt, lines.size());
  EXPECT_TRUE(lines[prompt - 2].ends_with("CHR$(34);CHR$(34)")) << lines[prompt - 2];
  EXPECT_TRUE(lines[prompt + 3].ends_with("PRINT \"after\"")) << lines[prompt + 3];
  EXPECT_FALSE(lines[prompt + 4].ends_with("press any key to continue...\"")) << "one pause only";
}

INSTANTIATE_TEST_SUITE_P(dialects, continued_line,
                         testing::Values(listing_dialect::qbasic, listing_dialect::gwbasic));

}  // namespace

namespace {

// A line that prints exactly 80 characters (or 160, ...) fills its last row, and the
// numbered listing ends its statement with ";" so that no empty row follows it.
struct full_row_case {
  const char* name;
  std::string source;
  // Set before the source is read, because quotes and wrapping change how the reader splits it
  // into statements.
  conversion_options with;
  std::vector<std::string> endings;  // the last bytes of each statement line, in order
};

class full_row : public testing::TestWithParam<full_row_case> {
 protected:
  void TearDown() override { conversion = conversion_options{}; }
};

TEST_P(full_row, ends_the_statement_with_a_semicolon_in_the_numbered_listing) {
  temp_folder folder;
  folder.write("source.txt", GetParam().source);
  conversion = GetParam().with;
  read_source_file(name_of(folder.file("source.txt")));
  write_listing(name_of(folder.file("listing.bas")));
  const std::vector<std::string> lines = split_lines(folder.read("listing.bas"));
  std::vector<std::string> endings;
  for (size_t i = 2; i + 4 < lines.size(); ++i) {
    endings.push_back(lines[i].substr(lines[i].size() - 3));
  }
  EXPECT_EQ(endings, GetParam().endings);
}

// A wrap of 0 leaves lines whole: the 81 letters c stay one statement.
conversion_options gwbasic_with(bool quotes, int wrap) {
  conversion_options with;
  with.dialect = listing_dialect::gwbasic;
  with.print_quotes = quotes;
  with.wrap_width = wrap;
  return with;
}

INSTANTIATE_TEST_SUITE_P(
    widths, full_row,
    testing::Values(full_row_case{"lines_of_79_80_81",
                                  std::string(79, 'a') + "\r\n" + std::string(80, 'b') + "\r\n" +
                                      std::string(81, 'c') + "\r\n",
                                  gwbasic_with(false, 0),
                                  {"aa\"", "b\";", "cc\""}},
                    full_row_case{"unnumbered_plain", std::string(80, 'b') + "\r\n", {}, {"bb\""}},
                    full_row_case{"quotes_printed_through_chr",
                                  std::string(1, '"').append(78, 'q').append("\"\r\n"),
                                  gwbasic_with(true, 0),
                                  {"4);"}},
                    full_row_case{"a_quote_that_ends_the_string_early",
                                  "say \"" + std::string(75, 'x') + "\r\n",
                                  gwbasic_with(false, 0),
                                  {"xx\""}},
                    full_row_case{"pieces_of_80_from_wrap",
                                  std::string(80, 'w') + " " + std::string(80, 'v') + " end\r\n",
                                  gwbasic_with(false, 80),
                                  {"w\";", "v\";", "nd\""}}),
    [](const testing::TestParamInfo<full_row_case>& info) { return std::string(info.param.name); });

}  // namespace
