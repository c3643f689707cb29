// basify on the terminals its users have: 7-bit and 8-bit ones, light and dark
// backgrounds, terminals that answer its questions or answer nothing, one that cannot
// place the cursor; and where every ending leaves the cursor for the shell.
#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "basify_session.h"

namespace {

namespace fs = std::filesystem;
using terminals = basify_test;

constexpr std::string_view background_query = "\x1b]11;?\x1b\\";
constexpr std::string_view attributes_query = "\x1b[c";
constexpr std::string_view attributes_answer = "\x1b[?64;1;2;6;9;15;18;21;22c";
constexpr std::string_view white_answer = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view black_answer = "\x1b]11;rgb:0000/0000/0000\x1b\\";

bool all_7_bit(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool no_c1_control(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0;
  });
}

std::array<std::string, 4> title_rows(const terminal_screen& screen) {
  return {screen.text(2, 2, 78), screen.text(2, 3, 78), screen.text(2, 4, 78),
          screen.text(2, 5, 78)};
}

// ---- 7-bit and 8-bit terminals ---------------------------------------------------------

// Under the C locale every byte is below 0x80: the frame in DEC line drawing (shown single,
// as DEC has no double lines), the title lines exactly as on a UTF-8 terminal.
TEST_F(terminals, c_locale_title_screen_in_7_bit_bytes) {
  start();
  ASSERT_TRUE(at_source_prompt());
  const std::array<std::string, 4> utf8_title = title_rows(screen());
  session().send(key_interrupt);
  ASSERT_TRUE(ended_with(255));

  session_options options;
  options.environment = {"LC_ALL=C"};
  options.utf8 = false;
  start(options);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(all_7_bit(session().transcript()));
  EXPECT_EQ(title_rows(screen()), utf8_title);
  EXPECT_EQ(screen().glyph(1, 1), U'\u250C');
  EXPECT_EQ(screen().glyph(80, 1), U'\u2510');
  EXPECT_EQ(screen().glyph(1, 24), U'\u2514');
  EXPECT_EQ(screen().glyph(80, 24), U'\u2518');
  for (int column = 2; column <= 79; ++column) {
    EXPECT_EQ(screen().glyph(column, 1), U'\u2500') << column;
    EXPECT_EQ(screen().glyph(column, 24), U'\u2500') << column;
  }
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(screen().glyph(1, row), U'\u2502') << row;
    EXPECT_EQ(screen().glyph(80, row), U'\u2502') << row;
  }
  session().send("notes\r");
  ASSERT_TRUE(at_listing_prompt());
  EXPECT_TRUE(shows(36, 9, "notes"));
  session().send(key_interrupt);
  ASSERT_TRUE(ended_with(255));
  EXPECT_TRUE(all_7_bit(session().transcript()));
}

