// The command line's conversion, start to exit, beside a plain C program that reads the
// same source and writes the same listing in one write (plain_c_converter, which needs
// the C library only), at every size from 1 KB to the largest texts the command line
// takes; and the read and write calls of both whole runs. Figures only: no ratio is
// judged.
#include <fcntl.h>
#include <sys/resource.h>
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
  double milliseconds = 0;      // start to exit
  double cpu_milliseconds = 0;  // user and system time of the child: what it cost itself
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
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  figures.cpu_milliseconds =
      (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
      (static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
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

// One text of the benchmark: `lines` lines of `length` characters of words, each line
// ended by CR LF, converted without options or with --wrap.
struct text_case {
  std::string_view label;
  int lines;
  long length;
  bool wrap;
};

// The largest --wrap text that one program holds: lines of 1232 characters break into 16
// pieces each, and 42 such lines are the most whose listing fits the machine's memory
// (a longer text needs --parts).
constexpr long largest_wrap_line = 1232;
constexpr int largest_wrap_lines = 42;

constexpr std::array<text_case, 6> text_cases = {{
    {"1 KB", 16, 62, false},
    {"10 KB", 160, 62, false},
    {"300 lines of 330 characters", 300, 330, false},
    {"the largest --wrap text", largest_wrap_lines, largest_wrap_line, true},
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
  double basify_ms = 0;  // medians
  double plain_ms = 0;
  double ratio = 0;  // the median of the pairs' ratios
  double basify_cpu_ms = 0;
  double plain_cpu_ms = 0;
  double cpu_ratio = 0;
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
  std::vector<double> ratios;
  std::vector<double> basify_cpu;
  std::vector<double> plain_cpu;
  std::vector<double> cpu_ratios;
  run(basify_words);  // the source and both programs in the page cache
  run(plain_words);
  for (int i = 0; i < rounds; ++i) {
    figures.basify = run(basify_words);
    figures.plain = run(plain_words);
    basify_times.push_back(figures.basify.milliseconds);
    plain_times.push_back(figures.plain.milliseconds);
    ratios.push_back(figures.basify.milliseconds / figures.plain.milliseconds);
    basify_cpu.push_back(figures.basify.cpu_milliseconds);
    plain_cpu.push_back(figures.plain.cpu_milliseconds);
    if (figures.plain.cpu_milliseconds > 0) {
      cpu_ratios.push_back(figures.basify.cpu_milliseconds / figures.plain.cpu_milliseconds);
    }
  }
  figures.basify_ms = median_of(basify_times);
  figures.plain_ms = median_of(plain_times);
  figures.ratio = median_of(ratios);
  figures.basify_cpu_ms = median_of(basify_cpu);
  figures.plain_cpu_ms = median_of(plain_cpu);
  figures.cpu_ratio = cpu_ratios.empty() ? 0 : median_of(cpu_ratios);
  const std::string made = file_bytes(listing);
  figures.same = made == file_bytes(plain);
  figures.source_bytes = static_cast<long>(file_bytes(source).size());
  figures.listing_bytes = static_cast<long>(made.size());
  std::remove(source.c_str());
  std::remove(listing.c_str());
  std::remove(plain.c_str());
  return figures;
}

// The largest text --parts takes, near the 99 parts' limit: basify's own figures only,
// since the plain program writes one program, never the parts and their hand-overs.
constexpr text_case largest_in_parts = {"the largest text in parts (--parts)", 28000, 62, false};

struct parts_figures {
  double basify_ms = 0;
  double basify_cpu_ms = 0;
  int parts = 0;
  long source_bytes = 0;
  long listing_bytes = 0;
  bool failed = false;
};

parts_figures measure_parts(const std::string& folder, int rounds) {
  const std::string source = folder + "/source.txt";
  const std::string listing = folder + "/PARTS.BAS";
  write_text(source, largest_in_parts);
  const std::vector<std::string> words = {BASIFY_PATH, "--parts", source, listing};
  parts_figures figures;
  std::vector<double> times;
  std::vector<double> cpu;
  run(words);
  for (int i = 0; i < rounds; ++i) {
    const run_figures one = run(words);
    figures.failed = figures.failed || one.status != 0;
    times.push_back(one.milliseconds);
    cpu.push_back(one.cpu_milliseconds);
  }
  figures.basify_ms = median_of(times);
  figures.basify_cpu_ms = median_of(cpu);
  figures.source_bytes = static_cast<long>(file_bytes(source).size());
  for (int part = 1; part <= 99; ++part) {
    char name[32];
    std::snprintf(name, sizeof name, part == 1 ? "/PARTS.BAS" : "/PARTS%02d.BAS", part);
    const std::string path = folder + name;
    const std::string bytes = file_bytes(path);
    if (bytes.empty()) {
      break;
    }
    ++figures.parts;
    figures.listing_bytes += static_cast<long>(bytes.size());
    std::remove(path.c_str());
  }
  std::remove(source.c_str());
  return figures;
}

void print_parts(const parts_figures& figures) {
  std::printf("  %s: %ld -> %ld bytes in %d parts%s\n", std::string(largest_in_parts.label).c_str(),
              figures.source_bytes, figures.listing_bytes, figures.parts,
              figures.failed ? ", a run FAILED" : "");
  std::printf("    start to exit: basify %.3f ms (no plain C figure: it writes one program)\n",
              figures.basify_ms);
  std::printf("    processor:     basify %.3f ms\n", figures.basify_cpu_ms);
}

}  // namespace

// Each text's sizes, then both programs' medians: start to exit, and the processor time
// each cost itself (which another load on the machine disturbs less). A ratio is the
// median of the pairs' ratios. A listing that is not the plain program's, or a run that
// failed, makes the figures meaningless: the benchmark then says so and fails.
int main() {
  constexpr int rounds = 101;
  std::string pattern = "/tmp/basify-cli-bench-XXXXXX";
  const std::string folder = mkdtemp(pattern.data());
  std::printf(
      "command line beside a plain C program that reads the source and writes the same\n"
      "listing in one write; medians of %d paired runs (goal: ratio at most 1.5 at every\n"
      "size); read and write calls of the whole runs:\n",
      rounds);
  bool sound = true;
  for (const text_case& text : text_cases) {
    const case_figures figures = measure(text, folder, rounds);
    const bool failed = figures.basify.status != 0 || figures.plain.status != 0;
    sound = sound && figures.same && !failed;
    std::printf("  %s: %ld -> %ld bytes%s%s\n", std::string(text.label).c_str(),
                figures.source_bytes, figures.listing_bytes,
                figures.same ? "" : ", NOT the plain program's listing",
                failed ? ", a run FAILED" : "");
    std::printf("    start to exit: basify %.3f ms, plain C %.3f ms, ratio %.2f\n",
                figures.basify_ms, figures.plain_ms, figures.ratio);
    std::printf("    processor:     basify %.3f ms, plain C %.3f ms, ratio %.2f\n",
                figures.basify_cpu_ms, figures.plain_cpu_ms, figures.cpu_ratio);
    std::printf("    calls:         basify %ld reads, %ld writes; plain C %ld reads, %ld writes\n",
                figures.basify.reads, figures.basify.writes, figures.plain.reads,
                figures.plain.writes);
  }
  const parts_figures parts = measure_parts(folder, 21);
  print_parts(parts);
  sound = sound && !parts.failed && parts.parts > 1;
  rmdir(folder.c_str());
  return sound ? 0 : 1;
}
