// The console model on its own: the PC console's rules for output, the cursor and the
// colour, read_key and read_typed_line from scripted keys, and the break (Ctrl-C) ending.
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console_screen_dump.h"
#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/runtime/runtime.h"
#include "queued_keys.h"

namespace {

using screen = decltype(console.cells);

std::pair<int, int> cursor() {
  return {console.column, console.row};
}

console_cell& cell(int column, int row) {
  return console.cells[row - 1][column - 1];
}

// The glyph bytes of a row as they are stored, cut at the last blank.
std::string raw_row(int row) {
  std::string bytes;
  for (const console_cell& c : console.cells[row - 1]) {
    bytes += static_cast<char>(c.glyph);
  }
  return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
}

// "" when the screen holds `expected`, else the first cell that differs.
std::string first_difference(const screen& expected) {
  for (int row = 1; row <= console_rows; ++row) {
    for (int column = 1; column <= console_columns; ++column) {
      const console_cell& want = expected[row - 1][column - 1];
      const console_cell& got = cell(column, row);
      if (want.glyph != got.glyph || want.colour != got.colour) {
        return "cell (" + std::to_string(column) + "," + std::to_string(row) + ") holds " +
               std::to_string(got.glyph) + "/" + std::to_string(got.colour) + ", expected " +
               std::to_string(want.glyph) + "/" + std::to_string(want.colour);
      }
    }
  }
  return "";
}

// Every cell different from its neighbours and from a blank, so that any stray change shows.
void fill_with_pattern() {
  for (int row = 1; row <= console_rows; ++row) {
    for (int column = 1; column <= console_columns; ++column) {
      cell(column, row) = {static_cast<uint8_t>('a' + (row * 7 + column) % 26), 5};
    }
  }
}

// Keys as a script: text for its characters, numbers for single keys.
using key_item = std::variant<std::string_view, int>;

std::vector<int> script(std::initializer_list<key_item> items) {
  std::vector<int> keys;
  for (const key_item& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      for (const char c : *text) {
        keys.push_back(static_cast<uint8_t>(c));
      }
    } else {
      keys.push_back(std::get<int>(item));
    }
  }
  return keys;
}

void queue_keys(const std::vector<int>& keys) {
  for (const int key : keys) {
    queue_key(key);
  }
}

std::string read_line_from(const std::vector<int>& keys) {
  queue_keys(keys);
  queue_key(key_enter);
  name_text line;
  read_typed_line(line);
  return std::string(text_view(line));
}

// A device for the tests: keys from a script, and the model written to standard error at
// every show when a death test needs to see the screen the ending left.
std::deque<int> device_keys;
int shows = 0;
int discards = 0;
bool report_to_stderr = false;
constexpr int break_then_key = -100;  // in a script: the break arrives, then the next key

void fake_show() {
  ++shows;
  if (!report_to_stderr) {
    return;
  }
  std::string report;
  for (int row = 1; row <= console_rows; ++row) {
    const std::string text = row_text(row);
    if (!text.empty()) {
      report += "row " + std::to_string(row) + ":|" + text + "|\n";
    }
  }
  report += "cursor " + std::to_string(console.column) + "," + std::to_string(console.row) + "\n";
  std::fputs(report.c_str(), stderr);
}

// An empty script is the user pressing Ctrl-C (the break) while the console waits.
int fake_wait_key() {
  if (device_keys.empty()) {
    raise_pending_break();
    return key_none;
  }
  const int key = device_keys.front();
  device_keys.pop_front();
  if (key == break_then_key) {
    raise_pending_break();
    return fake_wait_key();
  }
  return key;
}

void fake_discard_input() {
  ++discards;
  device_keys.clear();
  if (report_to_stderr) {
    std::fputs("discarded\n", stderr);
  }
}

constexpr console_device fake_device = {fake_show, fake_wait_key, fake_discard_input};

class console_operations : public testing::Test {
 protected:
  void SetUp() override {
    attach_queued_keys();
    console_reset();
    take_pending_break();
    device_keys.clear();
    shows = 0;
    discards = 0;
    report_to_stderr = false;
  }
  void TearDown() override { attach_queued_keys(); }

