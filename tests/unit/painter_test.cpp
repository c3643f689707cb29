// The painter: what it writes, read by a real terminal emulator, must show the console
// model cell for cell, with the cursor at the model's cursor, at the fewest bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "platform/terminal/painter.h"
#include "terminal_model_dump.h"
#include "terminal_screen.h"

namespace {

// The title screen, drawn through the console's own operations.
void draw_title_screen() {
  console_reset();
  clear_screen();
  move_cursor(1, 1);
  write_char(201);
  for (int i = 0; i < 78; ++i) {
    write_char(205);
  }
  write_char(187);
  for (uint8_t row = 2; row <= 23; ++row) {
    move_cursor(1, row);
    write_char(186);
    move_cursor(80, row);
    write_char(186);
  }
  move_cursor(1, 24);
  write_char(200);
  for (int i = 0; i < 78; ++i) {
    write_char(205);
  }
  write_char(188);
  set_text_colour(15);
  const std::string_view lines[] = {"BASIFY text to BASIC 1.0 xx", "by the basifier",
                                    "This program may be copied freely....", "Press Enter to go.."};
  for (uint8_t row = 2; row <= 5; ++row) {
    const std::string_view line = lines[row - 2];
    move_cursor(static_cast<uint8_t>((80 - line.size()) / 2 + 1), row);
    write_text(line);
  }
}

void write_prompt() {
  set_text_colour(7);
  move_cursor(7, 9);
  write_text("Input filename of text file: ");
}

// Both at once, as one paint shows them.
void draw_title_and_prompt() {
  draw_title_screen();
  write_prompt();
}

// A terminal of some size, the painter's idea of it, and the bytes of the last paint.
struct painted_terminal {
  terminal_screen screen;
  painted_screen painted;
  paint_buffer out;

  painted_terminal(int columns, int rows, terminal_size painted_size) : screen(columns, rows) {
    terminal_forget(painted, painted_size);
  }
  painted_terminal(int columns, int rows) : painted_terminal(columns, rows, {columns, rows}) {}

  // One console operation's show: paint, ring, send.
  std::string show(console_model& model = console) {
    clear_buffer(out);
    EXPECT_TRUE(terminal_paint(model, painted, out));
    EXPECT_TRUE(terminal_paint_bells(model.beeps, out));
    std::string bytes(out.bytes.data(), out.length);
    screen.feed(bytes);
    return bytes;
  }
};

// The model as a terminal that shows only `columns` x `rows` of it has it.
console_model clipped(const console_model& model, int columns, int rows) {
  console_model visible = model;
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      if (row > rows || column > columns) {
        visible.cells[row - 1][column - 1].glyph = ' ';
      }
    }
  }
  return visible;
}

// What differs between the terminal's screen and the model: the text, the colours, the
// cursor (clipped to the painted part), a scroll. Empty when the terminal shows the model.
std::string differences(const painted_terminal& t, const console_model& model) {
  const int columns = std::min(t.painted.size.columns, screen_columns);
  const int rows = std::min(t.painted.size.rows, screen_rows);
  const console_model visible = clipped(model, columns, rows);
  const int width = t.screen.columns();
  const int height = t.screen.rows();
  std::string found;
  if (t.screen.text_dump() != model_text_dump(visible, width, height)) {
    found +=
        "text:\n" + t.screen.text_dump() + "wanted:\n" + model_text_dump(visible, width, height);
  }
  if (t.screen.colour_dump() != model_colour_dump(visible, width, height)) {
    found += "colours:\n" + t.screen.colour_dump() + "wanted:\n" +
             model_colour_dump(visible, width, height);
  }
  const int cursor_column = std::min<int>(model.column, columns);
  const int cursor_row = std::min<int>(model.row, rows);
  const screen_position at = t.screen.cursor();
  if (at.column != cursor_column || at.row != cursor_row) {
    found += "cursor at " + std::to_string(at.column) + "," + std::to_string(at.row) + ", wanted " +
             std::to_string(cursor_column) + "," + std::to_string(cursor_row) + "\n";
  }
  if (t.screen.scrolled_rows() != 0) {
    found += "the terminal scrolled\n";
  }
  return found;
}

