// The run time's hooks on POSIX: the signals taken over at start-up and put back at
// every ending, the pending-break and resize flags they set, the wake-up pipe that lets a
// blocking wait for a key see them, and standard output for the report.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "platform/runtime/posix/signal_wakeup.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/system_hooks.h"

namespace {

volatile sig_atomic_t break_flag = 0;
volatile sig_atomic_t resize_flag = 0;
std::array<int, 2> wakeup_pipe = {-1, -1};

// The signals taken over at start-up, and what they were before.
constexpr std::array<int, 7> hooked_signals = {SIGINT,  SIGWINCH, SIGTERM, SIGHUP,
                                               SIGQUIT, SIGFPE,   SIGPIPE};
std::array<struct sigaction, hooked_signals.size()> saved_actions{};
bool hooks_taken = false;

void poke_wakeup() {
  if (wakeup_pipe[1] >= 0) {
    const char byte = 0;
    const ssize_t written = write(wakeup_pipe[1], &byte, 1);
    static_cast<void>(written);  // a full pipe already wakes the reader
  }
}

void on_interrupt(int /*signal*/) {
  const int saved_errno = errno;
  break_flag = 1;
  poke_wakeup();
  errno = saved_errno;
}

void on_resize(int /*signal*/) {
  const int saved_errno = errno;
  resize_flag = 1;
  poke_wakeup();
  errno = saved_errno;
}

// A signal that ends the program: the terminal is put back from inside the handler.
void on_fatal_signal(int signal) {
  emergency_discard_output();
  emergency_restore_terminal(ending_cursor::below_contents);
  _exit(exit_fatal_signal + signal);
}

// A division by zero is the processor's doing, in the program's own code: the report
// follows, written from the handler because the faulting instruction cannot resume.
void on_division_by_zero(int /*signal*/) {
  emergency_discard_output();
  emergency_restore_terminal(ending_cursor::at_cursor);
  const report_text report = format_report(error_division_by_zero, division_by_zero_place);
  write_standard_output(report.view());
  _exit(error_division_by_zero);
}

void take_hook(size_t index, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait must see the signal
  sigaction(hooked_signals[index], &action, &saved_actions[index]);
}

}  // namespace

void take_system_hooks() {
  if (wakeup_pipe[0] < 0 && pipe2(wakeup_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    wakeup_pipe = {-1, -1};
  }
  void (*const handlers[hooked_signals.size()])(int) = {
      on_interrupt,    on_resize,           on_fatal_signal, on_fatal_signal,
      on_fatal_signal, on_division_by_zero, SIG_IGN};
  for (size_t i = 0; i < hooked_signals.size(); ++i) {
    take_hook(i, handlers[i]);
  }
  hooks_taken = true;
}

void restore_system_hooks(bool keep_pipe_ignored) {
  if (!hooks_taken) {
    return;
  }
  for (size_t i = 0; i < hooked_signals.size(); ++i) {
    if (!(keep_pipe_ignored && hooked_signals[i] == SIGPIPE)) {
      sigaction(hooked_signals[i], &saved_actions[i], nullptr);
    }
  }
  hooks_taken = keep_pipe_ignored;
}

void write_standard_output(std::string_view bytes) {
  for (const char& byte : bytes) {
    while (write(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
  }
}

void write_standard_stream(standard_stream stream, std::string_view bytes) {
  const int handle = stream == standard_stream::output ? STDOUT_FILENO : STDERR_FILENO;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(handle, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;  // nobody to tell: the status still says what happened
    }
    done += static_cast<size_t>(n);
  }
}

bool break_pending() {
  return break_flag != 0;
}

bool take_pending_break() {
  if (break_flag == 0) {
    return false;
  }
  break_flag = 0;
  return true;
}

void raise_pending_break() {
  on_interrupt(SIGINT);
}

bool take_pending_resize() {
  if (resize_flag == 0) {
    return false;
  }
  resize_flag = 0;
  return true;
}

int signal_wakeup_fd() {
  return wakeup_pipe[0];
}

void drain_signal_wakeup() {
  std::array<char, 64> sink{};
  while (wakeup_pipe[0] >= 0 && read(wakeup_pipe[0], sink.data(), sink.size()) > 0) {
  }
}
