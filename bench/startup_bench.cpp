// Start-up to the first prompt: basify in an 80 x 25 pseudo-terminal, from fork until its
// first screen (and, where an answer comes after it, its repaint) has arrived, beside a
// program that writes the very same bytes in one write. The terminals: two that answer
// basify's questions at once (dark, light), one that answers 30 ms late, one that answers
// only DA1 (as tmux 3.3a), and one that answers nothing, whose first screen waits out the
// longest wait for the answers. Also the time to the first byte of the first screen.
// Prints the medians and their ratios; nothing is asserted.
//
//   startup_bench [program [stand-in command...]]
//
// The program is this build's basify, or another command that starts one (the ARM
// builds' basify-under-qemu, whose times include the emulator's own start). The stand-in
// is this benchmark itself, or the given command, which with "--replay FILE" after it
// must do what `startup_bench --replay FILE` does (the ARM build's startup_bench under
// the emulator: build-arm64/run-under-qemu build-arm64/bench/startup_bench).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench_terminal.h"

namespace {

using bench_clock = std::chrono::steady_clock;

// What the terminal answers once it has been asked (OSC 11, then DA1).
const std::string questions = "\x1b]11;?\x1b\\\x1b[c";
const std::string attributes = "\x1b[?64;1;2;6;9;15;18;21;22c";
const std::string dark_answer = "\x1b]11;rgb:0000/0000/0000\x1b\\" + attributes;
const std::string light_answer = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\" + attributes;
// The first screen begins by taking the terminal over: autowrap off.
const std::string screen_start = "\x1b[?7l";

// Output stops for this long: the screen is complete (used for the untimed samples only).
constexpr int quiet_ms = 300;

struct run_result {
  double milliseconds = 0;
  double first_paint_ms = -1;  // when the first screen's first byte arrived
  long peak_kib = 0;           // the child's peak resident set
  std::string transcript;
};

// Reads what the child writes until `done` holds for the transcript so far (or, with no
// test, until it falls quiet), answering the questions with `answer` once they are in.
template <typename done_test>
run_result time_child(const std::vector<std::string>& command, const std::string& answer,
                      done_test done, int answer_delay_ms = 0) {
  const bench_clock::time_point start = bench_clock::now();
  terminal_child child = start_in_terminal(command, [] {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
  });
  run_result result;
  bool answered = answer.empty();
  bool asked = false;
  bench_clock::time_point answer_due{};
  const auto since_start = [&start] {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
  };
  const auto take = [&result](std::string_view bytes) { result.transcript += bytes; };
  while (!done(result.transcript)) {
    int wait_ms = quiet_ms;
    if (asked && !answered) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(answer_due - bench_clock::now()).count();
      wait_ms = static_cast<int>(std::max<long long>(0, left));
    }
    const terminal_read got = child.read_within(std::chrono::milliseconds(wait_ms), take);
    if (asked && !answered) {
      if (bench_clock::now() >= answer_due) {
        answered = child.send(answer);
      }
      if (got == terminal_read::nothing) {
        continue;  // the wait was for the answer's time, not for the screen
      }
    }
    if (got != terminal_read::output) {
      break;
    }
    if (result.first_paint_ms < 0 && result.transcript.find(screen_start) != std::string::npos) {
      result.first_paint_ms = since_start();
    }
    if (!asked && result.transcript.find(questions) != std::string::npos) {
      asked = true;
      answer_due = bench_clock::now() + std::chrono::milliseconds(answer_delay_ms);
      if (answer_delay_ms == 0 && !answered) {
        answered = child.send(answer);
      }
    }
  }
  result.milliseconds =
      std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
  child.end();
  result.peak_kib = child.usage().ru_maxrss;
  return result;
}

// The stand-in: writes the bytes in one write and waits to be killed, as basify waits
// for a key.
[[noreturn]] void replay(const char* path) {
  FILE* in = std::fopen(path, "rb");
  std::string bytes;
  for (int c = 0; in != nullptr && (c = std::fgetc(in)) != EOF;) {
    bytes.push_back(static_cast<char>(c));
  }
  const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
  static_cast<void>(written);
  pause();
  _exit(0);
}

struct terminal_kind {
  const char* label;
  std::string answer;
  int answer_delay_ms = 0;  // how long after the questions the answer comes
};

// One kind of terminal: a sample run gives the screen's bytes; then basify and the
// stand-in each run `runs` times until all of those bytes have arrived.
bool measure(const std::vector<std::string>& stand_in, const std::string& basify,
             const terminal_kind& kind, long& peak_kib) {
  const run_result sample = time_child(
      {basify}, kind.answer, [](const std::string&) { return false; }, kind.answer_delay_ms);
  if (sample.transcript.find("Input filename of text file:") == std::string::npos) {
    std::printf("  %s: basify did not reach its first prompt\n", kind.label);
    return false;
  }
  peak_kib = std::max(peak_kib, sample.peak_kib);
  const std::string& screen = sample.transcript;
  std::string replay_path = "/tmp/basify-startup-XXXXXX";
  const int fd = mkstemp(replay_path.data());
  const ssize_t written = write(fd, screen.data(), screen.size());
  static_cast<void>(written);
  close(fd);

  constexpr int runs = 40;
  std::vector<double> basify_times;
  std::vector<double> first_paint_times;
  std::vector<double> replay_times;
  const auto whole_screen = [&](const std::string& transcript) {
    return transcript.size() >= screen.size();
  };
  std::vector<std::string> replay_command = stand_in;
  replay_command.insert(replay_command.end(), {"--replay", replay_path});
  for (int i = 0; i < runs; ++i) {
    const run_result run = time_child({basify}, kind.answer, whole_screen, kind.answer_delay_ms);
    basify_times.push_back(run.milliseconds);
    first_paint_times.push_back(run.first_paint_ms);
    replay_times.push_back(time_child(replay_command, "", whole_screen).milliseconds);
  }
  std::remove(replay_path.c_str());
  const double ours = median(basify_times);
  const double theirs = median(replay_times);
  std::printf(
      "  %-30s %zu bytes: first paint %.3f ms, prompt %.3f ms, one write %.3f ms, ratio %.2f\n",
      kind.label, screen.size(), median(first_paint_times), ours, theirs, ours / theirs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--replay") {
    replay(argv[2]);
  }
  const std::string basify = argc >= 2 ? argv[1] : BASIFY_PATH;
  std::vector<std::string> stand_in = {argv[0]};
  if (argc >= 3) {
    stand_in.assign(argv + 2, argv + argc);
  }
  if (argc >= 2) {
    std::printf("basify started as %s\n", basify.c_str());
  }
  if (argc >= 3) {
    std::printf("the one write by %s\n", stand_in.back().c_str());
  }
  const terminal_kind kinds[] = {
      {"terminal answering dark:", dark_answer},
      {"terminal answering light:", light_answer},
      {"answering light after 30 ms:", light_answer, 30},
      {"answering only DA1:", attributes},
      {"terminal answering nothing:", ""},
  };
  std::printf(
      "start-up to the first prompt (medians of 40; goal: ratio 1.3 or less where the\n"
      "terminal answers at once; the first paint waits for the answers, at most 100 ms):\n");
  long peak_kib = 0;
  for (const terminal_kind& kind : kinds) {
    if (!measure(stand_in, basify, kind, peak_kib)) {
      return 1;
    }
  }
  std::printf("peak resident set of %s at its first prompt: %ld KiB\n",
              argc >= 2 ? "the command" : "basify", peak_kib);
  return 0;
}
