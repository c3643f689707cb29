// The run time: the pending I/O result, the endings and the signal hooks.
#include "platform/runtime.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

int io_result = 0;

volatile sig_atomic_t break_flag = 0;
volatile sig_atomic_t resize_flag = 0;
std::array<int, 2> wakeup_pipe = {-1, -1};

void (*close_console_step)() = nullptr;
void (*restore_terminal_step)() = nullptr;
void (*emergency_restore_step)() = nullptr;
bool console_closed = false;

// The signals taken over at start-up, and what they were before.
constexpr std::array<int, 7> hooked_signals = {SIGINT,  SIGWINCH, SIGTERM, SIGHUP,
                                               SIGQUIT, SIGFPE,   SIGPIPE};
std::array<struct sigaction, hooked_signals.size()> saved_actions{};
bool hooks_taken = false;

// The place named when the processor reports a division by zero.
constexpr code_place division_place = {0x0340, 0x0013};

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

// Builds "Runtime error NNN at SSSS:OOOO." CR LF into `out`; returns its length.
int format_report(int number, code_place place, std::array<char, 40>& out) {
  static constexpr char hex[] = "0123456789ABCDEF";
  int n = 0;
  for (const char c : "Runtime error ") {
    if (c != '\0') {
      out[n++] = c;
    }
  }
  out[n++] = static_cast<char>('0' + (number / 100) % 10);
  out[n++] = static_cast<char>('0' + (number / 10) % 10);
  out[n++] = static_cast<char>('0' + number % 10);
  for (const char c : " at ") {
    if (c != '\0') {
      out[n++] = c;
    }
  }
  for (int shift = 12; shift >= 0; shift -= 4) {
    out[n++] = hex[(place.segment >> shift) & 0xF];
  }
  out[n++] = ':';
  for (int shift = 12; shift >= 0; shift -= 4) {
    out[n++] = hex[(place.offset >> shift) & 0xF];
  }
  out[n++] = '.';
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

// One character at a time, straight to standard output, as the report always went out.
void write_report(int number, code_place place) {
  std::array<char, 40> report{};
  const int length = format_report(number, place, report);
  for (int i = 0; i < length; ++i) {
    while (write(STDOUT_FILENO, &report[i], 1) < 0 && errno == EINTR) {
    }
  }
}

// SIGPIPE stays ignored until the report is out: the report may go to the same closed
// pipe that ended the program, and must not turn the ending into a death by signal.
void restore_hooks(bool keep_pipe_ignored) {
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

// A signal that ends the program: the terminal is put back from inside the handler.
void on_fatal_signal(int signal) {
  if (emergency_restore_step != nullptr) {
    emergency_restore_step();
  }
  _exit(128 + signal);
}

// A division by zero is the processor's doing, in the program's own code: the report
// follows, written from the handler because the faulting instruction cannot resume.
void on_division_by_zero(int /*signal*/) {
  if (emergency_restore_step != nullptr) {
    emergency_restore_step();
  }
  write_report(error_division_by_zero, division_place);
  _exit(error_division_by_zero);
}

void take_hook(size_t index, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait must see the signal
  sigaction(hooked_signals[index], &action, &saved_actions[index]);
}

// Every ending: the console's last write, the terminal put back, the hooks put back.
void close_down(bool report_follows) {
  if (!console_closed) {
    console_closed = true;
    if (close_console_step != nullptr) {
      close_console_step();
    }
  }
  if (restore_terminal_step != nullptr) {
    restore_terminal_step();
  }
  restore_hooks(report_follows);
}

}  // namespace

void runtime_startup() {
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

void runtime_on_ending(void (*close_console)(), void (*restore_terminal)(),
                       void (*emergency_restore)()) {
  close_console_step = close_console;
  restore_terminal_step = restore_terminal;
  emergency_restore_step = emergency_restore;
}

void set_io_result(int number) {
  if (io_result == 0) {
    io_result = number;
  }
}

int pending_io_result() {
  return io_result;
}

void io_check(code_place place) {
  if (io_result != 0) {
    runtime_error(io_result, place);
  }
}

void runtime_error(int number, code_place place) {
  close_down(true);
  write_report(number, place);
  restore_hooks(false);
  std::exit(number);
}

void end_program(int status) {
  close_down(false);
  std::exit(status);
}

void end_after_break() {
  console_closed = true;
  close_down(false);
  std::exit(exit_break);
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

int signal_wakeup_fd() {
  return wakeup_pipe[0];
}

void drain_signal_wakeup() {
  std::array<char, 64> sink{};
  while (wakeup_pipe[0] >= 0 && read(wakeup_pipe[0], sink.data(), sink.size()) > 0) {
  }
}

bool take_pending_resize() {
  if (resize_flag == 0) {
    return false;
  }
  resize_flag = 0;
  return true;
}
