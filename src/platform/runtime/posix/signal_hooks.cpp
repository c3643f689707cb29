// The run time's hooks on POSIX: the signals taken over at start-up and put back at
// every ending, the pending-break, resize and continue flags they set, the wake-up pipe
// that lets a blocking wait for a key see them.
//
// What the signals do: SIGINT is the break; SIGWINCH a resize; SIGTERM, SIGHUP, SIGQUIT,
// SIGXCPU (the CPU time limit) and the other signals whose default ends the program
// without a core put the terminal back and end with 128 + the signal; SIGFPE is run-time
// error 200; SIGPIPE and SIGXFSZ (the file size limit) are ignored, so that the write
// fails instead (a closed pipe; error 101); SIGTSTP hands the terminal back and stops,
// and SIGCONT has the terminal taken again and repainted.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/runtime/endings.h"
#include "platform/runtime/io_result.h"
#include "platform/runtime/pending_signals.h"
#include "platform/runtime/posix/signal_wakeup.h"
#include "platform/runtime/posix/standard_streams.h"
#include "platform/runtime/system_hooks.h"

namespace {

volatile sig_atomic_t break_flag = 0;
volatile sig_atomic_t resize_flag = 0;
volatile sig_atomic_t continue_flag = 0;
std::array<int, 2> wakeup_pipe = {-1, -1};

void on_interrupt(int signal);
void on_resize(int signal);
void on_fatal_signal(int signal);
void on_division_by_zero(int signal);
void on_stop(int signal);
void on_continue(int signal);

struct signal_hook {
  int number;
  void (*handler)(int);
};

// The signals taken over at start-up, and what each one does (SIG_IGN is no constant).
constexpr size_t hook_count = 16;
const std::array<signal_hook, hook_count> hooks = {{
    {SIGINT, on_interrupt},
    {SIGWINCH, on_resize},
    {SIGTERM, on_fatal_signal},
    {SIGHUP, on_fatal_signal},
    {SIGQUIT, on_fatal_signal},
    {SIGXCPU, on_fatal_signal},
    {SIGALRM, on_fatal_signal},
    {SIGUSR1, on_fatal_signal},
    {SIGUSR2, on_fatal_signal},
    {SIGVTALRM, on_fatal_signal},
    {SIGPROF, on_fatal_signal},
    {SIGFPE, on_division_by_zero},
    {SIGPIPE, SIG_IGN},
    {SIGXFSZ, SIG_IGN},
    {SIGTSTP, on_stop},
    {SIGCONT, on_continue},
}};
std::array<struct sigaction, hook_count> saved_actions{};
bool hooks_taken = false;

// The other signals whose default ends the program, with or without a core, and that a
// program may catch: taken once a listing is written beside its name (take_ending_hooks),
// so that each of them removes it and ends as SIGTERM does, and kept to the end of the
// run. They are not put back: the endings run last, and one of them that comes after has
// nothing left to remove and ends the program as it would have ended. The real-time
// signals SIGRTMIN to SIGRTMAX follow them.
constexpr std::array fixed_ending_signals = {
    SIGABRT,   SIGBUS, SIGILL, SIGSEGV, SIGSYS, SIGTRAP,
#ifdef SIGPOLL
    SIGPOLL,  // SIGIO on Linux
#elif defined(SIGIO)
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
bool ending_hooks_taken = false;

void poke_wakeup() {
  if (wakeup_pipe[1] >= 0) {
    const char byte = 0;
    const ssize_t written = write(wakeup_pipe[1], &byte, 1);
    static_cast<void>(written);  // a full pipe already wakes the reader
  }
}

// Raises a flag and wakes the wait, leaving errno as the interrupted code had it.
void raise_flag(volatile sig_atomic_t& flag) {
  const int saved_errno = errno;
  flag = 1;
  poke_wakeup();
  errno = saved_errno;
}

void on_interrupt(int /*signal*/) {
  raise_flag(break_flag);
}

void on_resize(int /*signal*/) {
  raise_flag(resize_flag);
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

void install(int number, void (*handler)(int), struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait must see the signal
  sigaction(number, &action, saved);
}

// A stop asked from outside (kill -TSTP, a shell's suspend): the terminal is handed back
// as at an ending, below what the screen shows, and the program stops as the default
// action stops it. Once continued, or at once when the system refuses the stop (no shell
// could ever continue it), the hook is taken again and the continue flag has the
// terminal taken back and repainted.
void on_stop(int signal) {
  const int saved_errno = errno;
  emergency_restore_terminal(ending_cursor::below_contents);
  install(signal, SIG_DFL, nullptr);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, signal);
  sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  kill(getpid(), signal);  // stops here until SIGCONT
  install(signal, on_stop, nullptr);
  continue_flag = 1;
  poke_wakeup();
  errno = saved_errno;
}

// Continued after any stop, SIGSTOP's too, which cannot be caught: the shell may have
// set its own modes meanwhile and written over the screen.
void on_continue(int /*signal*/) {
  raise_flag(continue_flag);
}

// The wake-up pipe, non-blocking at both ends and not passed on to other programs.
void open_wakeup_pipe() {
  if (wakeup_pipe[0] >= 0) {
    return;
  }
  if (pipe(wakeup_pipe.data()) != 0) {
    wakeup_pipe = {-1, -1};
    return;
  }
  for (const int end : wakeup_pipe) {
    fcntl(end, F_SETFD, fcntl(end, F_GETFD) | FD_CLOEXEC);
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
}

// A signal blocked in the mask basify was started with would never reach its hook.
void unblock_hooked_signals() {
  sigset_t hooked;
  sigemptyset(&hooked);
  for (const signal_hook& hook : hooks) {
    sigaddset(&hooked, hook.number);
  }
  sigprocmask(SIG_UNBLOCK, &hooked, nullptr);
}

}  // namespace

// The standard streams are seen to first: nothing of basify's own may land on them.
void take_system_hooks() {
  take_closed_standard_streams();
  open_wakeup_pipe();
  for (size_t i = 0; i < hooks.size(); ++i) {
    install(hooks[i].number, hooks[i].handler, &saved_actions[i]);
  }
  unblock_hooked_signals();
  hooks_taken = true;
}

void take_ending_hooks() {
  if (ending_hooks_taken) {
    return;
  }
  // The mask is left as it is: the caller holds every signal off meanwhile, and a signal
  // that basify was started with blocked never ends it.
  for (const int number : fixed_ending_signals) {
    install(number, on_fatal_signal, nullptr);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    install(number, on_fatal_signal, nullptr);
  }
  ending_hooks_taken = true;
}

void restore_system_hooks(bool keep_pipe_ignored) {
  if (!hooks_taken) {
    return;
  }
  for (size_t i = 0; i < hooks.size(); ++i) {
    if (!(keep_pipe_ignored && hooks[i].number == SIGPIPE)) {
      sigaction(hooks[i].number, &saved_actions[i], nullptr);
    }
  }
  hooks_taken = keep_pipe_ignored;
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

bool take_pending_continue() {
  if (continue_flag == 0) {
    return false;
  }
  continue_flag = 0;
  return true;
}

bool wakeup_missing() {
  return wakeup_pipe[0] < 0;
}

int longest_wait_ms() {
  return wakeup_missing() ? unwoken_wait_ms : -1;
}

int signal_wakeup_fd() {
  return wakeup_pipe[0];
}

void drain_signal_wakeup() {
  std::array<char, 64> sink{};
  while (wakeup_pipe[0] >= 0 && read(wakeup_pipe[0], sink.data(), sink.size()) > 0) {
  }
}