// Whatever a terminal showed before: text in colour, a cursor anywhere.
void scribble(terminal_screen& screen) {
  screen.feed("\x1b[31mold \x1b[1;44mtext\x1b[3;70Hhere\x1b[m\x1b[20;5Hand there");
}

// ---- The first paint ----------------------------------------------------------------

TEST(terminal_paint, first_paint_shows_the_title_screen) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  EXPECT_EQ(differences(t, console), "");
  EXPECT_EQ(t.screen.text_dump().substr(0, 12), "╔═══");
}

// The console starts from a cleared screen, so the terminal's old contents go.
TEST(terminal_paint, first_paint_erases_what_the_terminal_showed) {
  console_reset();
  clear_screen();
  painted_terminal t(80, 25);
  scribble(t.screen);
  t.show();
  EXPECT_EQ(differences(t, console), "");
}

// ---- What a change costs ------------------------------------------------------------

TEST(terminal_paint, an_unchanged_model_costs_nothing) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  EXPECT_EQ(t.show(), "");
}

TEST(terminal_paint, an_echoed_key_costs_its_glyph_bytes) {
  draw_title_screen();
  painted_terminal t(80, 25);
  t.show();
  write_prompt();
  t.show();
  write_char('a');
  EXPECT_EQ(t.show(), "a");
  write_char(0x82);
  EXPECT_EQ(t.show(), "\xc3\xa9");  // é
  write_char(0xC9);
  EXPECT_EQ(t.show(), "\xe2\x95\x94");  // ╔
  EXPECT_EQ(differences(t, console), "");
}

// Painted at once, as the program sends it, the first screen ends in the colour the
// cursor writes in: the echo of the first key needs no colour of its own.
TEST(terminal_paint, the_first_screen_ends_in_the_colour_of_the_cursor) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  EXPECT_EQ(differences(t, console), "");
  write_char('a');
  EXPECT_EQ(t.show(), "a");
  EXPECT_EQ(differences(t, console), "");
}

// Cells in the cursor's colour go last wherever they are, also when a repaint after a
// resize has every colour to paint.
TEST(terminal_paint, a_repaint_ends_in_the_colour_of_the_cursor) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  set_text_colour(4);
  move_cursor(10, 20);
  write_text("red");
  set_text_colour(7);
  write_text(" grey");
  move_cursor(5, 22);
  set_text_colour(15);
  t.show();
  terminal_forget(t.painted, {80, 25});
  scribble(t.screen);
  t.show();
  EXPECT_EQ(differences(t, console), "");
  write_char('w');
  EXPECT_EQ(t.show(), "w");
  EXPECT_EQ(differences(t, console), "");
}

TEST(terminal_paint, a_colour_goes_out_once_per_change) {
  draw_title_screen();
  painted_terminal t(80, 25);
  t.show();
  write_prompt();
  t.show();
  set_text_colour(15);
  write_text("Hello");
  EXPECT_EQ(t.show(), "\x1b[97mHello");
  set_text_colour(7);
  write_text("x");
  EXPECT_EQ(t.show(), "\x1b[37mx");
  write_text(" ");  // a blank needs no colour
  EXPECT_EQ(t.show(), " ");
}

TEST(terminal_paint, the_pc_palette_maps_to_sgr) {
  const int wanted[] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97, 39};
  for (uint8_t colour = 0; colour <= startup_colour; ++colour) {
    EXPECT_EQ(terminal_sgr(colour), wanted[colour]) << int{colour};
  }
}

struct move_case {
  uint8_t from_column, from_row, to_column, to_row;
  std::string_view bytes;
};

// The cheapest way from one cell to another on an empty screen.
TEST(terminal_paint, the_cursor_takes_the_cheapest_move) {
  const move_case cases[] = {
      {36, 9, 7, 10, "\x1b[10;7H"},  // absolute
      {7, 10, 1, 10, "\r"},         {1, 10, 5, 10, "\x1b[4C"}, {5, 10, 3, 10, "\b\b"},
      {30, 10, 2, 10, "\r\x1b[C"},  {3, 10, 3, 9, "\x1b[A"},   {3, 9, 1, 10, "\x1b[B\r"},
      {50, 12, 1, 1, "\x1b[H"},     {1, 1, 40, 1, "\x1b[39C"}, {40, 1, 40, 20, "\x1b[19B"},
  };
  for (const move_case& c : cases) {
    console_reset();
    move_cursor(c.from_column, c.from_row);
    painted_terminal t(80, 25);
    t.show();
    move_cursor(c.to_column, c.to_row);
    EXPECT_EQ(t.show(), c.bytes) << int{c.to_column} << "," << int{c.to_row};
    EXPECT_EQ(differences(t, console), "");
  }
}

