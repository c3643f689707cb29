// The options that fit the listing to today's texts, at their edges: line ends (--lf),
// UTF-8 (--utf8), double quotes (--quotes), wrapping (--wrap), and what the reader finds
// for the command line's hints. A small interpreter of the statements' PRINT items says
// what BASIC would print, so that each case states the text the screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/conversion_options.h"
#include "converter/cp437_characters.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

// Sets the options for one test and puts the defaults back after it.
class with_options : public testing::Test {
 protected:
  void TearDown() override { conversion = {}; }
};

std::vector<std::string> statements_of(const std::string& source) {
  temp_folder folder;
  folder.write("source.txt", source);
  read_source_file(name_of(folder.file("source.txt")));
  std::vector<std::string> out;
  for (int i = 1; i <= line_count; ++i) {
    out.emplace_back(statement_view(i));
  }
  return out;
}

// What the PRINT statements print, one screen line per entry: string literals and
// CHR$(34) joined by ";", a ";" at the end continuing the line. Anything else fails.
std::vector<std::string> printed(const std::vector<std::string>& statements) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& statement : statements) {
    EXPECT_LE(statement.size(), static_cast<size_t>(statement_width)) << statement;
    EXPECT_EQ(statement.substr(0, 6), "PRINT ") << statement;
    size_t at = 6;
    // True while the last thing read is a ";". Each item clears it, so PRINT "a";"b" ends its
    // line, while PRINT "a"; leaves it true and the next statement adds to the same line.
    bool continued = false;
    while (at < statement.size()) {
      continued = false;
      if (statement[at] == '"') {
        const size_t close = statement.find('"', at + 1);
        EXPECT_NE(close, std::string::npos) << "string not closed: " << statement;
        // Going on would set at to npos + 1, which wraps to 0, and the scan would start over at
        // the word PRINT.
        if (close == std::string::npos) {
          return lines;
        }
        line += statement.substr(at + 1, close - at - 1);
        at = close + 1;
      } else if (statement.compare(at, 8, "CHR$(34)") == 0) {
        line += '"';
        at += 8;
      } else {
        ADD_FAILURE() << "not a PRINT item at " << at << ": " << statement;
        return lines;
      }
      if (at < statement.size()) {
        EXPECT_EQ(statement[at], ';') << statement;
        ++at;
        continued = true;
      }
    }
    if (!continued) {
      lines.push_back(line);
      line.clear();
    }
  }
  // Text still held here was never pushed, so without this check it would be missing from the
  // result unnoticed.
  EXPECT_TRUE(line.empty()) << "the last statement continues: " << line;
  return lines;
}

using lines = std::vector<std::string>;

// ---- --lf ------------------------------------------------------------------------------

struct line_end_case {
  const char* what;
  std::string source;
  lines shown;
};

// Joins the fixture that resets the options with the case parameter, so the reset runs after each
// single case.
class lf_option : public with_options, public testing::WithParamInterface<line_end_case> {};

TEST_P(lf_option, ends_a_line_at_lf_alone_too) {
  conversion.lf_ends_line = true;
  EXPECT_EQ(printed(statements_of(GetParam().source)), GetParam().shown);
  EXPECT_FALSE(findings.lf_alone);
}

