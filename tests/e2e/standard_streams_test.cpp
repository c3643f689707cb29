// Empty names: the source read from standard input, the listing written to standard
// output, whether those are files, pipes or the terminal itself.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "basify_session.h"
#include "plain_listing.h"
#include "pseudo_terminal.h"

namespace {

using namespace std::string_literals;
using standard_streams = basify_test;

const std::string empty_listing = plain_header + plain_trailer;

// Nothing of a listing that went elsewhere shows below the prompts.
testing::AssertionResult nothing_below_the_prompts(const basify_test& test) {
  for (int row = 11; row <= 23; ++row) {
    if (row == 12) {
      continue;
    }
    testing::AssertionResult empty = test.blank(2, row, 78);
    if (!empty) {
      return empty;
    }
  }
  return testing::AssertionSuccess();
}

std::string read_all(int fd) {
  std::string out;
  std::array<char, 4096> buffer{};
  ssize_t n = 0;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  return out;
}

// basify < notes.txt > notes.bas, Enter at both prompts.
TEST_F(standard_streams, file_in_and_file_out_with_empty_names) {
  put_file("notes.txt", "Hello\r\n");
  session_options options;
  options.stdin_file = work() / "notes.txt";
  options.stdout_file = work() / "notes.bas";
  start(options);
  ASSERT_TRUE(answer_names("", ""));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(nothing_below_the_prompts(*this));
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  EXPECT_EQ(file("notes.bas"), hello_listing);
}

TEST_F(standard_streams, pipe_in_and_pipe_out_with_empty_names) {
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  ASSERT_EQ(pipe(in.data()), 0);
  ASSERT_EQ(pipe(out.data()), 0);
  ASSERT_EQ(write(in[1], "Hello\r\n", 7), 7);
  close(in[1]);
  session_options options;
  options.stdin_fd = in[0];
  options.stdout_fd = out[1];
  start(options);
  ASSERT_TRUE(answer_names("", ""));
  ASSERT_TRUE(at_question());
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  EXPECT_EQ(read_all(out[0]), hello_listing);
  close(out[0]);
  EXPECT_TRUE(nothing_below_the_prompts(*this));
}

TEST_F(standard_streams, empty_input_from_dev_null) {
  session_options options;
  options.stdin_file = "/dev/null";
  start(options);
  ASSERT_TRUE(answer_names("", "out.bas"));
  ASSERT_TRUE(at_question());
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  EXPECT_EQ(file("out.bas"), empty_listing);
}

// One stream redirected, the other named: each name goes its own way.
TEST_F(standard_streams, named_source_with_the_listing_to_standard_output) {
  put_file("notes.txt", "Hello\r\n");
  session_options options;
  options.stdout_file = work() / "piped.bas";
  start(options);
  ASSERT_TRUE(answer_names("notes.txt", ""));
  ASSERT_TRUE(at_question());
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  EXPECT_EQ(file("piped.bas"), hello_listing);
}

// Standard input stays open after a conversion: a second one reads what is left, which
// is nothing.
TEST_F(standard_streams, standard_input_twice) {
  put_file("notes.txt", "Hello\r\n");
  session_options options;
  options.stdin_file = work() / "notes.txt";
  start(options);
  ASSERT_TRUE(answer_names("", "first.bas"));
  ASSERT_TRUE(at_question());
  session().send("y");
  ASSERT_TRUE(answer_names("", "second.bas"));
  ASSERT_TRUE(at_question());
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  EXPECT_EQ(file("first.bas"), hello_listing);
  EXPECT_EQ(file("second.bas"), empty_listing);
}

// The report goes to standard output, so with output redirected it lands there and not
// on the screen.
TEST_F(standard_streams, the_error_report_follows_standard_output) {
  put_file("notes.txt", "Hello\r\n");
  session_options options;
  options.stdout_file = work() / "report.txt";
  start(options);
  ASSERT_TRUE(answer_names("notes.txt", "nofolder/out.bas"));
  ASSERT_TRUE(ended_with(3));
  const std::string report = file("report.txt");
  ASSERT_GE(report.size(), 2U);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  EXPECT_TRUE(is_error_report(report.substr(0, report.size() - 2), 3));
  EXPECT_TRUE(blank(2, 11, 78));
}

// The names that open the console's own terminal while standard output is that terminal.
// "<pts>" stands for the terminal's own /dev/pts/N, known once the session has started.
struct console_name_case {
  const char* label;
  std::string name;
};

void PrintTo(const console_name_case& c, std::ostream* out) {
  *out << c.label;
}

class listing_on_the_console : public basify_test,
                               public testing::WithParamInterface<console_name_case> {};

// A listing shown on the terminal goes through the console, by whatever name it opens the
// terminal: escape sequences and control bytes of the text show as their CP437 glyphs and
// change nothing on the terminal; codes 7, 8, 10 and 13 act as they do on the console.
TEST_P(listing_on_the_console, shows_glyphs_not_escape_sequences) {
  put_file("escapes.txt",
           "\x1b[2J\x1b[H\x1b"
           "c\x1b[31m\x1b[?1049h\x9b\r\n"
           "\x01\x7f\xb0\xe1\x09\xc3\xa9\r\n"
           "a\x00"
           "b\xff"
           "c\r\n"
           "\x1b]0;pwned\x07\x1b[2J\r\n"s);
  start();
  std::string name = GetParam().name;
  if (name == "<pts>") {
    name = session().terminal_name();
  }
  ASSERT_TRUE(answer_names("escapes.txt", name));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(1, 11, "VIEW PRINT 1 TO 25"));
  EXPECT_TRUE(shows(1, 12, "CLS   "));
  EXPECT_TRUE(
      shows(1, 13, utf8(U"PRINT \"\u2190[2J\u2190[H\u2190c\u2190[31m\u2190[?1049h\u00a2\" ")));
  EXPECT_TRUE(shows(1, 14, utf8(U"PRINT \"\u263a\u2302\u2591\u00df\u25cb\u251c\u2310\" ")));
  EXPECT_TRUE(shows(1, 15, "PRINT \"a b c\" "));
  EXPECT_TRUE(shows(1, 16, utf8(U"PRINT \"\u2190]0;pwned\u2190[2J\" ")));
  EXPECT_TRUE(shows(1, 17, "PRINT "));
  EXPECT_TRUE(shows(1, 18, "PRINT \"press any key to end...\" "));
  EXPECT_TRUE(shows(1, 19, "Z$ = INPUT$(1) "));
  EXPECT_TRUE(shows(1, 20, "END "));
  for (int column = 1; column <= 32; ++column) {
    if (screen().glyph(column, 13) != U' ') {
      EXPECT_EQ(screen().colour(column, 13), 7) << "at (" << column << ", 13)";
    }
  }
  EXPECT_EQ(screen().glyph(1, 1), frame_top_left);
  EXPECT_EQ(screen().glyph(80, 13), frame_vertical);
  EXPECT_EQ(screen().glyph(80, 24), frame_bottom_right);
  EXPECT_TRUE(title_kept());
  EXPECT_EQ(screen().scrolled_rows(), 0);
  EXPECT_EQ(screen().bells(), 1);
  EXPECT_FALSE(screen().alternate_screen_used());
  // basify's own question about the background, and its cursor colour on the PC's black
  // (this terminal names no background), are the only OSC strings that it sends.
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  std::string sent = session().transcript();
  for (const std::string own : {"\x1b]11;?\x1b\\", "\x1b]12;rgb:80/80/80\x1b\\", "\x1b]112\a"}) {
    ASSERT_NE(sent.find(own), std::string::npos) << testing::PrintToString(own);
    sent.erase(sent.find(own), own.size());
  }
  EXPECT_EQ(sent.find("\x1b]"), std::string::npos) << "a title was set";
  EXPECT_TRUE(cursor_at(handed_back));
}

