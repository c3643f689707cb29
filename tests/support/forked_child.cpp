// The child's side of a test's fork (fork_child), before it runs its piece or executes a
// program: only async-signal-safe calls.
#include "forked_child.h"

#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

void child_say(const char* text) {
  if (write(STDERR_FILENO, text, strlen(text)) < 0) {
    _exit(127);
  }
}

}  // namespace

void child_fail(const char* what) {
  const char* reason = strerror(errno);
  child_say(what);
  child_say(": ");
  child_say(reason);
  child_say("\n");
  _exit(127);
}

void child_default_signals() {
  for (int number = 1; number < NSIG; ++number) {
    signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void child_take_terminal(int slave) {
  setsid();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) {
    child_fail("TIOCSCTTY");
  }
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  close(slave);
}

void child_hold_session() {
  signal(SIGHUP, SIG_IGN);
  const pid_t program = fork();
  if (program < 0) {
    child_fail("fork");
  }
  if (program == 0) {
    signal(SIGHUP, SIG_DFL);
    return;
  }
  int status = 0;
  while (waitpid(program, &status, 0) < 0) {
    if (errno != EINTR) {
      child_fail("waitpid");
    }
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}
