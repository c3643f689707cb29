// A child process whose controlling terminal is a new pseudo-terminal, for the tests of
// the terminal device: the test holds the terminal's other end (terminal_child.h), types
// into it, reads what the child paints, and hears from the child through a pipe of
// report lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "terminal_child.h"

// The terminal and its child go with the driver; the report pipe stays open until
// pty_close.
struct pty_child {
  terminal_child terminal;
  int reports = -1;
  std::string output;    // all that the child wrote to its terminal so far
  std::string reported;  // report bytes not yet taken as lines
};

// Starts `body` in a child whose standard input and output are the new terminal. The
// body gets the descriptor for its reports; the child ends with status 0 after it.
pty_child start_on_pty(const std::function<void(int report_fd)>& body, int columns = 80,
                       int rows = 25);

void pty_send(pty_child& child, std::string_view bytes);

// The next report line, reading the child's output meanwhile; "" after the timeout.
std::string pty_next_report(pty_child& child, int timeout_ms = 5000);

// Reads the child's output for a while (what it paints lags its reports a little).
void pty_read_for(pty_child& child, int ms);

// The child's exit status (128 + N for a signal) once it ends, reading its output
// meanwhile; -1 when it has not ended within the timeout, and then it is killed.
int pty_wait_exit(pty_child& child, int timeout_ms = 5000);

// Kills a child still running, and closes the terminal and the report pipe.
void pty_close(pty_child& child);

// In the child: one report line.
void pty_report(int fd, std::string_view line);
