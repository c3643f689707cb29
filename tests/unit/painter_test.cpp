// The painter: what it writes, read by a real terminal emulator, must show the console
// model cell for cell, with the cursor at the model's cursor, at the fewest bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "converter/dialogue.h"
#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "platform/terminal/painter.h"
#include "terminal_model_dump.h"
#include "terminal_screen.h"

namespace {

// The title screen, as the program draws it.
void draw_title_screen() {
  console_reset();
  show_title_screen();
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
  for (int row = 1; row <= console_rows; ++row) {
    for (int column = 1; column <= console_columns; ++column) {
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
  const int columns = std::min(t.painted.size.columns, console_columns);
  const int rows = std::min(t.painted.size.rows, console_rows);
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
      {36, 9, 7, 20, "\x1b[20;7H"},  // absolute
      {7, 10, 1, 10, "\r"},         {1, 10, 5, 10, "\x1b[4C"}, {5, 10, 3, 10, "\b\b"},
      {30, 10, 2, 10, "\r\x1b[C"},  {3, 10, 3, 9, "\x1b[A"},   {3, 9, 1, 10, "\r\n"},
      {50, 12, 1, 1, "\x1b[H"},     {1, 1, 40, 1, "\x1b[39C"}, {40, 1, 40, 20, "\x1b[19B"},
      {36, 9, 7, 10, "\n\x1b[29D"},  // line feeds move down in the same column
      {9, 3, 9, 6, "\n\n\n"},       {9, 3, 9, 7, "\x1b[4B"},   {80, 3, 1, 5, "\r\n\n"},
      {80, 3, 78, 3, "\r\x1b[77C"},  // from the last column nothing counts from the column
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

struct blanking_case {
  const char* what;
  std::string before;   // row 1 from column 1, the cursor after it, the frame's glyph at 80
  uint8_t from_column;  // the blanks written from here
  int count;
  std::string_view bytes;  // the paint, the cursor left at the first blank
};

// Blanks inside a row (the frame's right side stops EL) go as ECH, CSI n X, when that is
// fewer bytes than spaces, over cells already blank too; the cells around stay.
TEST(terminal_paint, a_run_of_blanks_is_erased_by_ech) {
  const blanking_case cases[] = {
      {"a_typed_name_erased_by_esc", "Input filename: " + std::string(40, 'n'), 17, 40,
       "\x1b[40D\x1b[40X"},
      {"two_words_and_the_gap_between", "Do you want to convert another? ", 1, 31, "\r\x1b[31X"},
      {"a_short_run_takes_spaces", "abcdefgh", 3, 3, "\x1b[6D   \b\b\b"},
      {"a_run_that_ends_at_the_last_cell_shown", "abcdefghijklmno       x", 1, 12, "\r\x1b[12X"},
  };
  for (const blanking_case& c : cases) {
    console_reset();
    write_text(c.before);
    move_cursor(80, 1);
    write_char(186);
    move_cursor(static_cast<uint8_t>(c.before.size() + 1), 1);
    painted_terminal t(80, 25);
    t.show();
    move_cursor(c.from_column, 1);
    write_text(std::string(static_cast<size_t>(c.count), ' '));
    move_cursor(c.from_column, 1);
    EXPECT_EQ(t.show(), c.bytes) << c.what;
    EXPECT_EQ(differences(t, console), "") << c.what;
  }
}

// ECH blanks in the SGR background in effect: the one the screen was taken over in (the
// terminal's own, or black in the PC's colours), so its blanks look as ED's do.
TEST(terminal_paint, ech_blanks_in_the_background_of_the_screen) {
  for (const terminal_palette palette :
       {terminal_palette::dark, terminal_palette::light, terminal_palette::pc}) {
    console_reset();
    set_text_colour(7);
    write_text("Input filename: " + std::string(40, 'n'));
    move_cursor(80, 1);
    write_char(186);
    move_cursor(57, 1);
    painted_terminal t(80, 25);
    terminal_use_palette(t.painted, palette);
    t.show();
    move_cursor(17, 1);
    write_text(std::string(40, ' '));
    move_cursor(17, 1);
    EXPECT_EQ(t.show(), "\x1b[40D\x1b[40X");
    const int background = palette == terminal_palette::pc ? 0 : -1;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(t.screen.background_index(column, 1), background) << column;
      EXPECT_EQ(t.screen.background_index(column, 2), background) << column;
    }
    EXPECT_EQ(t.screen.text(1, 1, 17), "Input filename:  ");
    EXPECT_EQ(t.screen.text(80, 1, 1), "\u2551");
  }
}

// The first screen sends each colour once, however its cells lie: the frame in the
// terminal's own colour, the title rows' text in white, the prompt in light grey.
TEST(terminal_paint, each_colour_goes_out_once_per_paint) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  const std::string bytes = t.show();
  EXPECT_EQ(differences(t, console), "");
  for (const std::string_view sgr : {"\x1b[97m", "\x1b[37m", "\x1b[m"}) {
    size_t count = 0;
    for (size_t at = bytes.find(sgr); at != std::string::npos; at = bytes.find(sgr, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 1U) << sgr.substr(1);
  }
  // Rows 2-23 begin with the frame's side after the one before ends with it: CR LF.
  EXPECT_NE(bytes.find("\xe2\x95\x91\r\n\xe2\x95\x91"), std::string::npos);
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
  switch (g.next(11)) {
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
    case 4:
      write_text(std::string(static_cast<size_t>(g.next(60)), g.next(2) == 0 ? ' ' : '\0'));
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

// ---- The PC's colours ----------------------------------------------------------------

// The bytes as a terminal without `bce` (GNU screen by default) takes them: every erase
// blanks in the terminal's own background, whatever background SGR has set.
std::string erasing_in_own_background(std::string_view bytes) {
  std::string out;
  bool black = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.substr(i, 2) != "\x1b[") {
      out += bytes[i];
      continue;
    }
    size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) {
      ++end;
    }
    const std::string_view csi = bytes.substr(i, end + 1 - i);
    const std::string_view parameters = csi.substr(2, csi.size() - 3);
    const char final_byte = csi.back();
    if (final_byte == 'm') {
      for (size_t at = 0; at <= parameters.size();) {
        size_t next = parameters.find(';', at);
        next = next == std::string_view::npos ? parameters.size() : next;
        const std::string_view n = parameters.substr(at, next - at);
        black = n == "40" || (black && n != "" && n != "0" && n != "49");
        at = next + 1;
      }
    }
    const bool erase = final_byte == 'J' || final_byte == 'K' || final_byte == 'X';
    out += erase && black ? "\x1b[49m" + std::string(csi) + "\x1b[40m" : std::string(csi);
    i = end;
  }
  return out;
}

// Every cell of the model on black, with the model's text (its colours are the PC
// palette's, which the model's own dump does not know).
testing::AssertionResult all_on_black(const painted_terminal& t, const console_model& model) {
  const std::string wanted = model_text_dump(model, t.screen.columns(), t.screen.rows());
  if (t.screen.text_dump() != wanted) {
    return testing::AssertionFailure() << "text:\n"
                                       << t.screen.text_dump() << "wanted:\n"
                                       << wanted;
  }
  for (int row = 1; row <= std::min(t.painted.size.rows, console_rows); ++row) {
    for (int column = 1; column <= std::min(t.painted.size.columns, console_columns); ++column) {
      if (t.screen.background_index(column, row) != 0) {
        return testing::AssertionFailure() << "(" << column << ", " << row << ") not on black\n"
                                           << t.screen.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

// In the PC's colours every cell is on black also where the terminal erases in its own
// background: the first screen, a name typed and blanked again, a repaint after a resize.
TEST(terminal_paint_pc, every_cell_is_black_where_erasing_does_not_fill) {
  for (const bool background_erase : {true, false}) {
    SCOPED_TRACE(background_erase ? "bce" : "no bce");
    draw_title_and_prompt();
    painted_terminal t(80, 25);
    t.painted.background_erase = background_erase;
    terminal_use_palette(t.painted, terminal_palette::pc);
    const auto show = [&t, background_erase] {
      clear_buffer(t.out);
      EXPECT_TRUE(terminal_paint(console, t.painted, t.out));
      t.screen.feed(background_erase ? std::string(t.out.view())
                                     : erasing_in_own_background(t.out.view()));
    };
    show();
    EXPECT_TRUE(all_on_black(t, console));
    write_text(std::string(40, 'n'));
    show();
    move_cursor(36, 9);
    write_text(std::string(40, ' '));
    move_cursor(36, 9);
    show();
    EXPECT_TRUE(all_on_black(t, console));
    t.screen.feed("\x1b[m\x1b[2J");
    terminal_forget(t.painted, {80, 25});
    show();
    EXPECT_TRUE(all_on_black(t, console));
  }
}

// While the PC's colours are shown the cursor has a colour of its own that shows on black
// (the terminal's own may be black, as a light urxvt's or VTE's is); another palette, and
// every hand-back, gives the terminal its own back. Each goes out once.
TEST(terminal_paint_pc, the_cursor_shows_in_grey_and_gets_its_own_colour_back) {
  const auto count = [](std::string_view bytes, std::string_view part) {
    size_t found = 0;
    for (size_t at = bytes.find(part); at != std::string_view::npos;
         at = bytes.find(part, at + 1)) {
      ++found;
    }
    return found;
  };
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  terminal_use_palette(t.painted, terminal_palette::pc);
  EXPECT_EQ(count(t.show(), sequence::cursor_colour), 1U);
  write_text("n");
  EXPECT_EQ(t.show(), "n");
  restore_buffer back;
  terminal_paint_restore(console, t.painted, ending_cursor::below_contents, back);
  EXPECT_EQ(count(back.view(), sequence::cursor_colour_reset), 1U);

  terminal_use_palette(t.painted, terminal_palette::light);
  const std::string light = t.show();
  EXPECT_EQ(count(light, sequence::cursor_colour_reset), 1U);
  EXPECT_EQ(count(light, sequence::cursor_colour), 0U);
  clear_buffer(back);
  terminal_paint_restore(console, t.painted, ending_cursor::below_contents, back);
  EXPECT_EQ(count(back.view(), "\x1b]"), 0U);

  painted_terminal dark(80, 25);
  EXPECT_EQ(count(dark.show(), "\x1b]"), 0U);
}

// Inside GNU screen, which keeps the cursor's colour to itself, both go to the terminal it
// runs in, in the DCS string that screen hands on.
TEST(terminal_paint_pc, inside_gnu_screen_the_cursor_colour_is_passed_on) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.painted.strings_passed_on = true;
  terminal_use_palette(t.painted, terminal_palette::pc);
  const std::string first = t.show();
  EXPECT_NE(first.find(sequence::cursor_colour_passed_on), std::string::npos);
  EXPECT_EQ(first.find(sequence::cursor_colour), std::string::npos);
  restore_buffer back;
  terminal_paint_restore(console, t.painted, ending_cursor::below_contents, back);
  EXPECT_NE(back.view().find(sequence::cursor_colour_reset_passed_on), std::string_view::npos);
}

// At every ending in the PC's colours, the row the shell writes on and every row below it
// are in the terminal's own colours; the rows above keep the picture, on black.
struct hand_back_on_black_case {
  const char* label;
  ending_cursor place;
  int rows;
  int shell_row;  // where the shell writes next
};

void PrintTo(const hand_back_on_black_case& c, std::ostream* out) {
  *out << c.label;
}

class hand_back_on_black : public testing::TestWithParam<hand_back_on_black_case> {};

TEST_P(hand_back_on_black, leaves_the_shell_the_terminal_colours_below_the_picture) {
  const hand_back_on_black_case& c = GetParam();
  for (const bool background_erase : {true, false}) {
    SCOPED_TRACE(background_erase ? "bce" : "no bce");
    draw_title_and_prompt();
    if (c.place == ending_cursor::at_cursor) {
      move_cursor(49, 12);
      write_text("^C\r\n");
    }
    painted_terminal t(80, c.rows);
    t.painted.background_erase = background_erase;
    terminal_use_palette(t.painted, terminal_palette::pc);
    clear_buffer(t.out);
    ASSERT_TRUE(terminal_paint(console, t.painted, t.out));
    const auto as_taken = [background_erase](std::string_view bytes) {
      return background_erase ? std::string(bytes) : erasing_in_own_background(bytes);
    };
    t.screen.feed(as_taken(t.out.view()));
    std::vector<std::string> picture;
    for (int row = 1; row <= c.rows; ++row) {
      picture.push_back(t.screen.row_text(row));
    }
    restore_buffer back;
    terminal_paint_restore(console, t.painted, c.place, back);
    t.screen.feed(as_taken(back.view()));
    EXPECT_EQ(t.screen.cursor(), (screen_position{1, c.shell_row}));
    t.screen.feed("$ ls");
    const int scrolled = t.screen.scrolled_rows();
    for (int row = 1; row < c.shell_row; ++row) {
      EXPECT_EQ(t.screen.row_text(row), picture[static_cast<size_t>(row + scrolled - 1)]) << row;
    }
    for (int row = 1; row <= c.rows; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int wanted = row < c.shell_row ? 0 : -1;
        ASSERT_EQ(t.screen.background_index(column, row), wanted)
            << "(" << column << ", " << row << ")\n"
            << t.screen.dump();
      }
    }
    EXPECT_EQ(t.screen.sgr(1, c.shell_row), 39);
    EXPECT_EQ(t.screen.text(5, c.shell_row, 76), std::string(76, ' '));
  }
}

const hand_back_on_black_case hand_back_on_black_cases[] = {
    {"below_the_frame", ending_cursor::below_contents, 25, 25},
    {"below_the_frame_after_a_line_feed", ending_cursor::below_contents, 24, 24},
    {"after_the_break_inside_the_frame", ending_cursor::at_cursor, 25, 13},
};

INSTANTIATE_TEST_SUITE_P(cases, hand_back_on_black, testing::ValuesIn(hand_back_on_black_cases),
                         [](const testing::TestParamInfo<hand_back_on_black_case>& info) {
                           return std::string(info.param.label);
                         });

// ---- Handing the terminal back -------------------------------------------------------

TEST(terminal_restore, leaves_the_cursor_at_the_console_cursor_with_modes_back) {
  draw_title_and_prompt();
  painted_terminal t(80, 25);
  t.show();
  restore_buffer back;
  terminal_paint_restore(console, t.painted, ending_cursor::at_cursor, back);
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
  terminal_paint_restore(console, t.painted, ending_cursor::at_cursor, back);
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
  terminal_paint_restore(console, t.painted, ending_cursor::below_contents, back);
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
  terminal_paint_restore(console, painted, ending_cursor::below_contents, out);
  EXPECT_EQ(out.length, 0U);
}

}  // namespace