// Skipping two unchanged letters costs less by sending them again than by a move.
TEST(terminal_paint, a_short_gap_is_painted_over) {
  console_reset();
  write_text("abcdef");
  painted_terminal t(80, 25);
  t.show();
  move_cursor(1, 1);
  write_text("X");
  move_cursor(4, 1);
  write_text("Y");
  EXPECT_EQ(t.show(), "\rXbcY");
  EXPECT_EQ(differences(t, console), "");
}

TEST(terminal_paint, a_blanked_row_end_is_erased) {
  console_reset();
  write_text("0123456789");
  painted_terminal t(80, 25);
  t.show();
  move_cursor(3, 1);
  for (int i = 0; i < 8; ++i) {
    write_char(0);
  }
  move_cursor(3, 1);
  EXPECT_EQ(t.show(), "\x1b[8D\x1b[K");
  EXPECT_EQ(differences(t, console), "");
}

// Every beep is one BEL: none dropped, however many there are.
TEST(terminal_paint, pending_beeps_ring_as_bells) {
  console_reset();
  painted_terminal t(80, 25);
  t.show();
  write_text(std::string(40, '\a'));
  EXPECT_EQ(t.show(), std::string(40, '\a'));
  EXPECT_EQ(t.screen.bells(), 40);
  EXPECT_EQ(console.beeps, 0);
}

// A buffer that fills up: the painter stops between two cells and says so, the buffer is
// sent, and the next paint goes on where it stopped, so that the terminal ends up showing
// the model with nothing lost or sent twice. Bells are counted off as they fit.
TEST(terminal_paint, a_full_buffer_is_sent_and_the_paint_goes_on) {
  draw_title_and_prompt();
  write_text("\a\a\a");
  console_model copy = console;
  painted_terminal whole(80, 25);
  const std::string at_once = whole.show(copy);
  painted_terminal t(80, 25);
  const std::string earlier(paint_capacity - 200, 'f');
  put(t.out, earlier);  // what an earlier paint left in the buffer
  std::string sent;
  int sends = 0;
  const auto send = [&] {
    sent += t.out.view().substr(sends == 0 ? earlier.size() : 0);
    clear_buffer(t.out);
    ++sends;
  };
  while (!terminal_paint(console, t.painted, t.out)) {
    send();
  }
  while (!terminal_paint_bells(console.beeps, t.out)) {
    send();
  }
  send();
  EXPECT_GE(sends, 2);
  EXPECT_EQ(sent, at_once);
  t.screen.feed(sent);
  EXPECT_EQ(differences(t, console), "");
  EXPECT_EQ(t.screen.bells(), 3);
}

TEST(terminal_paint, bells_that_do_not_fit_wait_for_the_next_buffer) {
  paint_buffer out;
  put(out, std::string(paint_capacity - 2, 'f'));
  int pending = 5;
  EXPECT_FALSE(terminal_paint_bells(pending, out));
  EXPECT_EQ(pending, 3);
  EXPECT_EQ(out.view().substr(paint_capacity - 2), "\a\a");
  clear_buffer(out);
  EXPECT_TRUE(terminal_paint_bells(pending, out));
  EXPECT_EQ(out.view(), "\a\a\a");
}

// ---- No byte of the model drives the terminal -----------------------------------------

TEST(terminal_paint, every_byte_shows_as_its_glyph) {
  console_model model;
  for (size_t byte = 0; byte < 256; ++byte) {
    model.cells[byte / 64 * 2][byte % 64] = {static_cast<uint8_t>(byte),
                                             static_cast<uint8_t>(byte % 17)};
  }
  model.column = 70;
  model.row = 20;
  painted_terminal t(80, 25);
  t.show(model);
  EXPECT_EQ(differences(t, model), "");
  EXPECT_EQ(t.screen.bells(), 0);
  EXPECT_EQ(t.screen.glyph(28, 1), U'\u2190');  // byte 27 is an arrow, not ESC
}