  static void attach_reporting_device(std::initializer_list<int> keys) {
    device_keys = keys;
    report_to_stderr = true;
    console_attach(&fake_device);
  }
};

// ---- Output ------------------------------------------------------------------------------

struct write_case {
  const char* name;
  int column;  // the cursor before
  int row;
  uint8_t code;
  int cell_column;  // where the glyph stands afterwards (after any scroll); 0: none written
  int cell_row;
  bool scrolls;
  int beeps;
  int end_column;
  int end_row;
};

constexpr auto write_cases = std::to_array<write_case>({
    {"letter", 5, 3, 'A', 5, 3, false, 0, 6, 3},
    {"beep", 5, 3, 7, 0, 0, false, 1, 5, 3},
    {"backspace erases nothing", 5, 3, 8, 0, 0, false, 0, 4, 3},
    {"backspace stops at column 1", 1, 3, 8, 0, 0, false, 0, 1, 3},
    {"line feed keeps the column", 5, 3, 10, 0, 0, false, 0, 5, 4},
    {"line feed on row 25 scrolls", 5, 25, 10, 0, 0, true, 0, 5, 25},
    {"carriage return", 5, 3, 13, 0, 0, false, 0, 1, 3},
    {"code 0 is stored", 5, 3, 0, 5, 3, false, 0, 6, 3},
    {"blank is stored", 5, 3, 32, 5, 3, false, 0, 6, 3},
    {"code 255 is stored", 5, 3, 255, 5, 3, false, 0, 6, 3},
    {"tab is not expanded", 5, 3, 9, 5, 3, false, 0, 6, 3},
    {"other control codes are glyphs", 5, 3, 27, 5, 3, false, 0, 6, 3},
    {"column 80 wraps", 80, 3, 'Z', 80, 3, false, 0, 1, 4},
    {"column 79 of row 25 does not scroll", 79, 25, 'Z', 79, 25, false, 0, 80, 25},
    {"column 80 of row 25 scrolls", 80, 25, 'Z', 80, 24, true, 0, 1, 25},
});

// The screen as it stands, scrolled when the case scrolls, with the case's glyph.
screen expected_after(const write_case& c, uint8_t current) {
  screen expected = console.cells;
  if (c.scrolls) {
    for (int row = 1; row < console_rows; ++row) {
      expected[row - 1] = expected[row];
    }
    expected[console_rows - 1].fill({' ', current});
  }
  if (c.cell_column != 0) {
    expected[c.cell_row - 1][c.cell_column - 1] = {c.code, current};
  }
  return expected;
}

TEST_F(console_operations, write_char_follows_the_pc_rules) {
  constexpr uint8_t current = 2;
  for (const write_case& c : write_cases) {
    SCOPED_TRACE(c.name);
    console_reset();
    fill_with_pattern();
    set_text_colour(current);
    move_cursor(static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row));
    const screen expected = expected_after(c, current);

    write_char(c.code);

    EXPECT_EQ(first_difference(expected), "");
    EXPECT_EQ(cursor(), std::pair(c.end_column, c.end_row));
    EXPECT_EQ(console.beeps, c.beeps);
  }
}

TEST_F(console_operations, write_text_runs_on_across_rows_and_acts_on_controls) {
  move_cursor(78, 2);
  write_text("abcd\r\nx\by\a");
  EXPECT_EQ(screen_dump(2, 4), std::string(77, ' ') + "abc\nd\ny");
  EXPECT_EQ(cursor(), std::pair(2, 4));
  EXPECT_EQ(console.beeps, 1);
}

TEST_F(console_operations, clear_screen_blanks_in_the_current_colour) {
  fill_with_pattern();
  move_cursor(40, 12);
  set_text_colour(9);
  clear_screen();
  screen expected{};
  for (auto& row : expected) {
    row.fill({' ', 9});
  }
  EXPECT_EQ(first_difference(expected), "");
  EXPECT_EQ(cursor(), std::pair(1, 1));
}

