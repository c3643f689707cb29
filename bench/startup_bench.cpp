// Start-up to the first prompt: basify in an 80 x 25 pseudo-terminal, from fork until the
// prompt "Input filename of text file: " has arrived, beside a program that writes the very
// same bytes in one write. Prints the medians and their ratio; nothing is asserted.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench_clock = std::chrono::steady_clock;

// The prompt's text (its trailing blank is a cell the painter need not send), and the
// ways the cursor gets on to column 36 after it (the blank sent again, or a move), one of
// which ends the paint that comes before the first key wait.
const std::string first_prompt = "Input filename of text file:";
const std::array<std::string, 3> to_the_prompt_end = {" ", "\x1b[C", "\x1b[9;36H"};

bool ends_at_the_prompt(const std::string& transcript) {
  const size_t at = transcript.rfind(first_prompt);
  if (at == std::string::npos) {
    return false;
  }
  const std::string rest = transcript.substr(at + first_prompt.size());
  return std::find(to_the_prompt_end.begin(), to_the_prompt_end.end(), rest) !=
         to_the_prompt_end.end();
}

struct run_result {
  double milliseconds = 0;
  long peak_kib = 0;  // the child's peak resident set
  std::string transcript;
};

// Reads what the child writes until `done` holds for the transcript so far.
template <typename done_test>
run_result time_child(const std::vector<std::string>& command, done_test done) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  int controller = -1;
  const bench_clock::time_point start = bench_clock::now();
  const pid_t pid = forkpty(&controller, nullptr, nullptr, &size);
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& word : command) {
      argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  run_result result;
  char chunk[4096];
  while (!done(result.transcript)) {
    struct pollfd entry {
      controller, POLLIN, 0
    };
    if (poll(&entry, 1, 5000) <= 0) {
      break;
    }
    const ssize_t n = read(controller, chunk, sizeof chunk);
    if (n <= 0) {
      break;
    }
    result.transcript.append(chunk, static_cast<size_t>(n));
  }
  result.milliseconds =
      std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();
  kill(pid, SIGKILL);
  struct rusage usage {};
  wait4(pid, nullptr, 0, &usage);
  result.peak_kib = usage.ru_maxrss;
  close(controller);
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--replay") {
    replay(argv[2]);
  }
  const std::string basify = BASIFY_PATH;
  const auto prompt_arrived = [](const std::string& transcript) {
    return ends_at_the_prompt(transcript);
  };
  const run_result sample = time_child({basify}, prompt_arrived);
  if (!prompt_arrived(sample.transcript)) {
    std::printf("basify did not reach its first prompt\n");
    return 1;
  }
  // The prompt's own write ends with the cursor placed after it: all of it counts.
  const std::string screen = sample.transcript;
  std::string replay_path = "/tmp/basify-startup-XXXXXX";
  const int fd = mkstemp(replay_path.data());
  const ssize_t written = write(fd, screen.data(), screen.size());
  static_cast<void>(written);
  close(fd);

  constexpr int runs = 40;
  std::vector<double> basify_times;
  std::vector<double> replay_times;
  const auto whole_screen = [&](const std::string& transcript) {
    return transcript.size() >= screen.size();
  };
  for (int i = 0; i < runs; ++i) {
    basify_times.push_back(time_child({basify}, whole_screen).milliseconds);
    replay_times.push_back(
        time_child({argv[0], "--replay", replay_path}, whole_screen).milliseconds);
  }
  std::remove(replay_path.c_str());
  const double ours = median(basify_times);
  const double theirs = median(replay_times);
  std::printf("start-up to the first prompt (median of %d, %zu bytes):\n", runs, screen.size());
  std::printf("  basify:               %.3f ms\n", ours);
  std::printf("  one precomputed write: %.3f ms\n", theirs);
  std::printf("  ratio:                %.2f (goal: 1.3 or less)\n", ours / theirs);
  std::printf("peak resident set of basify at its first prompt: %ld KiB\n", sample.peak_kib);
  return 0;
}