// The PC wraps and scrolls at once; the painter never lets the terminal do either.
TEST(terminal_paint, the_last_cell_never_scrolls) {
  console_model model;
  for (auto& row : model.cells) {
    row.fill({'#', 14});
  }
  model.cells[0][0].glyph = 'T';
  model.column = 80;
  model.row = 25;
  painted_terminal t(80, 25);
  t.show(model);
  EXPECT_EQ(differences(t, model), "");
  model.cells[24][79].glyph = 'E';
  t.show(model);
  EXPECT_EQ(differences(t, model), "");
  EXPECT_EQ(t.screen.glyph(1, 1), U'T');
}

// ---- Terminals of other sizes ---------------------------------------------------------

TEST(terminal_paint, a_small_terminal_shows_what_fits) {
  draw_title_and_prompt();
  painted_terminal t(40, 12);
  t.show();
  EXPECT_EQ(differences(t, console), "");
  EXPECT_EQ(t.screen.cursor().column, 36);
  move_cursor(70, 20);
  t.show();
  EXPECT_EQ(differences(t, console), "");
  EXPECT_EQ(t.screen.cursor().column, 40);
  EXPECT_EQ(t.screen.cursor().row, 12);
}

// A terminal painted as if it were 40 x 12 gets no cell and no cursor beyond that.
TEST(terminal_paint, nothing_is_painted_beyond_the_terminal_size) {
  draw_title_and_prompt();
  painted_terminal t(100, 30, {40, 12});
  t.show();
  move_cursor(80, 25);
  write_text("AB");
  t.show();
  EXPECT_EQ(differences(t, console), "");
  EXPECT_LE(t.screen.cursor().column, 40);
  EXPECT_LE(t.screen.cursor().row, 12);
}

TEST(terminal_paint, a_larger_terminal_shows_the_model_in_its_corner) {
  draw_title_and_prompt();
  painted_terminal t(120, 40);
  scribble(t.screen);
  t.show();
  EXPECT_EQ(differences(t, console), "");
}

TEST(terminal_paint, a_resize_repaints_everything_that_fits) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  t.screen.resize(40, 12);
  scribble(t.screen);
  terminal_forget(t.painted, {40, 12});
  t.show();
  EXPECT_EQ(differences(t, console), "");
  t.screen.resize(90, 30);
  terminal_forget(t.painted, {90, 30});
  t.show();
  EXPECT_EQ(differences(t, console), "");
}

// ---- Painting keeps up with any run of console operations -----------------------------

// A small fixed generator, so that a failure repeats.
struct generator {
  uint32_t state;
  int next(int below) {
    state = state * 1103515245U + 12345U;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(below));
  }
};

void random_operation(generator& g) {
  switch (g.next(10)) {
    case 0:
      move_cursor(static_cast<uint8_t>(g.next(82)), static_cast<uint8_t>(g.next(27)));
      break;
    case 1:
      set_text_colour(static_cast<uint8_t>(g.next(16)));
      break;
    case 2:
      if (g.next(20) == 0) {
        clear_screen();
      }
      break;
    case 3:
      write_char(8);
      write_char(0);
      break;
    default: {
      std::string text(static_cast<size_t>(g.next(90)), ' ');
      for (char& c : text) {
        c = static_cast<char>(g.next(6) == 0 ? g.next(256) : 'a' + g.next(26));
      }
      write_text(text);
    }
  }
}

class random_operations : public testing::TestWithParam<terminal_size> {};