TEST_F(console_operations, move_cursor_off_the_screen_does_nothing) {
  const auto off_screen =
      std::to_array<std::pair<uint8_t, uint8_t>>({{0, 5}, {81, 5}, {5, 0}, {5, 26}, {255, 255}});
  move_cursor(7, 9);
  for (const auto& [column, row] : off_screen) {
    move_cursor(column, row);
    EXPECT_EQ(cursor(), std::pair(7, 9)) << int{column} << "," << int{row};
  }
  move_cursor(80, 25);
  EXPECT_EQ(cursor(), std::pair(80, 25));
}

TEST_F(console_operations, set_text_colour_leaves_written_cells_alone) {
  write_char('A');
  set_text_colour(15);
  write_char('B');
  EXPECT_EQ(cell(1, 1).colour, startup_colour);
  EXPECT_EQ(cell(2, 1).colour, 15);
  EXPECT_EQ(cell(3, 1).colour, startup_colour);  // a blank not yet written
}

TEST_F(console_operations, set_text_colour_keeps_the_foreground_bits_only) {
  set_text_colour(0x8E);
  EXPECT_EQ(console.colour, 14);
}

// ---- read_key -------------------------------------------------------------------------

TEST_F(console_operations, read_key_neither_echoes_nor_moves_the_cursor) {
  fill_with_pattern();
  move_cursor(10, 10);
  const screen before = console.cells;
  queue_key('q');
  EXPECT_EQ(read_key(), 'q');
  EXPECT_EQ(first_difference(before), "");
  EXPECT_EQ(cursor(), std::pair(10, 10));
}

TEST_F(console_operations, read_key_hands_out_an_extended_key_as_zero_then_its_scan_code) {
  queue_keys({extended_key(scan_f1), 'x', extended_key(scan_delete)});
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), scan_f1);  // held: 'x' is still queued
  EXPECT_EQ(read_key(), 'x');
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), scan_delete);
}

TEST_F(console_operations, read_key_waits_again_when_a_signal_woke_it_without_a_break) {
  queue_keys({key_none, 'k'});
  EXPECT_EQ(read_key(), 'k');
}

// ---- read_typed_line ------------------------------------------------------------------------

struct line_case {
  const char* name;
  std::vector<int> previous;  // the line typed before, when not empty
  std::vector<int> keys;      // Enter follows
  std::string expected;
};

const std::string hundred_thirty(130, 'a');

const auto line_cases = std::to_array<line_case>({
    {"plain", {}, script({"abc"}), "abc"},
    {"bytes above 127 are stored", {}, script({"\x80\xE9\xFF"}), "\x80\xE9\xFF"},
    {"backspace", {}, script({"abc", 8, "d"}), "abd"},
    {"ctrl-s", {}, script({"abc", 19, 19, "x"}), "ax"},
    {"backspace on an empty line", {}, script({8, 19, "a"}), "a"},
    {"escape", {}, script({"abc", 27, "xy"}), "xy"},
    {"ctrl-a", {}, script({"abc", 1}), ""},
    {"other controls and extended keys ignored",
     {},
     script({"a", 0, 2, 3, 9, 10, 12, 26, 31, extended_key(scan_f1), extended_key(scan_left),
             extended_key(scan_delete), "b"}),
     "ab"},
    {"at most 126 characters", {}, script({hundred_thirty}), std::string(126, 'a')},
    {"room again after an erase",
     {},
     script({hundred_thirty, 8, "bc"}),
     std::string(125, 'a') + "b"},
    {"ctrl-d copies the next character", script({"HELLO"}), script({4, 4, "x", 4}), "HExL"},
    {"ctrl-d past the previous line", script({"AB"}), script({"abc", 4}), "abc"},
    {"ctrl-f copies the rest", script({"HELLO"}), script({"J", 6}), "JELLO"},
    {"ctrl-f after erasing", script({"HELLO"}), script({"xyz", 8, 8, 6}), "xELLO"},
    {"ctrl-f with no previous line", {}, script({"a", 6}), "a"},
    {"ctrl-f stops at 126", script({std::string_view(hundred_thirty)}), script({"qq", 6}),
     "qq" + std::string(124, 'a')},
});

