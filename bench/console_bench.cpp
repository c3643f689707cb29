// Figures for the terminal's painter: the bytes of the title screen against the fewest
// that could paint it, the bytes of the first screen and of the echoed keys after it, the
// first screen on a 7-bit and an 8-bit terminal and on black (the PC's own colours, for a
// terminal that tells nothing of its background), the repaint for a light background, the
// time of a full repaint, the peak memory. It prints; it tests nothing.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "converter/dialogue.h"
#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/terminal/painter.h"
#include "platform/terminal/posix/locale_charset.h"
#include "platform/terminal/terminal_charset.h"

namespace {

// A console device that paints into memory and types from a script. It paints after
// every console operation, or, paced as the program paints a quick run of operations,
// once before each key wait.
struct bench_device_state {
  painted_screen painted;
  paint_buffer out;
  bool paint_each_operation = true;
  bool due = false;  // paced: the model changed since the last paint
  long shows = 0;
  long bytes = 0;
  std::array<int, 64> script{};
  int script_length = 0;
  int script_next = 0;
  std::array<long, 64> bytes_before_key{};  // paced: the paint before each key wait
  console_model at_first_key;               // the model when the first key is waited for
};

// The model at each key wait of the dialogue's later paints, for their bounds.
std::array<console_model, 64> model_at_key;

bench_device_state bench;

void bench_paint() {
  clear_buffer(bench.out);
  terminal_paint(console, bench.painted, bench.out);
  console.beeps = 0;
  ++bench.shows;
  bench.bytes += static_cast<long>(bench.out.length);
  bench.due = false;
}

void bench_show() {
  if (bench.paint_each_operation) {
    bench_paint();
  } else {
    bench.due = true;
  }
}

int bench_wait_key() {
  if (bench.script_next >= bench.script_length) {
    std::fputs("console_bench: the key script ran out\n", stderr);
    std::exit(1);
  }
  if (bench.due) {
    bench_paint();
    bench.bytes_before_key[static_cast<size_t>(bench.script_next)] =
        static_cast<long>(bench.out.length);
  }
  if (bench.script_next == 0) {
    bench.at_first_key = console;
  }
  model_at_key[static_cast<size_t>(bench.script_next)] = console;
  return bench.script[static_cast<size_t>(bench.script_next++)];
}

void bench_discard_input() {}

const console_device bench_device = {bench_show, bench_wait_key, bench_discard_input};

// ---- The fewest bytes ---------------------------------------------------------------
// A bound worked out apart from the painter: the erase that an unknown screen needs
// (ESC [ 2 J), every glyph's bytes, one SGR for each colour in use, and for each run of
// cells that are not blank, the cheapest move into it from the end of the run before it
// (an absolute move, a relative one, or spaces over a short gap), then to the cursor.

int digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

int csi_move_length(int n) {
  return n == 0 ? 0 : 3 + (n > 1 ? digits(n) : 0);
}

int absolute_length(int column, int row) {
  return 3 + (row > 1 ? digits(row) : 0) + (column > 1 ? 1 + digits(column) : 0);
}

int horizontal_length(int from, int to) {
  if (from == to) {
    return 0;
  }
  if (to == 1) {
    return 1;  // CR
  }
  const int left = from - to;
  if (left > 0) {
    return std::min(left, csi_move_length(left));  // BS each, or CUB
  }
  return csi_move_length(-left);
}

// Up by CUU; down by line feeds or CUD, whichever is shorter.
int vertical_length(int from_row, int to_row) {
  const int down = to_row - from_row;
  return down > 0 ? std::min(down, csi_move_length(down)) : csi_move_length(-down);
}

int move_length(int from_column, int from_row, int to_column, int to_row) {
  if (from_column == 0) {
    return absolute_length(to_column, to_row);
  }
  const int vertical = vertical_length(from_row, to_row);
  int best = std::min(absolute_length(to_column, to_row),
                      vertical + horizontal_length(from_column, to_column));
  best = std::min(best, vertical + 1 + csi_move_length(to_column - 1));
  if (from_row == to_row && to_column > from_column) {
    best = std::min(best, to_column - from_column);  // spaces over the blank gap
  }
  return best;
}

// The bytes of an SGR that sets `sgr` (painter.h's numbering).
int sgr_length(int sgr) {
  if (sgr == 39) {
    return 3;  // ESC [ m
  }
  return sgr >= sgr_indexed ? 8 + digits(sgr - sgr_indexed) : 5;  // ESC [ 38;5;N m, ESC [ NN m
}

// What a bound counts: the cells to paint, on which terminal, from where.
struct bound_case {
  // A later paint: the cells that differ from this screen; blanks among them are runs
  // blanked by the cheaper of spaces and ECH (CSI n X). Null: the erased screen.
  const console_model* before = nullptr;
  const terminal_charset* charset = nullptr;
  terminal_palette palette = terminal_palette::dark;
  bool erase = true;  // an unknown screen: ESC [ 2 J first, then the cells that are not blank
  // On the PC's palette the background is set to black once (ESC [ 40 m) before the erase.
  // A repaint: only the cells whose colour differs between the palettes, from the cursor.
  bool colour_changes_only = false;
  // A terminal that erases in its own background (no `bce`), on the PC's black: every
  // blank cell is a space, as no erase makes it black.
  bool blanks_painted = false;
};

bool counted(const bound_case& c, console_cell cell, int column = 0, int row = 0) {
  if (c.before != nullptr) {
    const console_cell was = c.before->cells[row - 1][column - 1];
    if (cp437_is_blank(cell.glyph) || cp437_is_blank(was.glyph)) {
      return cp437_is_blank(cell.glyph) != cp437_is_blank(was.glyph);
    }
    return cell.glyph != was.glyph || cell.colour != was.colour;
  }
  if (cp437_is_blank(cell.glyph)) {
    return c.blanks_painted;
  }
  return !c.colour_changes_only || terminal_sgr(cell.colour, terminal_palette::dark) !=
                                       terminal_sgr(cell.colour, terminal_palette::light);
}

// Each counted cell's glyph, one switch of G0 to DEC line drawing and one back when any
// glyph is drawn there, one SGR for each colour in use, and the cheapest moves between
// runs of cells.
long fewest_bytes(const console_model& model, const bound_case& c = {}) {
  const terminal_charset& set = c.charset != nullptr ? *c.charset : utf8_charset();
  long bytes = c.erase ? 4 : 0;  // ESC [ 2 J
  if (c.erase && c.palette == terminal_palette::pc) {
    bytes += 5;                                                  // ESC [ 40 m
    bytes += static_cast<long>(sequence::cursor_colour.size());  // a cursor that shows on black
  }
  std::array<bool, 512> colour_used{};
  bool line_drawing = false;
  // Where the cursor stands after the last run; 0 before any on an unknown screen.
  const console_model& start = c.before != nullptr ? *c.before : model;
  int end_column = c.erase ? 0 : start.column;
  int end_row = c.erase ? 0 : start.row;
  for (int row = 1; row <= console_rows; ++row) {
    for (int column = 1; column <= console_columns; ++column) {
      const console_cell cell = model.cells[row - 1][column - 1];
      if (!counted(c, cell, column, row)) {
        continue;
      }
      if (end_column != column || end_row != row) {
        bytes += move_length(end_column, end_row, column, row);
      }
      if (cp437_is_blank(cell.glyph) && c.blanks_painted) {
        bytes += 1;  // a space
        end_column = std::min(column + 1, console_columns);
        end_row = row;
        continue;
      }
      if (cp437_is_blank(cell.glyph)) {
        // A run of blank cells up to the last that must be blanked: spaces, or ECH, which
        // leaves the cursor at the run's start.
        int last = column;
        for (int at = column;
             at <= console_columns && cp437_is_blank(model.cells[row - 1][at - 1].glyph); ++at) {
          if (counted(c, model.cells[row - 1][at - 1], at, row)) {
            last = at;
          }
        }
        const int run = last - column + 1;
        const bool erase = csi_move_length(run) < run;
        bytes += erase ? csi_move_length(run) : run;  // CSI n X, or spaces
        end_column = erase ? column : std::min(last + 1, console_columns);
        end_row = row;
        column = last;
        continue;
      }
      const charset_glyph& glyph = set.glyphs[cell.glyph];
      line_drawing = line_drawing || glyph.line_drawing;
      bytes += glyph.length;
      colour_used[static_cast<size_t>(terminal_sgr(cell.colour, c.palette))] = true;
      end_column = std::min(column + 1, console_columns);
      end_row = row;
    }
  }
  if (line_drawing) {
    bytes += 6;  // ESC ( 0 into line drawing once, ESC ( B back to ASCII at the end
  }
  for (int sgr = 0; sgr < static_cast<int>(colour_used.size()); ++sgr) {
    if (colour_used[static_cast<size_t>(sgr)]) {
      bytes += sgr_length(sgr);
    }
  }
  if (end_column != model.column || end_row != model.row) {
    bytes += move_length(end_column, end_row, model.column, model.row);
  }
  return bytes;
}

int counted_cells(const console_model& model, const bound_case& c) {
  int cells = 0;
  for (const auto& row : model.cells) {
    cells += static_cast<int>(std::count_if(row.begin(), row.end(),
                                            [&c](console_cell cell) { return counted(c, cell); }));
  }
  return cells;
}

double percent_over(long bytes, long bound) {
  return 100.0 * (static_cast<double>(bytes) - static_cast<double>(bound)) /
         static_cast<double>(bound);
}

// The first screen as the program paints it, up to its first key wait, on a terminal of
// `set` in `palette`, from a model put back to the start.
long first_screen_bytes(const terminal_charset& set,
                        terminal_palette palette = terminal_palette::dark,
                        bool background_erase = true) {
  console_reset();
  bench = bench_device_state{};
  terminal_forget(bench.painted, {});
  bench.painted.charset = &set;
  bench.painted.palette = palette;
  bench.painted.background_erase = background_erase;
  bench.paint_each_operation = false;
  bench.script = {key_enter, key_enter};
  bench.script_length = 2;
  show_title_screen();
  name_text source;
  name_text listing;
  ask_file_names(source, listing);
  return bench.bytes_before_key[0];
}

// A paint of the dialogue after its first screen, against the fewest bytes for the cells
// it changes: the model at the key wait before it and at the one it comes before.
void print_later_paint(const char* label, int key) {
  bound_case later;
  later.erase = false;
  later.before = &model_at_key[static_cast<size_t>(key - 1)];
  const console_model& after = model_at_key[static_cast<size_t>(key)];
  const long bytes = bench.bytes_before_key[static_cast<size_t>(key)];
  const long fewest = fewest_bytes(after, later);
  std::printf("%-40s%ld bytes, fewest %ld (%.2f x)\n", label, bytes, fewest,
              static_cast<double>(bytes) / static_cast<double>(fewest));
}

// Typing a name of 40 characters and erasing it with Esc, then a name and Enter at both
// prompts, y at the question and the prompt area blanked for the next cycle.
void later_paints() {
  console_reset();
  bench = bench_device_state{};
  terminal_forget(bench.painted, {});
  bench.paint_each_operation = false;
  constexpr std::string_view typed = "name.txt\rout.bas\ry\r\r";
  int length = 0;
  for (; length < 40; ++length) {
    bench.script[static_cast<size_t>(length)] = 'n';
  }
  bench.script[static_cast<size_t>(length++)] = key_escape;
  const int after_escape = length;
  for (const char c : typed) {
    bench.script[static_cast<size_t>(length++)] = c == '\r' ? key_enter : c;
  }
  bench.script_length = length;
  show_title_screen();
  name_text source;
  name_text listing;
  ask_file_names(source, listing);
  move_cursor(7, 12);
  write_text("Do you want to convert another text file? ");
  read_key();
  const int next_cycle = bench.script_next;
  ask_file_names(source, listing);
  print_later_paint("Esc erasing a 40-character name:", after_escape);
  print_later_paint("the prompt area blanked, next cycle:", next_cycle);
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux (bytes on macOS)
}

double full_repaint_microseconds(const console_model& model) {
  constexpr int runs = 2000;
  painted_screen painted;
  paint_buffer out;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    terminal_forget(painted, {});
    out.length = 0;
    terminal_paint(model, painted, out);
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / runs;
}

}  // namespace

