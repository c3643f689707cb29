// The POSIX view of the signal hooks for waits: a descriptor that becomes readable
// whenever a signal the console cares about arrives (SIGINT, SIGWINCH), so that a
// blocking wait for a key or on a file wakes up.
#pragma once

// -1 before start-up.
int signal_wakeup_fd();
void drain_signal_wakeup();