TEST_F(console_operations, read_line_edits_and_echoes) {
  for (const line_case& c : line_cases) {
    SCOPED_TRACE(c.name);
    console_reset();
    if (!c.previous.empty()) {
      read_line_from(c.previous);
    }
    clear_screen();
    move_cursor(1, 5);

    EXPECT_EQ(read_line_from(c.keys), c.expected);

    // The echo shows the line as it ended, from (1,5) on; Enter went to the next row.
    for (int row = 5; row <= 7; ++row) {
      const size_t from = static_cast<size_t>(row - 5) * console_columns;
      EXPECT_EQ(raw_row(row), from < c.expected.size() ? c.expected.substr(from, 80) : "");
    }
    EXPECT_EQ(cursor(), std::pair(1, 6 + static_cast<int>(c.expected.size()) / 80));
  }
}

TEST_F(console_operations, read_line_keeps_the_last_line_entered_for_ctrl_f) {
  read_line_from(script({"first"}));
  read_line_from(script({"second"}));
  EXPECT_EQ(read_line_from(script({6})), "second");
  read_line_from({});
  EXPECT_EQ(read_line_from(script({6})), "");
}

TEST_F(console_operations, read_line_echoes_in_the_current_colour) {
  set_text_colour(7);
  read_line_from(script({"ab"}));
  EXPECT_EQ(cell(1, 1).colour, 7);
  EXPECT_EQ(cell(2, 1).colour, 7);
}

TEST_F(console_operations, read_line_throws_a_held_scan_code_away) {
  queue_key(extended_key(scan_f1));
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_line_from(script({"ab"})), "ab");
  queue_key('z');
  EXPECT_EQ(read_key(), 'z');
}

TEST_F(console_operations, read_line_erases_over_the_wrap) {
  move_cursor(79, 10);
  queue_keys(script({"abc"}));
  for (int i = 0; i < 3; ++i) {
    queue_key(key_backspace);
  }
  queue_keys(script({"XY", key_enter}));
  name_text line;
  read_typed_line(line);
  // "abc" stood in (79,10), (80,10) and (1,11); each erase went back where its character was.
  EXPECT_EQ(text_view(line), "XY");
  EXPECT_EQ(screen_dump(10, 11), std::string(78, ' ') + "XY\n");
  EXPECT_EQ(cursor(), std::pair(1, 12));
}

TEST_F(console_operations, read_line_erases_where_the_scrolled_echo_stands_now) {
  move_cursor(1, 2);
  write_text("above");
  move_cursor(79, 25);
  queue_keys(script({"abc"}));
  queue_key(key_escape);
  // "ab" filled row 25 and scrolled the screen: the line now starts at (79,24).
  queue_keys(script({"Q", key_enter}));
  name_text line;
  read_typed_line(line);
  EXPECT_EQ(text_view(line), "Q");
  EXPECT_EQ(row_text(1), "above");  // the scroll is not undone
  EXPECT_EQ(row_text(24), std::string(78, ' ') + "Q");
  EXPECT_EQ(row_text(25), "");
  EXPECT_EQ(cursor(), std::pair(1, 25));
}

TEST_F(console_operations, enter_on_row_25_scrolls) {
  move_cursor(1, 25);
  read_line_from(script({"hi"}));
  EXPECT_EQ(row_text(24), "hi");
  EXPECT_EQ(row_text(25), "");
  EXPECT_EQ(cursor(), std::pair(1, 25));
}

// ---- The device -----------------------------------------------------------------------

TEST_F(console_operations, each_operation_shows_once) {
  console_attach(&fake_device);
  const auto operations = std::to_array<std::pair<const char*, void (*)()>>({
      {"clear_screen", [] { clear_screen(); }},
      {"move_cursor", [] { move_cursor(3, 3); }},
      {"set_text_colour", [] { set_text_colour(7); }},
      {"write_char", [] { write_char('a'); }},
      {"write_text", [] { write_text("a whole line\r\n"); }},
  });
  for (const auto& [name, operation] : operations) {
    shows = 0;
    operation();
    EXPECT_EQ(shows, 1) << name;
  }
  shows = 0;
  move_cursor(0, 3);
  EXPECT_EQ(shows, 0) << "a move off the screen";
}

