// The POSIX console device's view of the signal hooks: a descriptor that becomes readable
// whenever a signal the console cares about arrives (SIGINT, SIGWINCH), so that a
// blocking wait for a key wakes up.
#pragma once

// -1 before start-up.
int signal_wakeup_fd();
void drain_signal_wakeup();
