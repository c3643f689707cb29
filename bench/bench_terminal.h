// What the start-up benchmarks share: a program started on an 80 x 25 pseudo-terminal in
// the tests' own way (tests/support/terminal_child.h), and the median of the times
// measured.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"
#include "terminal_child.h"

// Starts `command` on a new 80 x 25 pseudo-terminal, which is also its standard error;
// the child runs `prepare`, then `command` (status 127 when it cannot be run). Only the
// child holds the terminal, so a read finds it closed once the child has ended. Throws
// std::runtime_error when the system gives no pseudo-terminal or no child.
template <typename child_preparation>
terminal_child start_in_terminal(const std::vector<std::string>& command,
                                 child_preparation prepare) {
  std::vector<std::string> words = command;
  std::vector<char*> argv = pointers_to(words);
  terminal_child child(80, 25, [&] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    prepare();
    execv(argv[0], argv.data());
    _exit(127);
  });
  child.close_slave();
  return child;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
