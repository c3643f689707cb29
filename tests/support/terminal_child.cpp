#include "terminal_child.h"

#include <termios.h>
#include <unistd.h>

#include "child_process.h"
#include "forked_child.h"

terminal_child start_on_terminal(int columns, int rows, const std::function<void()>& in_child) {
  terminal_child child;
  child.terminal = open_pseudo_terminal(columns, rows);
  tcgetattr(child.terminal.slave, &child.modes_before);
  const int master = child.terminal.master;
  const int slave = child.terminal.slave;
  child.pid = fork_child([&] {
    close(master);
    child_take_terminal(slave);
    in_child();
  });
  return child;
}