int main() {
  console_reset();
  terminal_forget(bench.painted, {});
  console_attach(&bench_device);

  show_title_screen();
  const long title_shows = bench.shows;
  const long title_bytes = bench.bytes;

  painted_screen fresh;
  paint_buffer one_paint;
  terminal_forget(fresh, {});
  terminal_paint(console, fresh, one_paint);
  const long bound = fewest_bytes(console);
  const double repaint_us = full_repaint_microseconds(console);

  // The dialogue as the program paints it: the first screen, up to the cursor at the
  // first prompt, in the paint before the first key wait, then one echo before each key.
  console_reset();
  terminal_forget(bench.painted, {});
  bench.paint_each_operation = false;
  bench.script = {'a', 0x82, 0xC9, key_enter, 'b', key_enter};
  bench.script_length = 6;
  show_title_screen();
  name_text source;
  name_text listing;
  ask_file_names(source, listing);

  std::printf("title screen, as the program draws it: %ld shows, %ld bytes\n", title_shows,
              title_bytes);
  std::printf("title screen, painted at once:          %zu bytes\n", one_paint.length);
  std::printf("title screen, fewest bytes (bound):     %ld bytes (painter at once: +%.1f%%)\n",
              bound,
              100.0 * (static_cast<double>(one_paint.length) - static_cast<double>(bound)) /
                  static_cast<double>(bound));
  std::printf("first screen, up to the first prompt:   %ld bytes\n", bench.bytes_before_key[0]);
  std::printf("first echoed key 'a':                   %ld bytes\n", bench.bytes_before_key[1]);
  std::printf("echoed key 0x82 (e acute):              %ld bytes\n", bench.bytes_before_key[2]);
  std::printf("echoed key 0xC9 (box corner):           %ld bytes\n", bench.bytes_before_key[3]);
  const long utf8_first_screen = bench.bytes_before_key[0];
  bound_case first_screen;
  const long first_fewest = fewest_bytes(bench.at_first_key, first_screen);
  std::printf("first screen, fewest bytes (bound):     %ld bytes (%.3f x)\n", first_fewest,
              static_cast<double>(utf8_first_screen) / static_cast<double>(first_fewest));
  terminal_charset latin1_storage;
  const terminal_charset& latin1 = codeset_charset("ISO-8859-1", false, latin1_storage);
  const std::pair<const char*, const terminal_charset*> sets[] = {
      {"on a 7-bit terminal (C):", &ascii_charset()}, {"on an 8-bit one (Latin-1):", &latin1}};
  for (const auto& [label, set] : sets) {
    const long bytes = first_screen_bytes(*set);
    bound_case on_set;
    on_set.charset = set;
    const long fewest = fewest_bytes(bench.at_first_key, on_set);
    std::printf("first screen, %-26s %ld bytes, fewest %ld (+%.1f%%), %.0f%% of UTF-8's\n", label,
                bytes, fewest, percent_over(bytes, fewest),
                100.0 * static_cast<double>(bytes) / static_cast<double>(utf8_first_screen));
  }

  // On black, the PC's own colours: every cell's background black, set once.
  const long on_black = first_screen_bytes(utf8_charset(), terminal_palette::pc);
  bound_case black;
  black.palette = terminal_palette::pc;
  const long fewest_on_black = fewest_bytes(bench.at_first_key, black);
  std::printf("first screen, on black (PC colours):     %ld bytes, fewest %ld (%.3f x)\n", on_black,
              fewest_on_black,
              static_cast<double>(on_black) / static_cast<double>(fewest_on_black));
  // The same where erasing does not fill with black (GNU screen): every blank a space.
  const long without_bce = first_screen_bytes(utf8_charset(), terminal_palette::pc, false);
  black.blanks_painted = true;
  const long fewest_without_bce = fewest_bytes(bench.at_first_key, black);
  std::printf(
      "first screen, on black without bce:     %ld bytes, fewest %ld (%.3f x), %.2f x on black's\n",
      without_bce, fewest_without_bce,
      static_cast<double>(without_bce) / static_cast<double>(fewest_without_bce),
      static_cast<double>(without_bce) / static_cast<double>(on_black));

  // The light background's repaint of the first screen: the cells whose colour changes.
  first_screen_bytes(utf8_charset());
  const console_model shown = bench.at_first_key;
  painted_screen light;
  paint_buffer repaint;
  terminal_forget(light, {});
  terminal_paint(shown, light, repaint);
  terminal_use_palette(light, terminal_palette::light);
  clear_buffer(repaint);
  terminal_paint(shown, light, repaint);
  bound_case changes;
  changes.palette = terminal_palette::light;
  changes.erase = false;
  changes.colour_changes_only = true;
  const long fewest_repaint = fewest_bytes(shown, changes);
  std::printf(
      "light background repaint:               %zu bytes (the %d cells whose colour "
      "changes), fewest %ld (+%.1f%%)\n",
      repaint.length, counted_cells(shown, changes), fewest_repaint,
      percent_over(static_cast<long>(repaint.length), fewest_repaint));
  later_paints();
  std::printf("full repaint of the title screen:       %.2f us\n", repaint_us);
  std::printf("peak resident set:                      %ld KiB\n", peak_rss_kib());
  return 0;
}
