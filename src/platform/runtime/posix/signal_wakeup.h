// The POSIX view of the signal hooks for waits: a descriptor that becomes readable
// whenever a signal the console cares about arrives (SIGINT, SIGWINCH, SIGCONT), so that
// a blocking wait for a key or on a file wakes up.
#pragma once

// -1 before start-up, and when no pipe could be made (every descriptor taken): a wait
// then ends at each interruption and at least every `unwoken_wait_ms`, and tests the
// flags each time.
int signal_wakeup_fd();
void drain_signal_wakeup();
bool wakeup_missing();
constexpr int unwoken_wait_ms = 250;

// The longest a wait with nothing else to end it may block: as long as it takes (-1),
// or `unwoken_wait_ms` without a wake-up.
int longest_wait_ms();

// SIGCONT: the program was continued after a stop since the last call; the terminal is
// to be taken again and repainted whole.
bool take_pending_continue();
