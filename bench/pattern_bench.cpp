// Prints the time one wild-card match takes for the worst patterns, "*a" k times then
// "*b", against a name of 200 "a": the matcher basify uses, and beside it the
// backtracking matcher it replaced, kept here as the figure to compare with. The
// backtracking one is run only while one match takes under a second; its time grows
// about 50-fold with each further star. Figures only; nothing is asserted.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/utf8.h"
#include "platform/files/name_pattern.h"

namespace {

using bench_clock = std::chrono::steady_clock;

int next_character(const char* text) {
  const int length = utf8_announced_length(static_cast<unsigned char>(*text));
  int n = 1;
  while (n < length && text[n] != '\0') {
    ++n;
  }
  return n;
}

// The matcher as it was: every star tries every split of the rest of the name.
bool backtracking_matches(const char* pattern, const char* name) {
  if (*pattern == '\0') {
    return *name == '\0';
  }
  if (*pattern == '*') {
    for (const char* rest = name;; rest += next_character(rest)) {
      if (backtracking_matches(pattern + 1, rest)) {
        return true;
      }
      if (*rest == '\0') {
        return false;
      }
    }
  }
  if (*name == '\0') {
    return false;
  }
  const int name_step = next_character(name);
  if (*pattern == '?') {
    return backtracking_matches(pattern + 1, name + name_step);
  }
  const int pattern_step = next_character(pattern);
  return pattern_step == name_step && std::memcmp(pattern, name, name_step) == 0 &&
         backtracking_matches(pattern + pattern_step, name + name_step);
}

std::string worst_pattern(int stars) {
  std::string pattern;
  for (int i = 0; i < stars; ++i) {
    pattern += "*a";
  }
  return pattern + "*b";
}

// Seconds per match, over as many matches as fill about a fifth of a second (one at
// least).
double seconds_per_match(bool (*matcher)(const char*, const char*), const std::string& pattern,
                         const std::string& name) {
  long runs = 0;
  const auto start = bench_clock::now();
  std::chrono::duration<double> spent{};
  volatile bool sink = false;
  do {
    sink = matcher(pattern.c_str(), name.c_str());
    ++runs;
    spent = bench_clock::now() - start;
  } while (spent.count() < 0.2);
  static_cast<void>(sink);
  return spent.count() / static_cast<double>(runs);
}

}  // namespace

int main() {
  const std::string name(200, 'a');
  std::printf("worst pattern (\"*a\" k times, then \"*b\") against 200 \"a\", time per match\n");
  std::printf("%6s  %16s  %16s\n", "stars", "backtracking", "one-backtrack");
  bool backtracking_feasible = true;
  for (int k = 1; k <= 20; ++k) {
    const std::string pattern = worst_pattern(k);
    const double now = seconds_per_match(name_matches_pattern, pattern, name);
    if (backtracking_feasible) {
      const double before = seconds_per_match(backtracking_matches, pattern, name);
      std::printf("%6d  %13.3f us  %13.3f us\n", k + 1, before * 1e6, now * 1e6);
      backtracking_feasible = before < 0.05;
    } else {
      std::printf("%6d  %16s  %13.3f us\n", k + 1, "(not run)", now * 1e6);
    }
  }
  return 0;
}
