// A program in a pseudo-terminal that the test hangs up.
#include "hangup_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "child_process.h"
#include "forked_child.h"
#include "terminal_child.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int poll_slice_ms = 20;

// The folder and standard error of the child that holds the terminal.
void child_settle(const char* folder, const char* errors) {
  const int error_fd = open(errors, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (error_fd < 0 || dup2(error_fd, STDERR_FILENO) < 0) {
    child_fail(errors);
  }
  if (chdir(folder) != 0) {
    child_fail(folder);
  }
}

[[noreturn]] void child_exec(const char* program, char* const* environment) {
  child_default_signals();
  char* const argv[] = {const_cast<char*>(program), nullptr};
  execve(program, argv, environment);
  child_fail(program);
}

void write_int(int fd, int value) {
  if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
    _exit(127);
  }
}

// The session's holder: ignores the hang-up, starts basify, and reports its pid and how
// it ended.
[[noreturn]] void child_hold_session(const char* program, char* const* environment, int report) {
  signal(SIGHUP, SIG_IGN);
  const pid_t basify = fork_child([&] {
    close(report);
    child_exec(program, environment);
  });
  if (basify < 0) {
    child_fail("fork");
  }
  write_int(report, basify);
  int status = 0;
  while (waitpid(basify, &status, 0) < 0 && errno == EINTR) {
  }
  write_int(report, status);
  _exit(0);
}

bool read_int(int fd, int& value, clock_type::time_point end) {
  pollfd ready{fd, POLLIN, 0};
  while (clock_type::now() < end) {
    if (poll(&ready, 1, poll_slice_ms) > 0) {
      return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }
  }
  return false;
}

}  // namespace

hangup_session::hangup_session(const std::string& program, const std::filesystem::path& folder,
                               const std::filesystem::path& stderr_file, terminal_holder holder)
    : holder_(holder) {
  std::array<int, 2> report{-1, -1};
  if (holder_ == terminal_holder::other_process && pipe(report.data()) != 0) {
    throw std::runtime_error(std::string("pipe: ") + strerror(errno));
  }
  std::string term = "TERM=xterm-256color";
  std::array<char*, 2> environment{term.data(), nullptr};
  const std::string folder_text = folder.string();
  const std::string errors_text = stderr_file.string();

  const terminal_child child = start_on_terminal(80, 25, [&] {
    child_settle(folder_text.c_str(), errors_text.c_str());
    if (holder_ == terminal_holder::basify) {
      child_exec(program.c_str(), environment.data());
    }
    close(report[0]);
    child_hold_session(program.c_str(), environment.data(), report[1]);
  });
  master_ = child.terminal.master;
  child_ = child.pid;
  if (child_ < 0) {
    throw std::runtime_error(std::string("fork: ") + strerror(errno));
  }
  close(child.terminal.slave);  // only the program holds the terminal now
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  screen_.on_reply([this](std::string_view reply) {
    if (master_ >= 0 && write(master_, reply.data(), reply.size()) < 0) {
      return;  // a reply the program never reads changes nothing here
    }
  });
  if (holder_ == terminal_holder::basify) {
    program_ = child_;
  } else {
    close(report[1]);
    status_pipe_ = report[0];
    int pid = -1;
    if (!read_int(status_pipe_, pid, clock_type::now() + default_deadline)) {
      throw std::runtime_error("the session's holder did not start basify");
    }
    program_ = pid;
  }
}

hangup_session::~hangup_session() {
  for (const pid_t pid : {program_, child_}) {
    if (pid > 0) {
      kill(pid, SIGKILL);
    }
  }
  if (child_ > 0) {
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) {
    close(master_);
  }
  if (status_pipe_ >= 0) {
    close(status_pipe_);
  }
}

void hangup_session::pump(int timeout_ms) {
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) {
    return;
  }
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = read(master_, buffer.data(), buffer.size());
    if (n <= 0) {
      return;
    }
    screen_.feed({buffer.data(), static_cast<size_t>(n)});
  }
}

bool hangup_session::wait_for_prompt(int column, int row, const std::string& text,
                                     std::chrono::milliseconds deadline) {
  const auto end = clock_type::now() + deadline;
  const screen_position after{column + static_cast<int>(text.size()), row};
  while (clock_type::now() < end) {
    if (screen_.text(column, row, static_cast<int>(text.size())) == text &&
        screen_.cursor() == after) {
      return true;
    }
    pump(poll_slice_ms);
  }
  return false;
}

void hangup_session::close_terminal() {
  close(master_);
  master_ = -1;
}

exit_result hangup_session::wait_for_end(std::chrono::milliseconds deadline) {
  const auto end = clock_type::now() + deadline;
  exit_result result;
  if (holder_ == terminal_holder::other_process) {
    int status = 0;
    if (read_int(status_pipe_, status, end)) {
      result = exit_result_of(status);
      program_ = -1;
    }
    return result;
  }
  while (clock_type::now() < end) {
    int status = 0;
    const pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      child_ = -1;
      program_ = -1;
      return exit_result_of(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(poll_slice_ms));
  }
  return result;
}
