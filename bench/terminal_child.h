// What the start-up benchmarks share: a program started in an 80 x 25 pseudo-terminal,
// and the median of the times measured.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Forks `command` in an 80 x 25 pseudo-terminal (POSIX's posix_openpt and friends),
// whose controller goes to `controller` (-1 when the system gives none). The child takes
// the terminal as its controlling terminal and as its standard streams, runs `prepare`,
// then `command` (status 127 when it cannot be run).
template <typename child_preparation>
pid_t start_in_terminal(const std::vector<std::string>& command, int& controller,
                        child_preparation prepare) {
  controller = posix_openpt(O_RDWR | O_NOCTTY);
  const char* name = nullptr;
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0 ||
      (name = ptsname(controller)) == nullptr) {
    return -1;
  }
  const std::string terminal_name = name;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(controller, TIOCSWINSZ, &size);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int terminal = open(terminal_name.c_str(), O_RDWR);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) {
      _exit(127);
    }
    close(controller);
    for (int fd = 0; fd <= 2; ++fd) {
      dup2(terminal, fd);
    }
    if (terminal > 2) {
      close(terminal);
    }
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
