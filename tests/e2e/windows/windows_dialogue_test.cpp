// basify.exe under Wine, the way a person uses it: in an 80 x 25 pseudo-terminal that
// Wine's console speaks to in escape sequences, read by libvterm.
//
// What Wine does differently from Windows, and the tests allow for:
// - Before the program's first paint, Wine's console paints its whole window blank (an
//   erase and a line end for each of the 25 rows, from wherever the terminal's cursor
//   stands); Windows paints nothing of its own.
// - Esc arrives as virtual key 0x1B with no character (Windows gives it character 27).
// - Wine's console gives light grey on black (attribute 7) as the cell under the cursor,
//   whatever the terminal's own colours; it paints 7 in the terminal's default colour, so
//   the frame and the dialogue show in the default colour, as on POSIX, and 15 as bright
//   white (SGR 97), which a light terminal does not show. On Windows the console's real
//   colours are read, and light colours on a light background are painted dark.
// - Wine's console drops the bell of a console write, and does not follow a change of
//   the terminal's size: its buffer and window stay 80 x 25 and no window event comes
//   (on Windows a new buffer size arrives as an input event, and basify repaints).
// - Wine's console leaves the terminal's signal keys on: Ctrl-C arrives as the terminal's
//   interrupt, which Wine turns into the console's Ctrl-C event; Ctrl-Z stops the whole
//   of Wine and Ctrl-\ ends it, where Windows hands both to the program as keys (26, 28)
//   that line input ignores.
// - Wine cannot cancel a write that waits on a full Unix pipe (or a read of a silent one)
//   handed to the program as standard output (input): CancelSynchronousIo finds nothing
//   to cancel, so a Ctrl-C then is seen only once the wait ends. On Windows the control
//   handler cancels the wait and the break ends the program at once; the unit tests show
//   it under Wine on a pipe of Wine's own (system_hooks_test).
// - Wine's console reads the keyboard only when standard input is the terminal, and
//   paints only when standard output or standard error is: `basify.exe < notes.txt`
//   cannot be typed at under Wine, as it can on Windows.
// - Wine's console takes the terminal (no echo, no line editing) only when the program
//   first reads its input, after the first screen is out. Keys typed before that go
//   through the terminal's line discipline: echoed by the terminal, and Enter turned into
//   LF (which basify takes as Enter). The tests type only once the terminal's echo is off.
#include <termios.h>

#include <string>

#include "basify_session.h"
#include "plain_listing.h"

