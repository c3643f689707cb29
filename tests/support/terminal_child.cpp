#include "terminal_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "forked_child.h"

namespace {

using clock_type = std::chrono::steady_clock;

void close_once(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

}  // namespace

terminal_child::terminal_child(int columns, int rows, const std::function<void()>& in_child)
    : terminal_(open_pseudo_terminal(columns, rows)) {
  tcgetattr(terminal_.slave, &modes_before_);
  const int master = terminal_.master;
  const int slave = terminal_.slave;
  pid_ = fork_child([&] {
    close(master);
    child_take_terminal(slave);
    in_child();
  });
  if (pid_ < 0) {
    const int error = errno;
    close_ends();
    throw std::runtime_error(std::string("fork: ") + strerror(error));
  }
  // Reads take what there is and never block; the child's exec does not carry this
  // process's ends of its terminal.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
}

terminal_child::~terminal_child() {
  end();
  close_ends();
}

terminal_child::terminal_child(terminal_child&& other) noexcept
    : terminal_(std::exchange(other.terminal_, {})),
      modes_before_(other.modes_before_),
      pid_(std::exchange(other.pid_, -1)),
      reaped_(std::exchange(other.reaped_, false)),
      result_(std::exchange(other.result_, {})),
      usage_(other.usage_) {}

terminal_child& terminal_child::operator=(terminal_child&& other) noexcept {
  if (this != &other) {
    end();
    close_ends();
    terminal_ = std::exchange(other.terminal_, {});
    modes_before_ = other.modes_before_;
    pid_ = std::exchange(other.pid_, -1);
    reaped_ = std::exchange(other.reaped_, false);
    result_ = std::exchange(other.result_, {});
    usage_ = other.usage_;
  }
  return *this;
}

termios terminal_child::modes_now() const {
  termios modes{};
  tcgetattr(terminal_.slave, &modes);
  return modes;
}

bool terminal_child::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(terminal_.master, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      pollfd ready{terminal_.master, POLLOUT, 0};
      poll(&ready, 1, static_cast<int>(terminal_wait_slice.count()));
      continue;
    }
    if (n <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

terminal_read terminal_child::read_within(std::chrono::milliseconds timeout,
                                          const output_sink& sink) {
  // A closed end (-1) is left out of the poll, which then only waits.
  pollfd ready{terminal_.master, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
    return terminal_read::nothing;
  }
  return read_ready(sink);
}

terminal_read terminal_child::read_ready(const output_sink& sink) {
  if (terminal_.master < 0) {
    return terminal_read::closed;
  }
  std::array<char, 4096> buffer{};
  bool some = false;
  for (;;) {
    const ssize_t n = read(terminal_.master, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n > 0) {
      some = true;
      sink(std::string_view(buffer.data(), static_cast<size_t>(n)));
      continue;
    }
    // No more for now (EAGAIN), or the end: Linux answers EIO once the slave end is
    // closed everywhere, other systems end of file.
    if (some) {
      return terminal_read::output;
    }
    return n < 0 && errno == EAGAIN ? terminal_read::nothing : terminal_read::closed;
  }
}

void terminal_child::close_master() {
  close_once(terminal_.master);
}

void terminal_child::close_slave() {
  close_once(terminal_.slave);
}

void terminal_child::close_ends() {
  close_master();
  close_slave();
}

void terminal_child::reap(bool block) {
  if (pid_ <= 0 || reaped_) {
    return;
  }
  int status = 0;
  pid_t done = -1;
  do {
    done = wait4(pid_, &status, block ? 0 : WNOHANG, &usage_);
  } while (done < 0 && errno == EINTR);
  if (done == pid_) {
    reaped_ = true;
    result_ = exit_result_of(status);
  }
}

bool terminal_child::running() {
  reap(false);
  return pid_ > 0 && !reaped_;
}

void terminal_child::signal(int number) {
  if (running()) {
    kill(pid_, number);
  }
}

bool terminal_child::wait_for_exit(std::chrono::milliseconds deadline, const reader& read) {
  const auto end = clock_type::now() + deadline;
  while (running()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now());
    if (left.count() <= 0) {
      return false;
    }
    read(std::min(left, terminal_wait_slice));
  }
  return true;
}

void terminal_child::end() {
  if (running()) {
    kill(pid_, SIGKILL);
    reap(true);
  }
}
