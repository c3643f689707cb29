// The one wait of the POSIX run time: every wait on a descriptor (for a key, for the
// terminal to take output, for a file that someone made non-blocking) goes through it.
// It waits on the descriptor and, when asked, on the signal wake-up, so that a break, a
// resize or a continue ends it. It is poll(); where poll cannot wait on a terminal
// (macOS answers POLLNVAL for an open terminal) that wait is made with select() instead,
// which every Unix can make on a terminal. Async-signal-safe.
#pragma once

struct descriptor_wait {
  int ready;     // as poll answers: > 0 something came, 0 the time ran out, < 0 it failed
  int error;     // errno when it failed (EINTR: a signal interrupted it)
  short events;  // what the descriptor showed (POLLIN, POLLOUT, POLLHUP, POLLERR, POLLNVAL)
  bool woken;    // the signal wake-up became readable
};

enum class wake_on_signal : bool { no, yes };

// Waits until `fd` shows one of `events` (POLLIN, POLLOUT), a hang-up or an error, until
// `timeout_ms` have passed (-1: as long as it takes), or, with wake_on_signal::yes, until a
// signal writes to the wake-up (not drained here). Without a wake-up pipe only the
// interruption and the time end it, as the caller's timeout says.
descriptor_wait wait_on_descriptor(int fd, short events, int timeout_ms, wake_on_signal wake);
