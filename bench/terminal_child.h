// What the start-up benchmarks share: a program started in an 80 x 25 pseudo-terminal,
// and the median of the times measured.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

// Forks `command` in an 80 x 25 pseudo-terminal, whose controller goes to `controller`.
// The child runs `prepare`, then `command` (status 127 when it cannot be run).
template <typename child_preparation>
pid_t start_in_terminal(const std::vector<std::string>& command, int& controller,
                        child_preparation prepare) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const pid_t pid = forkpty(&controller, nullptr, nullptr, &size);
  if (pid == 0) {
    prepare();
    std::vector<char*> argv;
    for (const std::string& word : command) {
      argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
