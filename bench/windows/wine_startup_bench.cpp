// basify.exe under Wine, with Wine's server and helpers already running: start-up to the
// first prompt in an 80 x 25 pseudo-terminal, beside the least console program (one
// character, then the end), which is Wine's own cost; then the console writes of the
// first screen and of one echoed key, as the console device counts them on Wine's
// console. Prints the figures; nothing is asserted.
//
// Wine's start-up varies by tens of milliseconds from one run to the next, far more than
// basify's own share, so the two programs start in turns, and basify's share is measured
// in each pair of runs: the figure is the median of those paired differences, with the
// middle half of them as its spread.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench_terminal.h"

namespace {

using bench_clock = std::chrono::steady_clock;

// Wine paints basify's prompt, then places the cursor after it in a move of its own.
const std::string first_prompt = "Input filename of text file:";
const std::string cursor_at_prompt = "\x1b[9;36H";

struct run_result {
  double milliseconds = -1;  // until `done` held; -1 when it never did
  std::string transcript;    // what the console showed
  std::string output;        // what the program wrote to standard output
};

std::vector<std::string> wine(const char* program) {
  return {BASIFY_WINE_RUN, BASIFY_WINE_PREFIX, program};
}

// Starts `command` in a pseudo-terminal (standard output a pipe when `capture`), reads
// the console until `done` holds for what it showed, then sends Ctrl-C and waits for
// the end.
template <typename done_test>
run_result run_in_terminal(const std::vector<std::string>& command, done_test done,
                           bool capture = false) {
  int output_pipe[2] = {-1, -1};
  if (capture && pipe(output_pipe) != 0) {
    return {};
  }
  const bench_clock::time_point start = bench_clock::now();
  terminal_child child = start_in_terminal(command, [&] {
    if (capture) {
      dup2(output_pipe[1], STDOUT_FILENO);
      close(output_pipe[0]);
      close(output_pipe[1]);
    }
  });
  if (capture) {
    close(output_pipe[1]);
  }
  run_result result;
  const auto take = [&result](std::string_view bytes) { result.transcript += bytes; };
  while (!done(result.transcript)) {
    if (child.read_within(std::chrono::milliseconds(20000), take) != terminal_read::output) {
      break;
    }
  }
  if (done(result.transcript)) {
    result.milliseconds =
        std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
  }
  child.send("\x03");
  // Reads on until the program has ended, so that its console never blocks on a full
  // terminal.
  child.wait_for_exit(std::chrono::milliseconds(20000), [&child](std::chrono::milliseconds most) {
    child.read_within(most, [](std::string_view) {});
  });
  if (capture) {
    char chunk[4096];
    for (ssize_t n = 0; (n = read(output_pipe[0], chunk, sizeof chunk)) > 0;) {
      result.output.append(chunk, static_cast<size_t>(n));
    }
    close(output_pipe[0]);
  }
  return result;
}

bool at_prompt(const std::string& transcript) {
  const size_t prompt = transcript.find(first_prompt);
  return prompt != std::string::npos &&
         transcript.find(cursor_at_prompt, prompt) != std::string::npos;
}

bool hello_shown(const std::string& transcript) {
  return transcript.find('@') != std::string::npos;
}

// The value below which the fraction `at` (0 to 1) of `values` lies, by the nearest rank.
double quantile(std::vector<double> values, double at) {
  std::sort(values.begin(), values.end());
  const auto last = static_cast<double>(values.size() - 1);
  return values[static_cast<size_t>(at * last + 0.5)];
}

void print_spread(const char* label, const std::vector<double>& values, const char* note) {
  std::printf("  %-30s %6.1f ms (middle half %.1f to %.1f ms)%s\n", label, quantile(values, 0.5),
              quantile(values, 0.25), quantile(values, 0.75), note);
}

}  // namespace

int main() {
  // A first run of each brings the server's caches and the desktop process up.
  if (run_in_terminal(wine(BASIFY_WINDOWS_PROGRAM), at_prompt).milliseconds < 0 ||
      run_in_terminal(wine(BASIFY_WINE_HELLO), hello_shown).milliseconds < 0) {
    std::printf("basify.exe or the least program did not start under Wine\n");
    return 1;
  }
  constexpr int pairs = 20;
  std::vector<double> basify_times;
  std::vector<double> hello_times;
  std::vector<double> differences;
  for (int i = 0; i < pairs; ++i) {
    // Each program goes first in every other pair, so that neither gains from the order.
    double ours = -1;
    double floor = -1;
    if (i % 2 == 0) {
      ours = run_in_terminal(wine(BASIFY_WINDOWS_PROGRAM), at_prompt).milliseconds;
      floor = run_in_terminal(wine(BASIFY_WINE_HELLO), hello_shown).milliseconds;
    } else {
      floor = run_in_terminal(wine(BASIFY_WINE_HELLO), hello_shown).milliseconds;
      ours = run_in_terminal(wine(BASIFY_WINDOWS_PROGRAM), at_prompt).milliseconds;
    }
    if (ours < 0 || floor < 0) {
      continue;  // a run that never got there measures nothing
    }
    basify_times.push_back(ours);
    hello_times.push_back(floor);
    differences.push_back(ours - floor);
  }
  if (differences.empty()) {
    std::printf("no pair of runs under Wine reached its end\n");
    return 1;
  }
  std::printf("under Wine, warm server: start-up to the first prompt (%zu pairs of runs of %d):\n",
              differences.size(), pairs);
  print_spread("basify.exe:", basify_times, "");
  print_spread("one character and the end:", hello_times, " (Wine's own start-up)");
  print_spread("the difference in each pair:", differences, "");

  const run_result counts = run_in_terminal(
      wine(BASIFY_CONSOLE_BENCH), [](const std::string&) { return false; }, true);
  std::printf("under Wine's console:\n%s", counts.output.c_str());
  return counts.output.empty() ? 1 : 0;
}