TEST_P(random_operations, keep_the_terminal_showing_the_model) {
  const terminal_size size = GetParam();
  console_reset();
  painted_terminal t(size.columns, size.rows);
  generator g{static_cast<uint32_t>(size.columns * 1000 + size.rows)};
  for (int step = 0; step < 400; ++step) {
    random_operation(g);
    t.show();
    const std::string found = differences(t, console);
    ASSERT_EQ(found, "") << "after operation " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(sizes, random_operations,
                         testing::Values(terminal_size{80, 25}, terminal_size{40, 12},
                                         terminal_size{100, 30}, terminal_size{80, 24}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

// ---- Handing the terminal back -------------------------------------------------------

TEST(terminal_restore, leaves_the_cursor_at_the_console_cursor_with_modes_back) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  restore_buffer back;
  terminal_paint_restore(console, t.painted, hand_back_place::at_cursor, back);
  t.screen.feed(std::string(back.view()));
  EXPECT_EQ(t.screen.cursor().column, 36);
  EXPECT_EQ(t.screen.cursor().row, 9);
  // What follows (a report, "^C") lands there in the default colour, and wraps.
  t.screen.feed(std::string(50, 'w'));
  EXPECT_EQ(t.screen.glyph(36, 9), U'w');
  EXPECT_EQ(t.screen.sgr(36, 9), 39);
  EXPECT_EQ(t.screen.glyph(5, 10), U'w');      // 45 on row 9, 5 on row 10
  EXPECT_EQ(t.screen.glyph(1, 1), U'\u2554');  // the screen kept, not cleared
}

TEST(terminal_restore, clips_the_cursor_to_a_small_terminal) {
  console_reset();
  move_cursor(70, 20);
  painted_terminal t(40, 12);
  t.show();
  restore_buffer back;
  terminal_paint_restore(console, t.painted, hand_back_place::at_cursor, back);
  t.screen.feed(std::string(back.view()));
  EXPECT_EQ(t.screen.cursor().column, 40);
  EXPECT_EQ(t.screen.cursor().row, 12);
}

// Every other ending hands the terminal back at column 1 of the row below the last row
// that shows anything, with one line feed when that row is past the terminal's last.
struct hand_back_case {
  const char* label;
  int columns;
  int rows;
  int last_row;  // the model's last row that holds anything; 0 for a blank screen
  screen_position cursor;
  int scrolled;
};

void PrintTo(const hand_back_case& c, std::ostream* out) {
  *out << c.label;
}

class hand_back_below : public testing::TestWithParam<hand_back_case> {};

TEST_P(hand_back_below, puts_the_cursor_on_a_free_line_and_changes_no_cell) {
  const hand_back_case& c = GetParam();
  console_reset();
  if (c.last_row > 0) {
    move_cursor(1, 1);
    write_text("first row");
    move_cursor(5, static_cast<uint8_t>(c.last_row));
    write_text("last row");
  }
  move_cursor(49, 12);
  painted_terminal t(c.columns, c.rows);
  t.show();
  const std::string before = t.screen.text_dump();
  restore_buffer back;
  terminal_paint_restore(console, t.painted, hand_back_place::below_contents, back);
  t.screen.feed(std::string(back.view()));
  EXPECT_EQ(t.screen.cursor(), c.cursor);
  EXPECT_EQ(t.screen.scrolled_rows(), c.scrolled);
  // Only the line feed moves the rows up; no cell is written.
  const std::string after = t.screen.text_dump();
  const size_t row_bytes = static_cast<size_t>(c.columns) + 1;
  EXPECT_EQ(after.substr(0, after.size() - row_bytes * static_cast<size_t>(c.scrolled)),
            before.substr(row_bytes * static_cast<size_t>(c.scrolled)));
}

const hand_back_case hand_back_cases[] = {
    {"title_screen_80x25", 80, 25, 24, {1, 25}, 0},
    {"title_screen_80x24", 80, 24, 24, {1, 24}, 1},
    {"title_screen_on_a_taller_terminal", 100, 30, 24, {1, 25}, 0},
    {"row_25_used", 80, 25, 25, {1, 25}, 1},
    {"row_25_used_on_a_taller_terminal", 80, 30, 25, {1, 26}, 0},
    {"short_contents", 80, 25, 12, {1, 13}, 0},
    {"a_blank_screen", 80, 25, 0, {1, 1}, 0},
    {"contents_to_the_end_of_a_small_terminal", 40, 12, 12, {1, 12}, 1},
    {"contents_it_cannot_show_do_not_count", 40, 12, 20, {1, 2}, 0},
};

INSTANTIATE_TEST_SUITE_P(cases, hand_back_below, testing::ValuesIn(hand_back_cases),
                         [](const testing::TestParamInfo<hand_back_case>& info) {
                           return std::string(info.param.label);
                         });

TEST(terminal_restore, sends_nothing_when_nothing_was_painted) {
  console_reset();
  painted_screen painted;
  restore_buffer out;
  terminal_paint_restore(console, painted, hand_back_place::below_contents, out);
  EXPECT_EQ(out.length, 0U);
}

}  // namespace
