// What a test's child does between fork and exec (or before it runs its piece of the
// program), where only async-signal-safe calls belong.
#pragma once

// Says "what: reason" for errno on standard error and ends the child with status 127.
[[noreturn]] void child_fail(const char* what);

// Every signal back to its default action and none blocked, as a new program expects.
void child_default_signals();

// A new session whose controlling terminal is `slave`, which becomes standard input and
// output and is then closed.
void child_take_terminal(int slave);

// Makes this child the holder of its session, which ignores the hang-up: it forks, and
// only the new child returns, to go on to its exec. The holder waits for that child and
// then ends as it ended, with its exit status or by its signal. So the program is not the
// terminal's controlling process: when the terminal hangs up, the kernel's SIGHUP goes to
// the holder, and the program only finds its terminal gone when it reads.
void child_hold_session();