// A key that cannot be taken rings the bell once, shown before the next key is waited
// for, and adds nothing: the name stays as it was; read_key waits on for a key it can
// return.
TEST_F(console_operations, a_refused_key_rings_the_bell_once_and_is_not_taken) {
  clear_screen();
  move_cursor(1, 5);
  const int beeps = console.beeps;
  EXPECT_EQ(read_line_from({'S', key_refused, 'o', key_refused, key_refused}), "So");
  EXPECT_EQ(console.beeps - beeps, 3);
  EXPECT_EQ(raw_row(5), "So");
  queue_keys({key_refused, 'y'});
  EXPECT_EQ(read_key(), 'y');
  EXPECT_EQ(console.beeps - beeps, 4);

  console_attach(&fake_device);
  device_keys = {'a', key_refused, key_enter};
  shows = 0;
  name_text line;
  read_typed_line(line);
  EXPECT_EQ(text_view(line), "a");
  EXPECT_EQ(shows, 3);  // the echo of a, the bell, the Enter
}

TEST_F(console_operations, line_input_shows_every_key) {
  console_attach(&fake_device);
  device_keys = {'a', key_backspace, 'b', key_enter};
  name_text line;
  read_typed_line(line);
  EXPECT_EQ(text_view(line), "b");
  EXPECT_EQ(shows, 4);
}

// ---- The break (Ctrl-C) --------------------------------------------------------------

using console_break_DeathTest = console_operations;

TEST_F(console_break_DeathTest, a_write_ends_with_caret_c_at_the_cursor) {
  EXPECT_EXIT(
      {
        attach_reporting_device({});
        move_cursor(1, 3);
        raise_pending_break();
        write_text("AB");
      },
      testing::ExitedWithCode(exit_break), "discarded\n.*row 3:\\|AB\\^C\\|\ncursor 1,4\n$");
}

TEST_F(console_break_DeathTest, a_wait_woken_by_the_break_ends_the_program) {
  EXPECT_EXIT(
      {
        attach_reporting_device({});
        move_cursor(10, 5);
        read_key();
      },
      testing::ExitedWithCode(exit_break), "row 5:\\|         \\^C\\|\ncursor 1,6\n$");
}

TEST_F(console_break_DeathTest, the_key_read_with_the_break_is_not_echoed) {
  EXPECT_EXIT(
      {
        attach_reporting_device({'a', 'b', break_then_key, 'x', 'y'});
        name_text line;
        read_typed_line(line);
      },
      testing::ExitedWithCode(exit_break), "discarded\n.*row 1:\\|ab\\^C\\|\ncursor 1,2\n$");
}

TEST_F(console_break_DeathTest, closing_the_console_turns_a_pending_break_into_the_break_ending) {
  EXPECT_EXIT(
      {
        attach_reporting_device({});
        write_text("bye");
        raise_pending_break();
        console_close();
      },
      testing::ExitedWithCode(exit_break), "row 1:\\|bye\\^C\\|\ncursor 1,2\n$");
}

TEST_F(console_break_DeathTest, an_empty_queue_still_sees_the_break) {
  EXPECT_EXIT(
      {
        raise_pending_break();
        read_key();
      },
      testing::ExitedWithCode(exit_break), "");
}

// A test that runs out of keys fails loudly instead of hanging.
TEST_F(console_break_DeathTest, an_empty_queue_is_a_fault_of_the_test) {
  EXPECT_DEATH(read_key(), "none queued");
}

// Without a device there is no keyboard: a key read is a fault, never a silent wait.
TEST_F(console_break_DeathTest, without_a_device_a_key_read_is_a_fault) {
  console_attach(nullptr);
  EXPECT_DEATH(read_key(), "no device attached");
}

TEST_F(console_operations, closing_with_no_break_writes_nothing) {
  write_text("bye");
  console_close();
  EXPECT_EQ(screen_dump(), "bye" + std::string(24, '\n'));
  EXPECT_EQ(cursor(), std::pair(4, 1));
}

}  // namespace
