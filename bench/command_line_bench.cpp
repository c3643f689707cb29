// The largest text (300 lines, 30,000 bytes) converted from the command line, start to
// exit, beside a program that only writes the same listing; and the read and write calls
// of the whole run, beside those of the conversion itself (files_bench). Figures only;
// nothing is asserted.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Times two child programs against each other and prints the medians with their ratio. main writes
// a source text into a temporary folder, then alternates the two programs through run, so that a
// drift in the machine's speed falls on both alike. Each run fills one run_figures: the clock
// stops when the child ends, then its call counts are read, and only then is it reaped. The output
// files stay in place until their bytes have been compared.
struct run_figures {
  double milliseconds = 0;
  long reads = 0;
  long writes = 0;
  int status = -1;
};

// The kernel's counts of a child that has ended but is not yet reaped.
void read_counts(pid_t pid, run_figures& figures) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  // Each entry is a name ending in a colon and a number, so the key is compared with its colon. If
  // the file can't be opened the loop never runs and both counts stay 0.
  while (io >> key >> value) {
    if (key == "syscr:") {
      figures.reads = value;
    } else if (key == "syscw:") {
      figures.writes = value;
    }
  }
}

run_figures run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  // execv wants pointers to writable chars, which the const words can't give. The copy must not
  // change size once argv points into its strings.
  std::vector<std::string> copy = words;
  for (std::string& word : copy) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  run_figures figures;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves without flushing the stdio buffers inherited
    // from the parent, and the run then shows status 127.
    _exit(127);
  }
  siginfo_t info{};
  // WNOWAIT leaves the ended child as a zombie, so its /proc entry is still there for read_counts;
  // the waitpid below releases it.
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  figures.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  read_counts(pid, figures);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and is given -1.
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return figures;
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Needs at least one value; with 51 sorted times this is index 25, with 25 on either side.
  return values[values.size() / 2];
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
  constexpr int rounds = 51;
  std::string pattern = "/tmp/basify-cli-bench-XXXXXX";
  const std::string folder = mkdtemp(pattern.data());
  const std::string source = folder + "/source.txt";
  const std::string listing = folder + "/listing.bas";
  const std::string yardstick = folder + "/yardstick.bas";
  {
    std::ofstream out(source, std::ios::binary);
    for (int i = 0; i < 300; ++i) {
      // 98 letters and CR LF make 100 bytes a line, 30,000 over 300 lines.
      out << std::string(98, static_cast<char>('a' + i % 26)) << "\r\n";
    }
  }
  std::vector<double> basify_times;
  std::vector<double> yardstick_times;
  run_figures last{};
  for (int i = 0; i < rounds; ++i) {
    last = run({BASIFY_PATH, source, listing});
    basify_times.push_back(last.milliseconds);
    yardstick_times.push_back(run({YARDSTICK_PATH, yardstick}).milliseconds);
  }
  const run_figures plain = run({YARDSTICK_PATH, yardstick});
  const double basify_median = median_of(basify_times);
  const double yardstick_median = median_of(yardstick_times);
  std::printf("command line: basify source.txt listing.bas, 300 lines, 30000 bytes (status %d)\n",
              last.status);
  std::printf("same bytes:   %s\n",
              file_bytes(listing) == file_bytes(yardstick) ? "yes" : "NO, the listings differ");
  std::printf(
      "start to exit, median of %d: basify %.3f ms, one write of the bytes %.3f ms, "
      "ratio %.2f (goal at most 1.5)\n",
      rounds, basify_median, yardstick_median, basify_median / yardstick_median);
  std::printf(
      "read calls:  %ld in the whole run (the yardstick's start-up: %ld; the "
      "dialogue's conversion: 236)\n",
      last.reads, plain.reads);
  std::printf(
      "write calls: %ld in the whole run (the yardstick: %ld; the dialogue's "
      "conversion: 247)\n",
      last.writes, plain.writes);
  std::remove(source.c_str());
  std::remove(listing.c_str());
  std::remove(yardstick.c_str());
  // rmdir removes only an empty folder, so the three files go first.
  rmdir(folder.c_str());
  return 0;
}