namespace {

class wine_dialogue : public basify_test {
 protected:
  // The first prompt is shown and Wine's console has the terminal's echo off.
  testing::AssertionResult ready_for_keys() {
    testing::AssertionResult prompt = at_source_prompt();
    if (!prompt) {
      return prompt;
    }
    if (session().wait_until([this](const terminal_screen&) {
          return (session().modes_now().c_lflag & ECHO) == 0;
        })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "Wine's console never took the terminal";
  }
};

// A source that shows every rule of the listing: a pause block, a blank line, a long
// line cut to 100 bytes, a line of 93 characters that loses its quote, a CP437 byte, a
// quote, a lone CR and an LF that belongs to the line end, and a Ctrl-Z that ends it all.
std::string rich_source() {
  std::string text;
  for (int i = 1; i <= 30; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  text += "\r\n" + std::string(120, 'x') + "\r\n" + std::string(93, 'y') + "\r\n";
  text += "caf\x82 \"quoted\"\rnext\r\nlast\x1Aignored\r\n";
  return text;
}

// The POSIX basify of this build converts `source` in a folder of its own, as a person
// would: both names typed, then n.
std::string posix_listing(const std::string& source) {
  temp_folder folder;
  write_bytes(folder.path() / "notes.txt", source);
  session_options options;
  options.command = {BASIFY_PROGRAM};
  options.folder = folder.path();
  options.stderr_file = folder.path() / "stderr.txt";
  pty_session session(options);
  if (!session.wait_for_cursor(source_echo.column, source_echo.row)) {
    return "(the POSIX basify never asked for the source)";
  }
  session.send("notes.txt\r");
  if (!session.wait_for_cursor(listing_echo.column, listing_echo.row)) {
    return "(the POSIX basify never asked for the listing)";
  }
  session.send("notes.bas\r");
  if (!session.wait_for_cursor(question_key.column, question_key.row)) {
    return "(the POSIX basify never asked the question)";
  }
  session.send("n");
  session.wait_for_exit();
  return read_bytes(folder.path() / "notes.bas");
}

TEST_F(wine_dialogue, title_screen_with_the_frame_and_white_title_lines) {
  start();
  ASSERT_TRUE(ready_for_keys());
  EXPECT_EQ(screen().glyph(1, 1), frame_top_left);
  EXPECT_EQ(screen().glyph(80, 1), frame_top_right);
  EXPECT_EQ(screen().glyph(1, 24), frame_bottom_left);
  EXPECT_EQ(screen().glyph(80, 24), frame_bottom_right);
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(screen().glyph(column, 1), frame_horizontal) << "at (" << column << ", 1)";
    EXPECT_EQ(screen().glyph(column, 24), frame_horizontal) << "at (" << column << ", 24)";
  }
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(screen().glyph(1, row), frame_vertical) << "at (1, " << row << ")";
    EXPECT_EQ(screen().glyph(80, row), frame_vertical) << "at (80, " << row << ")";
  }
  EXPECT_EQ(screen().colour(1, 1), default_colour) << "light grey, in Wine's default colour";
  EXPECT_TRUE(title_kept());
  EXPECT_TRUE(shows(7, 9, source_prompt));
  EXPECT_TRUE(blank(1, 25, 80));
  EXPECT_EQ(screen().scrolled_rows(), 0) << "Wine's own repaint must not scroll";
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

TEST_F(wine_dialogue, a_conversion_gives_the_posix_listing_byte_for_byte) {
  const std::string source = rich_source();
  const std::string expected = posix_listing(source);
  ASSERT_TRUE(expected.starts_with(plain_header)) << expected;
  ASSERT_TRUE(expected.ends_with(plain_trailer)) << expected;
  put_file("notes.txt", source);
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("notes.txt", "notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("notes.bas"), expected);
  session().send("n");
  ASSERT_TRUE(ended_with(0));
  EXPECT_TRUE(shows(36, 9, "notes.txt "));
  EXPECT_TRUE(shows(38, 10, "notes.bas "));
  EXPECT_TRUE(cursor_at({1, 25})) << "handed back below the frame";
}

// The source name is typed in code page 437 (e acute is 130) and names the file whose
// Unicode name holds that character.
TEST_F(wine_dialogue, a_name_typed_with_an_accent_finds_its_file) {
  put_file("caf\xC3\xA9.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("caf\xC3\xA9.txt", "out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("out.bas"), plain_header + plain_statement("Hello") + plain_trailer);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// Esc erases what was typed, though Wine gives it no character.
TEST_F(wine_dialogue, esc_erases_the_typed_name) {
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(ready_for_keys());
  session().send("wrong name");
  ASSERT_TRUE(session().wait_for_cursor(46, 9));
  session().send("\x1b");
  ASSERT_TRUE(session().wait_for_cursor(36, 9)) << dump();
  EXPECT_TRUE(blank(36, 9, 10));
  session().send("notes.txt\r");
  ASSERT_TRUE(answer_listing("out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("out.bas"), plain_header + plain_statement("Hello") + plain_trailer);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// Typed before Wine's console has the terminal, the name reaches basify through the
// terminal's line discipline, its Enter as LF: it is still the name and Enter.
TEST_F(wine_dialogue, a_name_typed_ahead_of_the_first_prompt_is_taken) {
  put_file("notes.txt", "Hello\r\n");
  start();
  session().send("notes.txt\r");
  ASSERT_TRUE(answer_listing("out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("out.bas"), plain_header + plain_statement("Hello") + plain_trailer);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// basify.exe > piped.bas, Enter at the listing prompt: the listing goes to the file.
// Wine's console paints on the terminal of standard output or standard error and reads
// the keyboard only from standard input, so standard error stays on the terminal here,
// and the source is named.
TEST(wine_standard_output, the_listing_to_standard_output_as_a_file) {
  temp_folder folder;
  write_bytes(folder.path() / "notes.txt", "Hello\r\n");
  session_options options;
  options.command = basify_command();
  options.folder = folder.path();
  options.stdout_file = folder.path() / "piped.bas";
  pty_session session(options);
  ASSERT_TRUE(session.wait_for_cursor(source_echo.column, source_echo.row))
      << session.screen().dump();
  ASSERT_TRUE(session.wait_until(
      [&](const terminal_screen&) { return (session.modes_now().c_lflag & ECHO) == 0; }));
  session.send("notes.txt\r");
  ASSERT_TRUE(session.wait_for_cursor(listing_echo.column, listing_echo.row));
  session.send("\r");
  ASSERT_TRUE(session.wait_for_cursor(question_key.column, question_key.row))
      << session.screen().dump();
  session.send("n");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(describe(session.result()), describe(exit_result{true, 0, 0}));
  EXPECT_EQ(read_bytes(folder.path() / "piped.bas"),
            plain_header + plain_statement("Hello") + plain_trailer);
}

// Enter at the listing prompt with standard output the console: the listing shows at the
// cursor as console output, every byte its glyph; an escape sequence in the text drives
// nothing.
TEST_F(wine_dialogue, a_listing_on_the_console_shows_glyphs_not_escape_sequences) {
  put_file("escapes.txt", std::string("\x1b[2J\x1b[31mred\r\n\x01\xb0\xc9\r\n", 19));
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("escapes.txt", ""));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(1, 11, "VIEW PRINT 1 TO 25"));
  EXPECT_TRUE(shows(1, 13, utf8(U"PRINT \"\u2190[2J\u2190[31mred\" ")));
  EXPECT_TRUE(shows(1, 14, utf8(U"PRINT \"\u263a\u2591\u2554\" ")));
  EXPECT_TRUE(shows(1, 18, "END "));
  EXPECT_EQ(screen().colour(1, 13), default_colour) << "light grey, in Wine's default colour";
  EXPECT_TRUE(title_kept());
  EXPECT_EQ(screen().scrolled_rows(), 0);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// A listing named CON is the console device: it goes through the console's character
// output too, every byte its glyph, and no file of that name is made.
TEST_F(wine_dialogue, a_listing_named_con_shows_on_the_console) {
  put_file("escapes.txt", std::string("\x1b[2J\x1b[31mred\r\n", 14));
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("escapes.txt", "CON"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(1, 11, "VIEW PRINT 1 TO 25"));
  EXPECT_TRUE(shows(1, 13, utf8(U"PRINT \"\u2190[2J\u2190[31mred\" ")));
  EXPECT_TRUE(shows(1, 17, "END "));
  EXPECT_TRUE(title_kept());
  EXPECT_FALSE(has_file("CON"));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// NUL is a device too, but not the console: the listing goes to it, and is gone.
TEST_F(wine_dialogue, a_listing_named_nul_is_thrown_away) {
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("notes.txt", "NUL"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(blank(2, 11, 78));
  EXPECT_TRUE(blank(2, 13, 78));
  EXPECT_FALSE(has_file("NUL"));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

TEST_F(wine_dialogue, file_not_found_then_q_ends_with_status_1) {
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("missing.txt", "out.bas"));
  ASSERT_TRUE(at_not_found());
  session().send("q");
  ASSERT_TRUE(ended_with(1));
  EXPECT_TRUE(shows(7, 12, not_found_text));
  EXPECT_TRUE(cursor_at({1, 25})) << "handed back below the frame";
  EXPECT_FALSE(has_file("out.bas"));
}

// Ctrl-C reaches the console's control handler: "^C" at the cursor, status 255.
TEST_F(wine_dialogue, ctrl_c_ends_with_caret_c_and_status_255) {
  start();
  ASSERT_TRUE(ready_for_keys());
  session().send("abc");
  ASSERT_TRUE(session().wait_for_cursor(39, 9));
  session().send(key_interrupt);
  ASSERT_TRUE(ended_with(255));
  EXPECT_TRUE(shows(36, 9, "abc^C"));
  EXPECT_TRUE(cursor_at({1, 10}));
  EXPECT_EQ(screen().row_text(10).find("Runtime error"), std::string::npos);
}

// The system's own "path not found" (3) for the listing, reported at the cursor.
TEST_F(wine_dialogue, a_listing_in_a_missing_folder_is_runtime_error_003) {
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(ready_for_keys());
  ASSERT_TRUE(answer_names("notes.txt", "no such folder\\notes.bas"));
  ASSERT_TRUE(ended_with(3));
  EXPECT_TRUE(is_error_report(screen().row_text(11), 3)) << dump();
  EXPECT_TRUE(shows(1, 11, "Runtime error 003 at 02B9:002C."));
  EXPECT_TRUE(title_kept());
}

}  // namespace
