#include "terminal_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "child_process.h"
#include "terminal_child.h"

namespace {

using clock_type = std::chrono::steady_clock;

int ms_left(clock_type::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Takes what is readable on the terminal and the report pipe, waiting up to `wait_ms`.
void take_available(pty_child& child, int wait_ms) {
  std::array<pollfd, 2> fds = {{{child.master, POLLIN, 0}, {child.reports, POLLIN, 0}}};
  if (poll(fds.data(), fds.size(), wait_ms) <= 0) {
    return;
  }
  std::array<char, 4096> chunk{};
  if ((fds[0].revents & POLLIN) != 0) {
    const ssize_t n = read(child.master, chunk.data(), chunk.size());
    if (n > 0) {
      child.output.append(chunk.data(), static_cast<size_t>(n));
    }
  }
  if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
    const ssize_t n = read(child.reports, chunk.data(), chunk.size());
    if (n > 0) {
      child.reported.append(chunk.data(), static_cast<size_t>(n));
    } else if (n == 0) {
      close(child.reports);
      child.reports = -1;
    }
  }
}

}  // namespace

pty_child start_on_pty(const std::function<void(int report_fd)>& body, int columns, int rows) {
  pty_child child;
  std::array<int, 2> pipe_ends{};
  if (pipe(pipe_ends.data()) != 0) {
    return child;
  }
  const terminal_child started = start_on_terminal(columns, rows, [&] {
    close(pipe_ends[0]);
    body(pipe_ends[1]);
  });
  child.master = started.terminal.master;
  child.slave = started.terminal.slave;
  child.slave_name = started.terminal.slave_name;
  child.modes_before = started.modes_before;
  child.pid = started.pid;
  close(pipe_ends[1]);
  child.reports = pipe_ends[0];
  return child;
}

void pty_send(pty_child& child, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(child.master, bytes.data(), bytes.size());
    if (n <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string pty_next_report(pty_child& child, int timeout_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const size_t end = child.reported.find('\n');
    if (end != std::string::npos) {
      std::string line = child.reported.substr(0, end);
      child.reported.erase(0, end + 1);
      return line;
    }
    if (child.reports < 0 || ms_left(deadline) == 0) {
      return "";
    }
    take_available(child, std::min(ms_left(deadline), 100));
  }
}

void pty_read_for(pty_child& child, int ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
  while (ms_left(deadline) > 0) {
    take_available(child, ms_left(deadline));
  }
}

int pty_wait_exit(pty_child& child, int timeout_ms) {
  const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      break;
    }
    if (ms_left(deadline) == 0) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      return -1;
    }
    take_available(child, 20);
  }
  pty_read_for(child, 50);
  return shell_status(exit_result_of(status));
}

void pty_close(pty_child& child) {
  for (int* fd : {&child.master, &child.slave, &child.reports}) {
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  }
  if (child.pid > 0 && waitpid(child.pid, nullptr, WNOHANG) == 0) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
  }
  child.pid = -1;
}

void pty_report(int fd, std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  const ssize_t written = write(fd, text.data(), text.size());
  static_cast<void>(written);
}
