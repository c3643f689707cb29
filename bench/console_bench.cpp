// Figures for the terminal's painter: the bytes of the title screen against the fewest
// that could paint it, the bytes of the first screen and of the echoed keys after it, the
// time of a full repaint, the peak memory. It prints; it tests nothing.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "converter/dialogue.h"
#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/terminal/painter.h"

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
  std::array<int, 8> script{};
  int script_length = 0;
  int script_next = 0;
  std::array<long, 8> bytes_before_key{};  // paced: the paint before each key wait
};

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

int move_length(int from_column, int from_row, int to_column, int to_row) {
  if (from_column == 0) {
    return absolute_length(to_column, to_row);
  }
  const int vertical = csi_move_length(std::abs(to_row - from_row));
  int best = std::min(absolute_length(to_column, to_row),
                      vertical + horizontal_length(from_column, to_column));
  best = std::min(best, vertical + 1 + csi_move_length(to_column - 1));
  if (from_row == to_row && to_column > from_column) {
    best = std::min(best, to_column - from_column);  // spaces over the blank gap
  }
  return best;
}

long fewest_bytes(const console_model& model) {
  long bytes = 4;  // ESC [ 2 J
  std::array<bool, 256> colour_used{};
  int end_column = 0;  // where the cursor stands after the last run; 0 before any
  int end_row = 0;
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const console_cell cell = model.cells[row - 1][column - 1];
      if (cp437_is_blank(cell.glyph)) {
        continue;
      }
      if (end_column != column || end_row != row) {
        bytes += move_length(end_column, end_row, column, row);
      }
      bytes += cp437_utf8(cell.glyph).length;
      colour_used[terminal_sgr(cell.colour)] = true;
      end_column = std::min(column + 1, screen_columns);
      end_row = row;
    }
  }
  for (int sgr = 0; sgr < 256; ++sgr) {
    if (colour_used[static_cast<size_t>(sgr)]) {
      bytes += sgr == 39 ? 3 : 5;  // ESC [ m, or ESC [ N N m
    }
  }
  if (end_column != model.column || end_row != model.row) {
    bytes += move_length(end_column, end_row, model.column, model.row);
  }
  return bytes;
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
  std::printf("full repaint of the title screen:       %.2f us\n", repaint_us);
  std::printf("peak resident set:                      %ld KiB\n", peak_rss_kib());
  return 0;
}
