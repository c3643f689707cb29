#include "terminal_pty.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

#include "child_process.h"

namespace {

using clock_type = std::chrono::steady_clock;

int ms_left(clock_type::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Takes what is readable on the terminal and the report pipe, waiting up to `wait_ms`
// for either.
void take_available(pty_child& child, int wait_ms) {
  std::array<pollfd, 2> fds = {{{child.terminal.master(), POLLIN, 0}, {child.reports, POLLIN, 0}}};
  if (poll(fds.data(), fds.size(), wait_ms) <= 0) {
    return;
  }
  if ((fds[0].revents & POLLIN) != 0) {
    child.terminal.read_ready([&child](std::string_view bytes) { child.output += bytes; });
  }
  if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
    std::array<char, 4096> chunk{};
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
  try {
    child.terminal = terminal_child(columns, rows, [&] {
      close(pipe_ends[0]);
      body(pipe_ends[1]);
    });
  } catch (const std::runtime_error&) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    throw;
  }
  close(pipe_ends[1]);
  child.reports = pipe_ends[0];
  return child;
}

void pty_send(pty_child& child, std::string_view bytes) {
  child.terminal.send(bytes);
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
  const auto read_meanwhile = [&child](std::chrono::milliseconds most) {
    take_available(child, static_cast<int>(most.count()));
  };
  const bool ended =
      child.terminal.wait_for_exit(std::chrono::milliseconds(timeout_ms), read_meanwhile);
  if (!ended) {
    child.terminal.end();
    return -1;
  }
  pty_read_for(child, 50);
  return shell_status(child.terminal.result());
}

void pty_close(pty_child& child) {
  child.terminal = terminal_child();
  if (child.reports >= 0) {
    close(child.reports);
    child.reports = -1;
  }
}

void pty_report(int fd, std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  const ssize_t written = write(fd, text.data(), text.size());
  static_cast<void>(written);
}
