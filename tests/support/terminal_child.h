// A child process on a pseudo-terminal of its own: the one way the tests and the
// benchmarks start a program, or a piece of one, on a terminal. The child starts a new
// session whose controlling terminal is the new terminal, and takes it as its standard
// input and output; this process keeps both ends of the terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>

#include "pseudo_terminal.h"

struct terminal_child {
  pseudo_terminal terminal;  // both ends stay open here: close the slave end to leave
                             // the terminal to the child alone
  termios modes_before{};    // the terminal's modes before the child could change them
  pid_t pid = -1;            // -1 when there is no child
};

// Opens a terminal of `columns` x `rows` and forks; the child takes the terminal and runs
// `in_child`, which keeps to the calls of forked_child.h and ends, as a rule, in an exec
// (the child ends with status 0 if it returns). Throws std::runtime_error when the
// system gives no pseudo-terminal.
terminal_child start_on_terminal(int columns, int rows, const std::function<void()>& in_child);
