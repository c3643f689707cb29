// Runs a program in a pseudo-terminal and keeps the emulator's screen up to date.
#include "pty_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>

#include "child_process.h"
#include "forked_child.h"
#include "pseudo_terminal.h"
#include "terminal_child.h"
#include "unprivileged_user.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// The environment the program gets: ours with a known terminal type and locale and no
// size hints, then the test's own settings, each in place of ours of the same name.
std::vector<std::string> child_environment(const std::vector<std::string>& additions) {
  std::vector<std::string> settings = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
  settings.insert(settings.end(), additions.begin(), additions.end());
  const auto set_here = [&settings](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    // COLORFGBG tells of the terminal the tests run in, not of the emulator.
    return name == "COLUMNS=" || name == "LINES=" || name == "COLORFGBG=" ||
           std::any_of(settings.begin(), settings.end(),
                       [name](const std::string& setting) { return setting.starts_with(name); });
  };
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!set_here(*entry)) {
      out.emplace_back(*entry);
    }
  }
  for (size_t i = 0; i < settings.size(); ++i) {
    const std::string_view name =
        std::string_view(settings[i]).substr(0, settings[i].find('=') + 1);
    const bool overridden =
        std::any_of(settings.begin() + static_cast<long>(i) + 1, settings.end(),
                    [name](const std::string& later) { return later.starts_with(name); });
    if (!overridden) {
      out.push_back(settings[i]);
    }
  }
  return out;
}

// In the child: `target` becomes the descriptor handed over, or else the file, if any.
void child_redirect(int target, int fd, const char* file, int flags) {
  if (fd >= 0) {
    if (dup2(fd, target) < 0) {
      child_fail("dup2");
    }
    close(fd);
  } else if (file[0] != '\0') {
    const int opened = open(file, flags, 0644);
    if (opened < 0 || dup2(opened, target) < 0) {
      child_fail(file);
    }
    close(opened);
  }
}

}  // namespace

pty_session::pty_session(const session_options& options) {
  start(options);
}

void pty_session::start(const session_options& options) {
  screen_ = std::make_unique<terminal_screen>(options.columns, options.rows, options.utf8);
  std::vector<std::string> arguments = options.command;
  std::vector<std::string> environment = child_environment(options.environment);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  const std::string folder = options.folder.string();
  const std::string in_file = options.stdin_file.string();
  const std::string out_file = options.stdout_file.string();
  const std::string err_file = options.stderr_file.string();

  terminal_ = terminal_child(options.columns, options.rows, [&] {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      child_fail(folder.c_str());
    }
    child_redirect(STDIN_FILENO, options.stdin_fd, in_file.c_str(), O_RDONLY);
    child_redirect(STDOUT_FILENO, options.stdout_fd, out_file.c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC);
    child_redirect(STDERR_FILENO, -1, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    child_default_signals();
    if (options.in_child) {
      options.in_child();
    }
    if (options.unprivileged && !become_unprivileged()) {
      child_fail("dropping root's privileges");
    }
    execve(argv[0], argv.data(), envp.data());
    child_fail(argv[0]);
  });
  if (options.emulator_answers) {
    screen_->on_reply([this](std::string_view reply) { terminal_.send(reply); });
  }
  for (const int handed_over : {options.stdin_fd, options.stdout_fd}) {
    if (handed_over >= 0) {
      close(handed_over);
    }
  }
}

std::string pty_session::terminal_name() const {
  const char* name = ttyname(terminal_.slave());
  return name != nullptr ? name : "";
}

void pty_session::send(std::string_view keys) {
  terminal_.send(keys);
}

void pty_session::resize(int columns, int rows) {
  screen_->resize(columns, rows);
  resize_pseudo_terminal(terminal_.master(), columns, rows);
}

void pty_session::write_back_modes() {
  tcsetattr(terminal_.master(), TCSANOW, &terminal_.modes_before());
}

void pty_session::signal(int number) {
  terminal_.signal(number);
}

void pty_session::hang_up() {
  terminal_.close_master();
}

void pty_session::signal_foreground(int number) {
  const pid_t group = tcgetpgrp(terminal_.master());
  if (group > 0) {
    kill(-group, number);
  }
}

void pty_session::take(std::string_view bytes) {
  transcript_ += bytes;
  screen_->feed(bytes);
}

void pty_session::pump(std::chrono::milliseconds timeout) {
  terminal_.read_within(timeout, [this](std::string_view bytes) { take(bytes); });
}

void pty_session::drain() {
  terminal_.read_ready([this](std::string_view bytes) { take(bytes); });
}

int pty_session::unread_output() const {
  int bytes = 0;
  return ioctl(terminal_.master(), FIONREAD, &bytes) == 0 ? bytes : -1;
}

bool pty_session::wait_until(const std::function<bool(const terminal_screen&)>& condition,
                             std::chrono::milliseconds deadline) {
  const auto end = clock_type::now() + deadline;
  drain();
  for (;;) {
    if (condition(*screen_)) {
      return true;
    }
    if (!running()) {
      drain();  // the program wrote all of it before it ended
      return condition(*screen_);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now());
    if (left.count() <= 0) {
      return false;
    }
    pump(std::min(left, terminal_wait_slice));
  }
}

bool pty_session::wait_for_text(int column, int row, std::string_view text,
                                std::chrono::milliseconds deadline) {
  const auto cells = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
  return wait_until(
      [&](const terminal_screen& screen) { return screen.text(column, row, cells) == text; },
      deadline);
}

bool pty_session::wait_for_cursor(int column, int row, std::chrono::milliseconds deadline) {
  return wait_until(
      [&](const terminal_screen& screen) {
        return screen.cursor() == screen_position{column, row};
      },
      deadline);
}

bool pty_session::wait_for_exit(std::chrono::milliseconds deadline) {
  if (!terminal_.wait_for_exit(deadline, [this](std::chrono::milliseconds most) { pump(most); })) {
    return false;
  }
  drain();
  return true;
}

bool same_modes(const termios& a, const termios& b) {
  return mode_differences(a, b).empty();
}

std::string mode_differences(const termios& expected, const termios& actual) {
  std::string out;
  auto flag = [&](const char* name, tcflag_t want, tcflag_t got) {
    if (want != got) {
      std::array<char, 96> line{};
      std::snprintf(line.data(), line.size(), "%s: expected %#lx, got %#lx (changed %#lx)\n", name,
                    static_cast<unsigned long>(want), static_cast<unsigned long>(got),
                    static_cast<unsigned long>(want ^ got));
      out += line.data();
    }
  };
  flag("c_iflag", expected.c_iflag, actual.c_iflag);
  flag("c_oflag", expected.c_oflag, actual.c_oflag);
  flag("c_cflag", expected.c_cflag, actual.c_cflag);
  flag("c_lflag", expected.c_lflag, actual.c_lflag);
  for (size_t i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      out += "c_cc[" + std::to_string(i) + "]: expected " + std::to_string(expected.c_cc[i]) +
             ", got " + std::to_string(actual.c_cc[i]) + "\n";
    }
  }
  return out;
}