// Under an ISO-8859-1 locale e acute is typed as the byte 0xE9, echoed as that byte, and
// stands for the same character in the name, which reaches the file system in UTF-8.
TEST_F(terminals, iso_8859_1_locale_types_and_echoes_e_acute) {
  if (std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") == nullptr) {
    GTEST_SKIP() << "the locale en_US.ISO-8859-1 is not installed (scripts/locales.sh makes it)";
  }
  std::setlocale(LC_CTYPE, "C");
  put_file("caf\u00E9.txt", "Hello\r\n");
  session_options options;
  options.environment = {"LC_ALL=en_US.ISO-8859-1"};
  options.utf8 = false;
  start(options);
  ASSERT_TRUE(at_source_prompt());
  const size_t before_echo = session().transcript().size();
  session().send("caf\xE9");
  ASSERT_TRUE(session().wait_for_cursor(40, 9)) << dump();
  EXPECT_TRUE(session().transcript().substr(before_echo).ends_with("caf\xE9"));
  session().send(".txt\r");
  ASSERT_TRUE(answer_listing("out.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("out.bas").substr(0, 5), "VIEW ");
  EXPECT_TRUE(no_c1_control(session().transcript()));
  EXPECT_EQ(screen().glyph(1, 1), U'\u250C');  // the frame in DEC line drawing
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// ---- The background ----------------------------------------------------------------------

// The colours a screen should be in: the light palette (256 colours), the terminal's own
// (dark), or the PC's own on black (a terminal that told nothing of its background).
enum class colours : uint8_t { light, dark, pc };

const char* name_of(colours c) {
  return c == colours::light ? "light" : c == colours::dark ? "dark" : "pc";
}

struct background_case {
  const char* label;
  std::string answers;  // what the terminal sends back before the first screen; "": none
  std::vector<std::string> environment;
  colours first;     // the colours of the first screen
  std::string late;  // what the terminal sends once the first screen is out
  colours after;     // the colours after that
};

void PrintTo(const background_case& c, std::ostream* out) {
  *out << c.label;
}

class background : public basify_test, public testing::WithParamInterface<background_case> {
 protected:
  // basify with a terminal that answers only what the test sends.
  void start_unanswered(std::vector<std::string> environment = {}) {
    session_options options;
    options.emulator_answers = false;
    options.environment = std::move(environment);
    start(options);
  }
  testing::AssertionResult asked() {
    const bool seen = session().wait_until([this](const terminal_screen&) {
      const std::string& sent = session().transcript();
      const size_t query = sent.find(background_query);
      return query != std::string::npos && sent.find(attributes_query, query) != std::string::npos;
    });
    if (!seen) {
      return testing::AssertionFailure() << "the terminal was never asked";
    }
    return testing::AssertionSuccess();
  }
  // Waits until the whole screen shows the light colours.
  bool turns_light();
  // How many times the whole screen was erased (taken over): 1 for a first screen that
  // went out in its colours, 2 after a repaint on another background.
  size_t screens_erased() {
    const std::string& sent = session().transcript();
    size_t count = 0;
    for (size_t at = sent.find("\x1b[2J"); at != std::string::npos;
         at = sent.find("\x1b[2J", at + 1)) {
      ++count;
    }
    return count;
  }
};

// The title (15) and the prompt (7): black and dark grey from the 256 colours on a light
// background, the terminal's own white and light grey (SGR 97, 37) on a dark one, the
// same on black in the PC's colours, with the frame light grey and every cell on black.
testing::AssertionResult in_colours(const terminal_screen& s, colours wanted) {
  int first = 2;
  while (first < 80 && s.glyph(first, 2) == U' ') {
    ++first;
  }
  const int title = s.colour_index(first, 2);
  const int prompt = s.colour_index(7, 9);
  const int wanted_title = wanted == colours::light ? 16 : 15;
  const int wanted_prompt = wanted == colours::light ? 237 : 7;
  const int wanted_frame = wanted == colours::pc ? 7 : -1;
  const int wanted_background = wanted == colours::pc ? 0 : -1;
  if (title != wanted_title || prompt != wanted_prompt) {
    return testing::AssertionFailure()
           << name_of(wanted) << ": title colour " << title << ", prompt colour " << prompt
           << "; wanted " << wanted_title << " and " << wanted_prompt << "\n"
           << s.dump();
  }
  if (s.colour_index(1, 1) != wanted_frame) {
    return testing::AssertionFailure() << name_of(wanted) << ": frame colour "
                                       << s.colour_index(1, 1) << ", wanted " << wanted_frame;
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (s.background_index(column, row) != wanted_background) {
        return testing::AssertionFailure()
               << name_of(wanted) << ": background " << s.background_index(column, row) << " at ("
               << column << ", " << row << "), wanted " << wanted_background;
      }
    }
  }
  return testing::AssertionSuccess();
}

bool background::turns_light() {
  return session().wait_until(
      [](const terminal_screen& s) { return static_cast<bool>(in_colours(s, colours::light)); });
}

// The first screen waits for the answers (DA1 last), so it goes out once, in the colours
// they name; an answer after it repaints. The name typed then is what was typed.
TEST_P(background, colours_the_first_screen_and_repaints_for_a_late_answer) {
  const background_case& c = GetParam();
  put_file("notes.txt", "Hello\r\n");
  start_unanswered(c.environment);
  ASSERT_TRUE(asked());
  EXPECT_EQ(screens_erased(), 0U) << "painted before the answers";
  session().send(c.answers);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(in_colours(screen(), c.first));
  EXPECT_EQ(screens_erased(), 1U);
  if (!c.late.empty()) {
    session().send(c.late);
    ASSERT_TRUE(session().wait_until([&c](const terminal_screen& s) {
      return static_cast<bool>(in_colours(s, c.after));
    })) << in_colours(screen(), c.after);
  }
  session().send("notes.txt\r");
  ASSERT_TRUE(answer_listing("notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(in_colours(screen(), c.after));
  EXPECT_EQ(screen().colour_index(36, 9), c.after == colours::light ? 237 : 7);  // the echo
  EXPECT_TRUE(shows(36, 9, "notes.txt "));
  EXPECT_EQ(file("notes.bas").substr(0, 5), "VIEW ");
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

const std::string white_then_attributes =
    std::string(white_answer) + std::string(attributes_answer);

const background_case background_cases[] = {
    {"light", white_then_attributes, {}, colours::light, "", colours::light},
    {"light_in_two_digit_form",
     "\x1b]11;rgb:fd/f6/e3\a" + std::string(attributes_answer),
     {},
     colours::light,
     "",
     colours::light},
    {"dark",
     std::string(black_answer) + std::string(attributes_answer),
     {},
     colours::dark,
     "",
     colours::dark},
    {"the_answer_beats_colorfgbg",
     white_then_attributes,
     {"COLORFGBG=15;0"},
     colours::light,
     "",
     colours::light},
    // tmux 3.3a: DA1 and no OSC 11.
    {"attributes_alone", std::string(attributes_answer), {}, colours::pc, "", colours::pc},
    {"nothing", "", {}, colours::pc, "", colours::pc},
    {"nothing_and_colorfgbg_light",
     "",
     {"COLORFGBG=0;default;15"},
     colours::light,
     "",
     colours::light},
    {"nothing_and_colorfgbg_dark", "", {"COLORFGBG=15;0"}, colours::dark, "", colours::dark},
    {"attributes_and_colorfgbg_light",
     std::string(attributes_answer),
     {"COLORFGBG=0;7"},
     colours::light,
     "",
     colours::light},
    {"colorfgbg_default_is_no_answer",
     "",
     {"COLORFGBG=default;default"},
     colours::pc,
     "",
     colours::pc},
    // GNU screen: DA1 first, its outer terminal's OSC 11 after it.
    {"light_after_the_attributes_as_screen_answers",
     std::string(attributes_answer),
     {},
     colours::pc,
     std::string(white_answer),
     colours::light},
    {"dark_after_the_attributes",
     std::string(attributes_answer),
     {},
     colours::pc,
     std::string(black_answer),
     colours::dark},
    {"light_long_after_nothing", "", {}, colours::pc, std::string(white_answer), colours::light},
};

INSTANTIATE_TEST_SUITE_P(answers, background, testing::ValuesIn(background_cases),
                         [](const testing::TestParamInfo<background_case>& info) {
                           return std::string(info.param.label);
                         });

// A key typed before the answers come paints the screen at once; the key is kept, and
// the answers that follow it recolour the screen.
TEST_F(background, a_key_before_the_answers_paints_at_once_and_is_kept) {
  put_file("notes.txt", "Hello\r\n");
  start_unanswered();
  ASSERT_TRUE(asked());
  session().send("n");
  ASSERT_TRUE(session().wait_for_cursor(37, 9)) << dump();
  EXPECT_TRUE(shows(36, 9, "n"));
  session().send(white_then_attributes + "otes.txt");
  ASSERT_TRUE(session().wait_for_cursor(45, 9)) << dump();
  ASSERT_TRUE(turns_light()) << dump();
  EXPECT_TRUE(shows(36, 9, "notes.txt "));
  session().send("\r");
  ASSERT_TRUE(answer_listing("notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(has_file("notes.bas"));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// The answer comes in the middle of typed keys, split over two writes: the name is
// exactly what was typed, and the screen turns light.
TEST_F(background, in_the_middle_of_typed_keys) {
  put_file("notes.txt", "Hello\r\n");
  start_unanswered();
  ASSERT_TRUE(asked());
  session().send(std::string(attributes_answer));
  ASSERT_TRUE(at_source_prompt());
  const std::string answer(white_answer);
  session().send("no" + answer.substr(0, 9));
  session().send(answer.substr(9) + "tes.txt");
  ASSERT_TRUE(session().wait_for_cursor(45, 9)) << dump();
  EXPECT_TRUE(shows(36, 9, "notes.txt "));
  session().send("\r");
  ASSERT_TRUE(answer_listing("notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(in_colours(screen(), colours::light));
  EXPECT_TRUE(has_file("notes.bas"));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// The answer comes late, after the whole name was typed: the name stays what was typed,
// the screen turns light at once, and the next key is taken as usual.
TEST_F(background, late_after_a_typed_name) {
  put_file("notes.txt", "Hello\r\n");
  start_unanswered();
  ASSERT_TRUE(asked());
  session().send(std::string(attributes_answer));
  ASSERT_TRUE(at_source_prompt());
  session().send("notes.txt");
  ASSERT_TRUE(session().wait_for_cursor(45, 9)) << dump();
  EXPECT_TRUE(in_colours(screen(), colours::pc));
  session().send(std::string(white_answer));
  ASSERT_TRUE(turns_light()) << dump();
  EXPECT_TRUE(cursor_at({45, 9}));
  EXPECT_TRUE(shows(36, 9, "notes.txt "));
  session().send("\r");
  ASSERT_TRUE(answer_listing("notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_TRUE(has_file("notes.bas"));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// GNU screen (STY set) answers DA1 at once and passes the terminal's background answer on
// later: the first screen waits for that answer and goes out once, in its colours.
TEST_F(background, inside_gnu_screen_waits_for_the_answer_passed_on) {
  put_file("notes.txt", "Hello\r\n");
  start_unanswered({"STY=4242.pts-1.host", "TMUX="});
  ASSERT_TRUE(asked());
  session().send(std::string(attributes_answer));
  EXPECT_FALSE(session().wait_until([this](const terminal_screen&) { return screens_erased() > 0; },
                                    std::chrono::milliseconds(30)))
      << "painted before the background answer";
  session().send(std::string(white_answer));
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(in_colours(screen(), colours::light));
  EXPECT_EQ(screens_erased(), 1U);
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
}

// Inside GNU screen on the PC's black the cursor's colour goes to the terminal that screen
// runs in, in the DCS string screen hands on, and is put back there at the end.
TEST_F(background, inside_gnu_screen_the_cursor_colour_goes_to_the_outer_terminal) {
  session_options options;
  options.environment = {"STY=4242.pts-1.host", "TMUX="};
  start(options);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(in_colours(screen(), colours::pc));
  session().send(key_interrupt);
  ASSERT_TRUE(ended_with(255));
  const std::string& sent = session().transcript();
  EXPECT_NE(sent.find("\x1bP\x1b]12;rgb:80/80/80\a\x1b\\"), std::string::npos);
  EXPECT_NE(sent.find("\x1bP\x1b]112\a\x1b\\"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b]12;rgb:80/80/80\x1b\\"), std::string::npos);
}

// The emulator writes back the modes it read before basify took the terminal, after the
// questions went out (xfce4-terminal -e basify, now and then): the answers still come in
// and go unechoed, and the first screen goes out whole, in their colours, its line feeds
// moving straight down. The modes handed back at the end are the ones the emulator wrote.
TEST_F(background, survives_the_modes_written_back_under_the_first_paint) {
  put_file("notes.txt", "Hello\r\n");
  start_unanswered();
  ASSERT_TRUE(asked());
  session().write_back_modes();
  session().send(white_then_attributes);
  ASSERT_TRUE(at_source_prompt());
  EXPECT_TRUE(in_colours(screen(), colours::light));
  EXPECT_TRUE(shows(30, 3, "by the basify project"));
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(screen().glyph(1, row), frame_vertical) << "row " << row << "\n" << dump();
  }
  EXPECT_TRUE(blank(2, 6, 78));
  EXPECT_EQ(screens_erased(), 1U);
  session().send("notes.txt\r");
  ASSERT_TRUE(answer_listing("notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("notes.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// Whether the bytes hold an erase: ED, EL or ECH (CSI, digits, then J, K or X).
bool erases_in(std::string_view bytes) {
  for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
      ++end;
    }
    if (end < bytes.size() && std::string_view("JKX").find(bytes[end]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// GNU screen's terminfo entry has no `bce`: on the PC's black nothing is erased but the
// screen taken over, so that every blank is a space on black, also after a name is
// typed and erased with Esc. With `bce` (screen-256color-bce) the blanks are erased.
TEST_F(background, a_terminal_without_bce_gets_its_blanks_as_spaces) {
  for (const char* term : {"TERM=screen", "TERM=screen-256color-bce"}) {
    SCOPED_TRACE(term);
    const bool bce = std::string_view(term).ends_with("-bce");
    session_options options;
    options.environment = {term};
    start(options);
    ASSERT_TRUE(at_source_prompt());
    session().send("abcdefghijkl");
    ASSERT_TRUE(session().wait_for_cursor(48, 9)) << dump();
    session().send("\x1b");
    ASSERT_TRUE(session().wait_for_cursor(36, 9)) << dump();
    EXPECT_TRUE(in_colours(screen(), colours::pc));
    const std::string& sent = session().transcript();
    const std::string after_take_over = sent.substr(sent.find("\x1b[2J") + 4);
    EXPECT_EQ(erases_in(after_take_over), bce);
    session().send(key_interrupt);
    ASSERT_TRUE(ended_with(255));
  }
}

// The same write-back after the first screen went out (its 100 ms ran out first) and
// before the terminal answers: the answers, which the line discipline echoed, are read
// all the same, the screen is painted anew over their echo, and keys come one by one.
TEST_F(background, survives_the_modes_written_back_after_the_first_paint) {
  put_file("notes.txt", "Hello\r\n");
  start_unanswered();
  ASSERT_TRUE(asked());
  ASSERT_TRUE(at_source_prompt());
  session().write_back_modes();
  session().send(white_then_attributes);
  ASSERT_TRUE(turns_light()) << dump();
  ASSERT_TRUE(session().wait_until([](const terminal_screen& s) {
    return s.row_text(9).find('[') == std::string::npos;
  })) << "the echo stays\n"
      << dump();
  session().send("n");
  ASSERT_TRUE(session().wait_for_cursor(37, 9)) << "a key waits for Enter\n" << dump();
  session().send("otes.txt\r");
  ASSERT_TRUE(answer_listing("notes.bas"));
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("notes.bas"), hello_listing);
  EXPECT_TRUE(shows(30, 3, "by the basify project"));
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// ---- A terminal that cannot place the cursor -------------------------------------------

TEST_F(terminals, term_dumb_is_refused_on_standard_error_and_left_untouched) {
  session_options options;
  options.environment = {"TERM=dumb"};
  start(options);
  ASSERT_TRUE(session().wait_for_exit()) << dump();
  EXPECT_TRUE(session().result().exited && session().result().status == 1)
      << describe(session().result());
  EXPECT_EQ(take_standard_error(), "basify: this terminal (TERM=dumb) cannot show a full screen\n");
  EXPECT_EQ(session().transcript(), "");
  EXPECT_TRUE(same_modes(session().modes_before(), session().modes_now()))
      << mode_differences(session().modes_before(), session().modes_now());
}

// ---- Where each ending leaves the cursor -----------------------------------------------

struct ending_case {
  const char* label;
  std::function<testing::AssertionResult(basify_test&)> reach_and_end;
  int status;
  int at_cursor_row;  // 0: handed back below the screen; else the row below the ending's line
};

void PrintTo(const ending_case& c, std::ostream* out) {
  *out << c.label;
}

class ending_cursor_place : public basify_test,
                            public testing::WithParamInterface<std::tuple<ending_case, int>> {};

const ending_case ending_cases[] = {
    {"status_0_at_the_question",
     [](basify_test& t) {
       auto ready = t.answer_names("notes.txt", "notes.bas");
       ready = ready ? t.at_question() : ready;
       if (ready) {
         t.session().send("n");
       }
       return ready;
     },
     0, 0},
    {"status_1_at_file_not_found",
     [](basify_test& t) {
       auto ready = t.answer_names("missing.txt", "out.bas");
       ready = ready ? t.at_not_found() : ready;
       if (ready) {
         t.session().send("q");
       }
       return ready;
     },
     1, 0},
    {"sigterm_while_typing",
     [](basify_test& t) {
       auto ready = t.at_source_prompt();
       if (ready) {
         t.session().send("abc");
         if (!t.session().wait_for_cursor(39, 9)) {
           return testing::AssertionFailure() << "no echo";
         }
         t.session().signal(SIGTERM);
       }
       return ready;
     },
     128 + SIGTERM, 0},
    {"the_break",
     [](basify_test& t) {
       auto ready = t.answer_names("notes.txt", "notes.bas");
       ready = ready ? t.at_question() : ready;
       if (ready) {
         t.session().send(key_interrupt);
       }
       return ready;
     },
     255, 13},
    {"a_report", [](basify_test& t) { return t.answer_names("notes.txt", "nofolder/out.bas"); }, 3,
     12},
};

TEST_P(ending_cursor_place, leaves_the_shell_a_free_line) {
  const ending_case& c = std::get<0>(GetParam());
  const int rows = std::get<1>(GetParam());
  put_file("notes.txt", "Hello\r\n");
  session_options options;
  options.rows = rows;
  start(options);
  ASSERT_TRUE(c.reach_and_end(*this));
  ASSERT_TRUE(ended_with(c.status));
  if (c.at_cursor_row != 0) {
    // The break's ^C and the report keep their places and their own line ends.
    EXPECT_TRUE(cursor_at({1, c.at_cursor_row}));
    EXPECT_EQ(screen().scrolled_rows(), 0);
    if (c.status == 255) {
      EXPECT_TRUE(shows(question_key.column, question_key.row, "^C"));
    } else {
      EXPECT_TRUE(is_error_report(screen().row_text(11), c.status)) << dump();
    }
    return;
  }
  // Column 1 of row 25, below the frame; on 24 rows one line feed makes that row.
  EXPECT_TRUE(cursor_at({1, rows == 25 ? 25 : 24}));
  const int shift = rows == 25 ? 0 : 1;
  EXPECT_EQ(screen().scrolled_rows(), shift);
  EXPECT_EQ(screen().glyph(1, 24 - shift), frame_bottom_left);
  EXPECT_EQ(screen().glyph(80, 24 - shift), frame_bottom_right);
  EXPECT_TRUE(blank(1, rows, 80));
  EXPECT_TRUE(shows(7, 9 - shift, source_prompt));
}

INSTANTIATE_TEST_SUITE_P(endings, ending_cursor_place,
                         testing::Combine(testing::ValuesIn(ending_cases), testing::Values(25, 24)),
                         [](const testing::TestParamInfo<std::tuple<ending_case, int>>& info) {
                           return std::string(std::get<0>(info.param).label) + "_80x" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
