// A new pseudo-terminal pair for the tests that run a program, or a piece of one, on a
// terminal of their own: the test holds the master end, the child takes the slave end as
// its controlling terminal (child_take_terminal).
#pragma once

#include <string>

struct pseudo_terminal {
  int master = -1;
  int slave = -1;  // opened without becoming this process's controlling terminal
  std::string slave_name;
};

// A pair whose terminal is `columns` x `rows`; throws std::runtime_error when the system
// gives none.
pseudo_terminal open_pseudo_terminal(int columns, int rows);

// A new size, as a terminal emulator's window change sets it (the session gets SIGWINCH).
void resize_pseudo_terminal(int master, int columns, int rows);