INSTANTIATE_TEST_SUITE_P(names, listing_on_the_console,
                         testing::Values(console_name_case{"empty_name", ""},
                                         console_name_case{"dev_tty", "/dev/tty"},
                                         console_name_case{"dev_stdout", "/dev/stdout"},
                                         console_name_case{"dev_fd_1", "/dev/fd/1"},
                                         console_name_case{"its_dev_pts", "<pts>"}),
                         [](const testing::TestParamInfo<console_name_case>& info) {
                           return std::string(info.param.label);
                         });

// Any other terminal is the user's device: it gets the listing's bytes as they are.
TEST_F(standard_streams, a_listing_to_another_terminal_gets_the_bytes_as_they_are) {
  const std::string text = "a\x1b]0;x\x07\x1b[2J\x01\r\n"s;
  put_file("escapes.txt", text);
  const pseudo_terminal pair = open_pseudo_terminal(80, 25);
  const int master = pair.master;
  const int slave = pair.slave;
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  const std::string other = pair.slave_name;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  start();
  ASSERT_TRUE(answer_names("escapes.txt", other));
  ASSERT_TRUE(at_question());
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string got;
  std::array<char, 4096> buffer{};
  ssize_t n = 0;
  while ((n = read(master, buffer.data(), buffer.size())) > 0) {
    got.append(buffer.data(), static_cast<size_t>(n));
  }
  close(master);
  close(slave);
  EXPECT_EQ(got, plain_header + plain_statement("a\x1b]0;x\x07\x1b[2J\x01") + plain_trailer);
  EXPECT_TRUE(nothing_below_the_prompts(*this));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// The bell is the one control code of a text that reaches the terminal: every code 7 is
// one BEL, none dropped, in order with the glyphs around it.
TEST_F(standard_streams, every_bell_in_the_text_rings_the_terminal) {
  const std::string bells(40, '\a');
  put_file("bell.txt", "x" + bells + "y\r\n\a\r\n");
  start();
  ASSERT_TRUE(answer_names("bell.txt", ""));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(1, 13, "PRINT \"xy\" "));
  EXPECT_TRUE(shows(1, 14, "PRINT \"\" "));
  EXPECT_EQ(screen().bells(), 41);
  EXPECT_NE(session().transcript().find("x" + bells + "y"), std::string::npos);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// A listing longer than the screen scrolls it like any output: 32 lines written from row
// 11 scroll the screen up 18 rows. Rows 1 to 7 show lines 9 to 15 over what was left of
// frame rows 19 to 25, the rows below them the rest of the listing; row 25 is empty.
TEST_F(standard_streams, a_long_listing_on_the_terminal_scrolls_the_screen) {
  std::string source;
  for (int i = 1; i <= 22; ++i) {
    source += "line " + std::to_string(i) + "\r\n";
  }
  put_file("pages.txt", source);
  std::vector<std::string> lines = {"VIEW PRINT 1 TO 25", "CLS"};
  for (int i = 1; i <= 21; ++i) {
    lines.push_back("PRINT \"line " + std::to_string(i) + "\"");
  }
  for (const char* line : {"PRINT", "PRINT \"press any key to continue...", "Z$ = INPUT$(1)",
                           "PRINT", "PRINT \"line 22\"", "PRINT",
                           "PRINT \"press any key to end...\"", "Z$ = INPUT$(1)", "END"}) {
    lines.emplace_back(line);
  }
  ASSERT_EQ(lines.size(), 32U);
  start();
  ASSERT_TRUE(answer_names("pages.txt", ""));
  ASSERT_TRUE(at_question());
  for (int row = 1; row <= 24; ++row) {
    const std::string& line = lines[static_cast<size_t>(row + 7)];
    std::u32string expected(line.begin(), line.end());
    const char32_t fill = row == 6 ? frame_horizontal : U' ';
    expected.resize(80, fill);
    if (row <= 5) {
      expected[79] = frame_vertical;
    } else if (row == 6) {
      expected[79] = frame_bottom_right;
    }
    if (row == 12) {
      expected.replace(6, question_text.size(),
                       std::u32string(question_text.begin(), question_text.end()));
    }
    EXPECT_TRUE(shows(1, row, utf8(expected)));
  }
  EXPECT_TRUE(blank(1, 25, 80));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

}  // namespace
