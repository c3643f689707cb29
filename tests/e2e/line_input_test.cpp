// Typing a name on a real terminal: the keys as terminals send them, the editing keys,
// the echo, characters beyond ASCII.
#include <clocale>
#include <string>
#include <vector>

#include "basify_session.h"

namespace {

using line_input = basify_test;
using namespace std::string_literals;

struct typing_case {
  const char* label;
  std::string keys;  // all of them reach the program in one write
};

void PrintTo(const typing_case& c, std::ostream* out) {
  *out << c.label;
}

class typing : public basify_test, public testing::WithParamInterface<typing_case> {};

// Every way of typing ends with the name "ab.txt": the echo shows it and nothing else,
// and the source of that name is converted.
TEST_P(typing, gives_the_name_its_echo_shows) {
  put_file("ab.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names(GetParam().keys, "out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(36, 9, "ab.txt"));
  EXPECT_TRUE(blank(42, 9, 38));
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

INSTANTIATE_TEST_SUITE_P(
    keys, typing,
    testing::Values(typing_case{"plain", "ab.txt"},
                    typing_case{"delete_key",
                                "ax\x7f"
                                "b.txt"},
                    typing_case{"backspace_key", "ax\bb.txt"}, typing_case{"ctrl_s", "abx\x13.txt"},
                    typing_case{"ctrl_a",
                                "zzz\x01"
                                "ab.txt"},
                    typing_case{"cursor_keys", "a\x1b[Db\x1b[C.t\x1b[A\x1b[Bx\x1bOAt"},
                    typing_case{"function_keys", "a\x1bOPb\x1b[15~.txt\x1b[24~"},
                    typing_case{"modifier_forms", "a\x1b[1;5Cb\x1b[15;2~.txt\x1b[1;3P"},
                    typing_case{"linux_console_and_rxvt_forms", "a\x1b[[Ab\x1b[7~.txt\x1b[11~"},
                    typing_case{"home_end_insert_delete_pages",
                                "a\x1b[Hb\x1b[F.\x1b[2~t\x1b[3~x\x1b[5~\x1b[6~t"},
                    typing_case{"unknown_sequences", "a\x1b[999zb\x1b[?1;2c.txt"},
                    typing_case{"alt_and_a_key", "a\x1bxb.txt"},
                    typing_case{"other_control_keys", "a\x1a\x02\x1c\tb\x05.txt"},
                    typing_case{"character_outside_cp437",
                                "a\xe2\x82\xac"
                                "b.txt"},
                    // What a terminal sends unasked, in the middle of the name.
                    typing_case{"unasked_control_strings",
                                "a\x1bP1$r0m\x1b\\\x1b]52;c;"s + std::string(300, 'Q') +
                                    "\a\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\b.txt"},
                    typing_case{
                        "unasked_mouse_reports",
                        "a\x1b[M !!\x1b[M#!!\x1b[<0;10;20M\x1b[<0;10;20m\x1b[32;10;20Mb.txt"}),
    [](const testing::TestParamInfo<typing_case>& info) { return std::string(info.param.label); });

// Enter as CR LF (telnet, a serial terminal, pasted DOS lines) is one Enter: both names
// typed in one go with CR LF after each reach their prompts.
TEST_F(line_input, cr_lf_is_one_enter) {
  put_file("ab.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(at_source_prompt());
  session().send("ab.txt\r\nout.bas\r\n");
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(36, 9, "ab.txt "));
  EXPECT_TRUE(shows(38, 10, "out.bas "));
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// A lone Esc is a key of its own once no further byte follows: it erases the whole input.
TEST_F(line_input, escape_alone_erases_everything_typed) {
  put_file("ab.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(at_source_prompt());
  session().send("zz");
  ASSERT_TRUE(session().wait_for_cursor(38, 9)) << dump();
  session().send("\x1b");
  ASSERT_TRUE(session().wait_until([](const terminal_screen& s) {
    return s.cursor() == source_echo && s.text(36, 9, 2) == "  ";
  })) << dump();
  session().send("ab.txt\r");
  ASSERT_TRUE(answer_listing("out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// Ctrl-D copies the next character of the previous input line, Ctrl-F all the rest.
TEST_F(line_input, copies_from_the_previous_line) {
  put_file("ab.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names("ab.txt", "\x04\x04.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(38, 10, "ab.bas "));
  EXPECT_EQ(file("ab.bas"), hello_listing);
  session().send("y");
  ASSERT_TRUE(answer_names("\x04\x04.txt", "xy\x06"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(36, 9, "ab.txt "));
  EXPECT_TRUE(shows(38, 10, "xy.txt "));
  EXPECT_EQ(file("xy.txt"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// A name typed in UTF-8 shows as typed and finds the file of that name.
TEST_F(line_input, names_beyond_ascii) {
  put_file("caf\xc3\xa9.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names("caf\xc3\xa9.txt",
                           "\xc3\xbc"
                           "ber.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(36, 9, "caf\xc3\xa9.txt"));
  EXPECT_TRUE(shows(38, 10,
                    "\xc3\xbc"
                    "ber.bas"));
  EXPECT_EQ(file("\xc3\xbc"
                 "ber.bas"),
            hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// The house (U+2302) is character 127: typed, it is stored and echoed like any character,
// it reaches the file system as the glyph the echo shows, and it answers a question like
// any key. The DEL byte of the Backspace key still erases.
TEST_F(line_input, the_house_is_character_127) {
  const std::string house = "\u2302";
  put_file("a" + house + "b.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names("a" + house + "bx\x7f.txt", "out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(36, 9, "a" + house + "b.txt "));
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send(house);
  EXPECT_TRUE(ended_with(0));
}

struct refused_case {
  const char* label;
  const char* locale;  // LC_ALL for basify
  bool utf8;           // the terminal's bytes are UTF-8
  std::string keys;    // the name as typed, a character that cannot be taken in it
  std::string name;    // the name basify takes, and its echo
};

void PrintTo(const refused_case& c, std::ostream* out) {
  *out << c.label;
}

class refused_key : public basify_test, public testing::WithParamInterface<refused_case> {};

// A character that cannot be taken rings the bell once and is left out: the echo and the
// name are as if it had not been typed, and the file of that name is converted.
TEST_P(refused_key, rings_the_bell_once_and_leaves_the_name_unchanged) {
  const refused_case& c = GetParam();
  if (std::setlocale(LC_CTYPE, c.locale) == nullptr) {
    GTEST_SKIP() << "the locale " << c.locale << " is not installed (scripts/locales.sh makes it)";
  }
  std::setlocale(LC_CTYPE, "C");
  put_file(c.name, "Hello\r\n");
  session_options options;
  options.environment = {std::string("LC_ALL=") + c.locale};
  options.utf8 = c.utf8;
  start(options);
  ASSERT_TRUE(answer_names(c.keys, "out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(shows(36, 9, c.name + " "));
  EXPECT_EQ(screen().bells(), 1);
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

INSTANTIATE_TEST_SUITE_P(
    locales, refused_key,
    testing::Values(
        // a with tilde has no glyph in the code page.
        refused_case{"utf8_sao", "C.UTF-8", true, "S\xc3\xa3o.txt", "So.txt"},
        // A UTF-8 terminal's e acute under the C locale: one character, one bell.
        refused_case{"c_locale_cafe", "C", false, "caf\xc3\xa9.txt", "caf.txt"},
        // The currency sign of ISO-8859-1 has no glyph in the code page.
        refused_case{"iso_8859_1_currency_sign", "en_US.ISO-8859-1", false,
                     "a\xa4"
                     "b.txt",
                     "ab.txt"}),
    [](const testing::TestParamInfo<refused_case>& info) { return std::string(info.param.label); });

// At most 126 characters are taken; the echo of the rest never shows.
TEST_F(line_input, takes_at_most_126_characters) {
  start();
  ASSERT_TRUE(answer_source(std::string(126, 'a') + "bcde"));
  ASSERT_TRUE(at_listing_prompt());
  EXPECT_TRUE(shows(36, 9, std::string(45, 'a')));
  EXPECT_TRUE(shows(38, 10, std::string(42, 'a')));
  EXPECT_TRUE(shows(1, 11, "a "));
  session().send("\r");
  ASSERT_TRUE(at_not_found());
  session().send("q");
  EXPECT_TRUE(ended_with(1));
}

}  // namespace
