// The command line's conversion, start to exit, beside a plain C program that reads the
// same source and writes the same listing in one write (plain_c_converter, which needs
// the C library only), at every size from 1 KB to the largest texts the command line
// takes; and the read and write calls of both whole runs. Figures only; nothing is
// asserted.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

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
    _exit(127);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  figures.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  read_counts(pid, figures);
  int status = 0;
  waitpid(pid, &status, 0);
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return figures;
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One text of the benchmark: `lines` lines of `length` characters of words, each line
// ended by CR LF, converted without options or with --wrap.
struct text_case {
  std::string_view label;
  int lines;
  long length;
  bool wrap;
};

// The largest --wrap text: 300 lines (the most the tables hold), each as long as the
// 5000 statements that a listing holds allow: 1232 characters break into 16 pieces, 4800
// statements in all (1240 would need more than 5000).
constexpr long largest_wrap_line = 1232;

constexpr std::array<text_case, 6> text_cases = {{
    {"1 KB", 16, 62, false},
    {"10 KB", 160, 62, false},
    {"300 lines of 330 characters", 300, 330, false},
    {"the largest --wrap text", 300, largest_wrap_line, true},
    {"a 1 MB line", 1, 1L << 20, false},
    {"300 lines of 10,000 characters", 300, 10000, false},
}};

void write_text(const std::string& path, const text_case& text) {
  constexpr std::string_view words = "the quick brown fox jumps over the lazy dog ";
  std::string line;
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < text.lines; ++i) {
    line.clear();
    for (long k = 0; k < text.length; ++k) {
      line += words[static_cast<size_t>(i + k) % words.size()];
    }
    out << line << "\r\n";
  }
}

struct case_figures {
  double basify_ms = 0;
  double plain_ms = 0;
  run_figures basify{};
  run_figures plain{};
  bool same = false;
  long source_bytes = 0;
  long listing_bytes = 0;
};

case_figures measure(const text_case& text, const std::string& folder, int rounds) {
  const std::string source = folder + "/source.txt";
  const std::string listing = folder + "/listing.bas";
  const std::string plain = folder + "/plain.bas";
  write_text(source, text);
  std::vector<std::string> basify_words = {BASIFY_PATH};
  std::vector<std::string> plain_words = {PLAIN_C_PATH};
  if (text.wrap) {
    basify_words.emplace_back("--wrap");
    plain_words.emplace_back("--wrap");
  }
  basify_words.insert(basify_words.end(), {source, listing});
  plain_words.insert(plain_words.end(), {source, plain});
  case_figures figures;
  std::vector<double> basify_times;
  std::vector<double> plain_times;
  run(basify_words);  // the source and both programs in the page cache
  run(plain_words);
  for (int i = 0; i < rounds; ++i) {
    figures.basify = run(basify_words);
    basify_times.push_back(figures.basify.milliseconds);
    figures.plain = run(plain_words);
    plain_times.push_back(figures.plain.milliseconds);
  }
  figures.basify_ms = median_of(basify_times);
  figures.plain_ms = median_of(plain_times);
  const std::string made = file_bytes(listing);
  figures.same = made == file_bytes(plain);
  figures.source_bytes = static_cast<long>(file_bytes(source).size());
  figures.listing_bytes = static_cast<long>(made.size());
  std::remove(source.c_str());
  std::remove(listing.c_str());
  std::remove(plain.c_str());
  return figures;
}

}  // namespace

int main() {
  constexpr int rounds = 101;
  std::string pattern = "/tmp/basify-cli-bench-XXXXXX";
  const std::string folder = mkdtemp(pattern.data());
  std::printf(
      "command line, start to exit, beside a plain C program that reads the source and\n"
      "writes the same listing in one write (medians of %d paired runs; goal: ratio at\n"
      "most 1.5 at every size; calls are the whole runs' read and write calls):\n",
      rounds);
  for (const text_case& text : text_cases) {
    const case_figures figures = measure(text, folder, rounds);
    std::printf("  %-31s %8ld -> %6ld bytes%s, status %d\n", std::string(text.label).c_str(),
                figures.source_bytes, figures.listing_bytes,
                figures.same ? "" : ", NOT the plain program's bytes", figures.basify.status);
    std::printf(
        "    basify %7.3f ms (%4ld reads, %4ld writes), plain C %7.3f ms (%ld reads, %ld "
        "writes), ratio %.2f\n",
        figures.basify_ms, figures.basify.reads, figures.basify.writes, figures.plain_ms,
        figures.plain.reads, figures.plain.writes, figures.basify_ms / figures.plain_ms);
  }
  rmdir(folder.c_str());
  return 0;
}
