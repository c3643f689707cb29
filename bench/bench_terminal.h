// What the start-up benchmarks share: a program started on an 80 x 25 pseudo-terminal in
// the tests' own way (tests/support/terminal_child.h), and the median of the times
// measured.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal_child.h"

// Starts `command` on a new 80 x 25 pseudo-terminal, which is also its standard error,
// whose master end goes to `controller` (-1 when the system gives none); the child runs
// `prepare`, then `command` (status 127 when it cannot be run). Only the child holds
// the terminal, so a read of `controller` fails once the child has ended.
template <typename child_preparation>
pid_t start_in_terminal(const std::vector<std::string>& command, int& controller,
                        child_preparation prepare) {
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  controller = -1;
  try {
    const terminal_child child = start_on_terminal(80, 25, [&] {
      dup2(STDOUT_FILENO, STDERR_FILENO);
      prepare();
      execv(argv[0], argv.data());
      _exit(127);
    });
    close(child.terminal.slave);
    controller = child.terminal.master;
    return child.pid;
  } catch (const std::runtime_error&) {
    return -1;
  }
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