// CR LF counts as one end but LF CR as two, so a, LF, CR, b shows an empty line in between. The
// last line needs no end, and 1A hex ends the text, so the b after it is lost; that literal is in
// two parts because \x1Ab would be read as a single escape. The what strings become test names:
// unique, and only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    edges, lf_option,
    testing::Values(line_end_case{"lf", "a\nb\n", {"a", "b"}},
                    line_end_case{"cr_lf_cr_lf_mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                    line_end_case{"cr_lf_is_one_end", "a\r\n\nb", {"a", "", "b"}},
                    line_end_case{"lf_cr_is_two_ends", "a\n\rb", {"a", "", "b"}},
                    line_end_case{"lone_lf", "\n", {""}},
                    line_end_case{"end_mark_after_lf",
                                  "a\n\x1A"
                                  "b\n",
                                  {"a"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(with_options, lf_alone_without_the_option_is_found_and_kept) {
  EXPECT_EQ(statements_of("a\nb\r\n"), lines{"PRINT \"a\nb\""});
  EXPECT_TRUE(findings.lf_alone);
  // Read only for its findings: lf_alone must be false again, so a finding belongs to one reading.
  statements_of("a\r\nb\r\n");
  EXPECT_FALSE(findings.lf_alone);
}

// ---- --utf8 ----------------------------------------------------------------------------

struct utf8_case {
  const char* what;
  std::string source;
  std::string shown;  // code page 437 bytes
};

class utf8_option : public with_options, public testing::WithParamInterface<utf8_case> {};

TEST_P(utf8_option, writes_code_page_437) {
  conversion.utf8_text = true;
  EXPECT_EQ(printed(statements_of(GetParam().source + "\r\n")), lines{GetParam().shown});
  EXPECT_FALSE(findings.utf8_characters);
}

// A character of the code page becomes its byte (C3 A9 gives 82); one it lacks becomes a likeness
// (ã gives a, the ellipsis three stops) or a "?". Bytes that are not valid UTF-8 stay as they are,
// among them C0 AF, an overlong form, and ED A0 80, a surrogate. The bullet's own byte would be 7,
// a control code, so "*" stands for it.
INSTANTIATE_TEST_SUITE_P(
    edges, utf8_option,
    testing::Values(utf8_case{"two_bytes", "caf\xC3\xA9", "caf\x82"},
                    utf8_case{"three_bytes_box", "\xE2\x95\x94", "\xC9"},
                    utf8_case{"four_bytes_lacking",
                              "a\xF0\x9F\x98\x80"
                              "b",
                              "a?b"},
                    utf8_case{"nearest_ascii_letter", "S\xC3\xA3o", "Sao"},
                    utf8_case{"curly_single_and_dashes",
                              "\xE2\x80\x98x\xE2\x80\x99 \xE2\x80\x93 \xE2\x80\x94", "'x' - -"},
                    utf8_case{"ellipsis_as_three_stops", "so\xE2\x80\xA6", "so..."},
                    utf8_case{"byte_order_mark_at_start", "\xEF\xBB\xBFhi", "hi"},
                    utf8_case{"invalid_bytes_kept", "a\xFF\xC3(b\x80", "a\xFF\xC3(b\x80"},
                    utf8_case{"overlong_kept_as_bytes", "\xC0\xAF", "\xC0\xAF"},
                    utf8_case{"surrogate_kept_as_bytes", "\xED\xA0\x80", "\xED\xA0\x80"},
                    utf8_case{"cut_sequence_at_line_end", "x\xE2\x82", "x\xE2\x82"},
                    utf8_case{"bullet_not_a_control_code", "\xE2\x80\xA2", "*"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(with_options, utf8_counts_characters_for_the_100) {
  conversion.utf8_text = true;
  std::string line;
  for (int i = 0; i < 100; ++i) {
    line += "\xC3\xA9";  // 200 bytes, 100 characters
  }
  const lines shown = printed(statements_of(line + "\r\n"));
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0], std::string(100, '\x82'));
}

TEST_F(with_options, utf8_without_the_option_is_found_and_kept) {
  EXPECT_EQ(statements_of("caf\xC3\xA9\r\n"), lines{"PRINT \"caf\xC3\xA9\""});
  EXPECT_TRUE(findings.utf8_characters);
}

TEST(cp437_characters, curly_double_quotes_become_plain_ones) {
  EXPECT_EQ(text_view(cp437_of_character(0x201C)), "\"");
  EXPECT_EQ(text_view(cp437_of_character(0x201D)), "\"");
}

// Curly quotes become plain ones, which --quotes then prints.
TEST_F(with_options, curly_quotes_follow_the_quotes_option) {
  conversion.utf8_text = true;
  conversion.print_quotes = true;
  EXPECT_EQ(statements_of("\xE2\x80\x9Chi\xE2\x80\x9D\r\n"),
            lines{"PRINT CHR$(34);\"hi\";CHR$(34)"});
}

// ---- --quotes --------------------------------------------------------------------------

struct quote_case {
  const char* what;
  std::string line;
  lines statements;
};

class quotes_option : public with_options, public testing::WithParamInterface<quote_case> {};

TEST_P(quotes_option, prints_every_double_quote) {
  conversion.print_quotes = true;
  const lines statements = statements_of(GetParam().line + "\r\n");
  if (!GetParam().statements.empty()) {
    EXPECT_EQ(statements, GetParam().statements);
  }
  EXPECT_EQ(printed(statements), lines{GetParam().line.substr(0, 100)});
  EXPECT_FALSE(findings.quotes);
}

// A quote at either end leaves no empty string beside it, so a lone quote is just PRINT CHR$(34),
// while an empty line still needs its "". The lines without a stated split are too long for one
// statement: 100 quotes would take 6 + 100 * 8 + 99 = 905 characters.
INSTANTIATE_TEST_SUITE_P(
    edges, quotes_option,
    testing::Values(quote_case{"none", "plain", {"PRINT \"plain\""}},
                    quote_case{"empty_line", "", {"PRINT \"\""}},
                    quote_case{"inside",
                               "say \"hi\" now",
                               {"PRINT \"say \";CHR$(34);\"hi\";CHR$(34);\" now\""}},
                    quote_case{"alone", "\"", {"PRINT CHR$(34)"}},
                    quote_case{"two_at_the_ends", "\"\"", {"PRINT CHR$(34);CHR$(34)"}},
                    quote_case{"a_line_of_only_quotes", std::string(100, '"'), {}},
                    quote_case{"quotes_between_letters",
                               [] {
                                 std::string s;
                                 for (int i = 0; i < 50; ++i) {
                                   s += "a\"";
                                 }
                                 return s;
                               }(),
                               {}},
                    quote_case{"long_line_kept_whole_closed",
                               std::string(100, 'x'),
                               {"PRINT \"" + std::string(100, 'x') + "\""}}),
    [](const auto& info) { return std::string(info.param.what); });

// A line of 100 double quotes takes several statements, each but the last ending in ";".
TEST_F(with_options, a_line_of_only_quotes_is_continued) {
  conversion.print_quotes = true;
  const lines statements = statements_of(std::string(100, '"') + "\r\n");
  ASSERT_GT(statements.size(), 1U);
  for (size_t i = 0; i + 1 < statements.size(); ++i) {
    EXPECT_EQ(statements[i].back(), ';');
  }
  EXPECT_NE(statements.back().back(), ';');
}

// The rows of a line whose quotes split it into items, as PC-BASIC prints them: a string
// item that does not fit in the rest of a row that already holds a cell starts on the
// next row whole, however long; a quote's item (one cell) fits in a row's last cell.
// The gwbasic listing joins a full last row to the next line, the qbasic one leaves the
// empty row under it.
struct rows_case {
  const char* what;
  std::string line;
  int16_t gwbasic_rows;
  int16_t qbasic_rows;
};

class quote_item_rows : public with_options, public testing::WithParamInterface<rows_case> {};

TEST_P(quote_item_rows, count_the_rows_the_items_take) {
  conversion.print_quotes = true;
  for (const listing_dialect dialect : {listing_dialect::gwbasic, listing_dialect::qbasic}) {
    conversion.dialect = dialect;
    statements_of(GetParam().line + "\r\n");
    ASSERT_GE(line_count, 1);
    EXPECT_EQ(basic_lines[1].rows, dialect == listing_dialect::gwbasic ? GetParam().gwbasic_rows
                                                                       : GetParam().qbasic_rows)
        << (dialect == listing_dialect::gwbasic ? "gwbasic" : "qbasic");
  }
}

// A line keeps 100 characters (without --wrap), so no case is longer.
const std::string x79(79, 'x');
const std::string x80(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    edges, quote_item_rows,
    testing::Values(rows_case{"short_quote_long", "a\"" + std::string(98, 'b'), 3, 3},
                    rows_case{"quote_in_the_last_cell", x79 + "\"yy", 2, 2},
                    rows_case{"after_a_full_row_no_empty_row", x80 + "\"" + std::string(19, 'y'), 2,
                              2},
                    rows_case{"item_fills_the_row_exactly", "x\"" + std::string(78, 'y'), 1, 2},
                    rows_case{"one_cell_over", "x\"" + std::string(79, 'y'), 2, 2},
                    rows_case{"moved_item_fills_its_row", "x\"" + x80, 2, 3},
                    rows_case{"moved_item_longer_than_a_row", "x\"" + std::string(90, 'y'), 3, 3},
                    rows_case{"no_quote_one_item", std::string(100, 'z'), 2, 2}),
    [](const auto& info) { return std::string(info.param.what); });

// The BBC's BASIC prints an item a cell at a time, wherever the row ends: its lines take
// the rows of their characters (40 a row).
TEST_F(with_options, bbc_items_do_not_move) {
  conversion.dialect = listing_dialect::bbc;
  statements_of("a\"" + std::string(48, 'b') + "\r\n");
  ASSERT_GE(line_count, 1);
  EXPECT_EQ(basic_lines[1].rows, 2);
}

TEST_F(with_options, quotes_without_the_option_are_found_and_kept) {
  // Compared as raw text and not run through printed, which would want a ";" where the h follows
  // the second quote.
  EXPECT_EQ(statements_of("say \"hi\"\r\n"), lines{"PRINT \"say \"hi\"\""});
  EXPECT_TRUE(findings.quotes);
}

// ---- --wrap ----------------------------------------------------------------------------

struct wrap_case {
  const char* what;
  int width;
  std::string line;
  lines shown;
};

class wrap_option : public with_options, public testing::WithParamInterface<wrap_case> {};

TEST_P(wrap_option, breaks_long_lines_into_pieces) {
  conversion.wrap_width = GetParam().width;
  EXPECT_EQ(printed(statements_of(GetParam().line + "\r\n")), GetParam().shown);
  EXPECT_FALSE(findings.cut_lines);
}

const std::string a20(20, 'a');
const std::string b20(20, 'b');

// A break at a blank drops that blank: 20 a, a blank and 20 b give two pieces of exactly 20. A
// longer word is cut at the width, so 45 w give 20, 20 and 5, and the last 5 share their piece
// with the y. A blank at the very start is no place to break, as it would leave an empty piece; it
// stays and leaves 19 columns for the z.
INSTANTIATE_TEST_SUITE_P(
    edges, wrap_option,
    testing::Values(
        wrap_case{"exactly_n", 20, a20, {a20}},
        wrap_case{"n_plus_one_breaks_after_n", 20, a20 + "b", {a20, "b"}},
        wrap_case{"blank_right_after_n", 20, a20 + " " + b20, {a20, b20}},
        wrap_case{
            "last_blank_within_n", 20, "aaaa bbbb cccc dddd eeee", {"aaaa bbbb cccc dddd", "eeee"}},
        wrap_case{"word_longer_than_n",
                  20,
                  "x " + std::string(45, 'w') + " y",
                  {"x", std::string(20, 'w'), std::string(20, 'w'), "wwwww y"}},
        wrap_case{"blank_at_the_start_only",
                  20,
                  " " + std::string(25, 'z'),
                  {" " + std::string(19, 'z'), std::string(6, 'z')}},
        wrap_case{"empty_line", 20, "", {""}},
        wrap_case{"widest", 80, std::string(80, 'q') + " r", {std::string(80, 'q'), "r"}}),
    [](const auto& info) { return std::string(info.param.what); });

// A paragraph of 2,000 characters: nothing is cut, every piece is at most N, and the
// pieces joined at the blanks where they broke give the paragraph back.
TEST_F(with_options, a_paragraph_of_2000_characters_keeps_every_word) {
  conversion.wrap_width = wrap_width_default;
  std::string paragraph;
  for (int i = 0; paragraph.size() < 2000; ++i) {
    paragraph += "word" + std::to_string(i) + " ";
  }
  paragraph.resize(2000);
  const lines shown = printed(statements_of(paragraph + "\r\n"));
  std::string joined;
  for (const std::string& piece : shown) {
    EXPECT_LE(piece.size(), 78U);
    joined += (joined.empty() ? "" : " ") + piece;
  }
  EXPECT_EQ(joined, paragraph);
  EXPECT_GE(shown.size(), 26U);
}

// The pieces count as lines of the page: the pause block comes before piece 22.
TEST_F(with_options, pauses_are_counted_in_pieces) {
  conversion.wrap_width = 20;
  std::string line;
  for (int i = 0; i < 30; ++i) {
    line += std::string(19, static_cast<char>('a' + i % 26)) + " ";
  }
  temp_folder folder;
  folder.write("source.txt", line + "\r\n");
  read_source_file(name_of(folder.file("source.txt")));
  ASSERT_EQ(line_count, 30);
  write_listing(name_of(folder.file("listing.bas")));
  const std::string listing = folder.read("listing.bas");
  const size_t pause = listing.find("PRINT \"press any key to continue...\"\r\n");
  ASSERT_NE(pause, std::string::npos);
  EXPECT_NE(listing.rfind("PRINT \"" + std::string(19, 'u') + "\"\r\n", pause), std::string::npos);
  EXPECT_NE(listing.find("PRINT \"" + std::string(19, 'v') + "\"\r\n", pause), std::string::npos);
}

TEST_F(with_options, a_cut_line_is_found_only_without_wrap) {
  statements_of(std::string(92, 'x') + "\r\n");
  EXPECT_FALSE(findings.cut_lines);
  statements_of(std::string(93, 'x') + "\r\n");
  EXPECT_TRUE(findings.cut_lines);
  conversion.lf_ends_line = true;  // with an option the statement is closed: 100 are kept
  statements_of(std::string(100, 'x') + "\r\n");
  EXPECT_FALSE(findings.cut_lines);
  statements_of(std::string(101, 'x') + "\r\n");
  EXPECT_TRUE(findings.cut_lines);
}

// Every option at once, on the worst lines: all statements are well formed and at most
// 249 characters, and the table holds them.
TEST_F(with_options, all_options_keep_every_line_well_formed) {
  conversion = {true, true, true, wrap_width_most, listing_dialect::qbasic};
  std::string source;
  for (int i = 0; i < 300; ++i) {
    source += std::string(160, '"') + "\n";
  }
  const lines shown = printed(statements_of(source));
  EXPECT_EQ(shown.size(), 600U);
  EXPECT_LE(line_count, max_statements);
}

// Every string of the listing is closed with any reading option, the page prompt's too, in
// both dialects; without one the page prompt stays open, as in the plain listing.
struct prompt_case {
  const char* name;
  conversion_options set;
  bool closed;
};

class page_prompt : public testing::TestWithParam<prompt_case> {
 protected:
  void TearDown() override { conversion = {}; }
};

TEST_P(page_prompt, is_closed_with_any_reading_option) {
  conversion = GetParam().set;
  temp_folder folder;
  std::string source;
  for (int i = 0; i < 30; ++i) {
    source += "line\r\n";
  }
  folder.write("source.txt", source);
  read_source_file(name_of(folder.file("source.txt")));
  write_listing(name_of(folder.file("listing.bas")));
  const std::string listing = folder.read("listing.bas");
  const std::string open = "PRINT \"press any key to continue...\r\n";
  const std::string closed = "PRINT \"press any key to continue...\"\r\n";
  EXPECT_EQ(listing.find(GetParam().closed ? open : closed), std::string::npos);
  EXPECT_NE(listing.find(GetParam().closed ? closed : open), std::string::npos);
  EXPECT_NE(listing.find("PRINT \"press any key to end...\"\r\n"), std::string::npos);
}

constexpr listing_dialect qb = listing_dialect::qbasic;
constexpr listing_dialect gw = listing_dialect::gwbasic;

INSTANTIATE_TEST_SUITE_P(
    option_sets, page_prompt,
    testing::Values(prompt_case{"none", {false, false, false, 0, qb}, false},
                    prompt_case{"none_gwbasic", {false, false, false, 0, gw}, false},
                    prompt_case{"lf", {true, false, false, 0, qb}, true},
                    prompt_case{"utf8_gwbasic", {false, true, false, 0, gw}, true},
                    prompt_case{"quotes", {false, false, true, 0, qb}, true},
                    prompt_case{"wrap_gwbasic", {false, false, false, 40, gw}, true},
                    prompt_case{"all", {true, true, true, 80, qb}, true}),
    [](const testing::TestParamInfo<prompt_case>& info) { return std::string(info.param.name); });

// ---- The statements add up to their lines -----------------------------------------

// The cells a line has printed on the PC, an item at a time: a string item that does not
// fit in the rest of a row that already holds a cell starts on the next row (measured in
// PC-BASIC: `PRINT "x";"yy..."` with 90 y's shows "x" alone on its row).
constexpr size_t pc_columns = 80;
void lay_out_item(size_t& cells, size_t item) {
  const size_t taken = cells % pc_columns;
  if (taken > 0 && taken + item > pc_columns) {
    cells += pc_columns - taken;
  }
  cells += item;
}

// The rows a line of `cells` laid-out cells takes: the gwbasic listing joins a full last
// row to the next line, the qbasic one leaves the empty row after it.
int16_t pc_rows(size_t cells) {
  if (cells == 0) {
    return 1;
  }
  const bool joins = conversion.dialect == listing_dialect::gwbasic;
  return static_cast<int16_t>(joins ? (cells + pc_columns - 1) / pc_columns
                                    : cells / pc_columns + 1);
}

// What one statement prints, decoded from its items, and whether it ends with ";"; each
// item laid out on the line's `cells`.
std::string printed_items(const std::string& statement, bool& continues, size_t& cells) {
  std::string out;
  size_t at = 6;  // PRINT and its blank
  continues = false;
  while (at < statement.size()) {
    continues = false;
    if (statement[at] == '"') {
      const size_t close = statement.find('"', at + 1);
      if (close == std::string::npos) {
        ADD_FAILURE() << "string not closed: " << statement;
        return out;
      }
      out += statement.substr(at + 1, close - at - 1);
      lay_out_item(cells, close - at - 1);
      at = close + 1;
    } else if (statement.compare(at, 8, "CHR$(34)") == 0) {
      out += '"';
      lay_out_item(cells, 1);
      at += 8;
    } else {
      ADD_FAILURE() << "not a PRINT item at " << at << ": " << statement;
      return out;
    }
    if (at < statement.size() && statement[at] == ';') {
      ++at;
      continues = true;
    }
  }
  return out;
}

// The text's lines rebuilt from the statements: the statements of one line of the text
// (from one that starts it to the next) print its characters, in pieces of the screen
// that --wrap broke at a blank (which goes) or at N characters. Each statement's marks
// agree with its text: it continues its line only when it ends with ";", and every line
// of the screen has on its first statement the rows that its items take on the PC.
std::vector<std::string> rebuilt_lines(const std::vector<std::string>& text) {
  std::vector<std::string> rebuilt;
  size_t screen_line_start = 1;
  size_t screen_cells = 0;
  for (int i = 1; i <= line_count; ++i) {
    const basic_statement& statement = basic_lines[i];
    if (statement.starts_source_line) {
      rebuilt.emplace_back();
    }
    if (rebuilt.empty()) {
      ADD_FAILURE() << "statement 1 starts no line";
      return rebuilt;
    }
    bool continues = false;
    const std::string piece =
        printed_items(std::string(statement_view(i)), continues, screen_cells);
    const bool starts_screen_line = static_cast<size_t>(i) == screen_line_start;
    EXPECT_EQ(statement.rows > 0, starts_screen_line) << i;
    // A statement that goes on with its line ends with ";"; one that ends its line ends
    // with ";" only where its last row is full, on a machine whose full rows join.
    EXPECT_TRUE(continues || !statement.continues_line) << "no \";\" at the end of " << i;
    std::string& line = rebuilt.back();
    const size_t source_index = rebuilt.size() - 1;
    // A piece of --wrap after the first: a blank where the piece before it ended is the one
    // it broke at, which went (a break at N characters has no blank there).
    if (starts_screen_line && !statement.starts_source_line && source_index < text.size() &&
        line.size() < text[source_index].size() && text[source_index][line.size()] == ' ') {
      line += ' ';
    }
    line += piece;
    if (!statement.continues_line) {
      EXPECT_TRUE(!continues || (conversion.dialect == listing_dialect::gwbasic &&
                                 screen_cells > 0 && screen_cells % pc_columns == 0))
          << "a \";\" that joins no full row at " << i;
      EXPECT_EQ(basic_lines[screen_line_start].rows, pc_rows(screen_cells))
          << "the rows of the line of the screen from " << screen_line_start;
      screen_line_start = static_cast<size_t>(i) + 1;
      screen_cells = 0;
    }
  }
  return rebuilt;
}

// Random lines of letters, blanks and double quotes, up to 300 characters.
std::vector<std::string> random_text(unsigned seed) {
  std::vector<std::string> lines;
  const int count = 1 + static_cast<int>(seed % 40);
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245U + 12345U;
    const size_t length = (seed >> 8) % 301;
    std::string line;
    while (line.size() < length) {
      seed = seed * 1103515245U + 12345U;
      const unsigned pick = (seed >> 16) % 10;
      line += pick == 0 ? '"' : pick == 1 ? ' ' : static_cast<char>('a' + pick);
    }
    lines.push_back(line);
  }
  return lines;
}

class statements_add_up : public testing::TestWithParam<conversion_options> {
 protected:
  void TearDown() override { conversion = {}; }
};

TEST_P(statements_add_up, to_every_line_of_the_text) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    conversion = GetParam();
    const std::vector<std::string> text = random_text(seed);
    std::string source;
    for (const std::string& line : text) {
      source += line + "\r\n";
    }
    statements_of(source);
    std::vector<std::string> expected = text;
    if (conversion.wrap_width == 0) {
      for (std::string& line : expected) {
        line.resize(std::min<size_t>(line.size(), line_width));  // a line keeps 100
      }
    }
    std::vector<std::string> rebuilt = rebuilt_lines(text);
    // --wrap breaks a piece of N + 1 characters at its last blank, which goes: a blank at
    // the very end of a line goes with it, and nothing shows it.
    for (size_t i = 0; conversion.wrap_width != 0 && i < rebuilt.size() && i < expected.size();
         ++i) {
      if (rebuilt[i] + " " == expected[i]) {
        rebuilt[i] += " ";
      }
    }
    ASSERT_EQ(rebuilt, expected) << "seed " << seed;
  }
}

constexpr listing_dialect qbasic = listing_dialect::qbasic;
constexpr listing_dialect gwbasic = listing_dialect::gwbasic;

INSTANTIATE_TEST_SUITE_P(option_sets, statements_add_up,
                         testing::Values(conversion_options{false, false, true, 0, qbasic},
                                         conversion_options{false, false, true, 0, gwbasic},
                                         conversion_options{true, true, true, 0, qbasic},
                                         conversion_options{false, false, true, 20, qbasic},
                                         conversion_options{false, true, true, 78, gwbasic},
                                         conversion_options{true, false, true, 80, qbasic},
                                         conversion_options{false, false, true, 0, qbasic, true},
                                         conversion_options{false, false, true, 37, gwbasic,
                                                            true}));

}  // namespace
