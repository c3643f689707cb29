// basify in a pseudo-terminal whose far end the test closes, as when a terminal window
// is closed or an SSH connection drops under the program.
//
// Two ways to lose a terminal: basify is the terminal's controlling process (it started
// the session, as a login shell would) and the kernel sends it SIGHUP; or another process
// holds the session and ignores SIGHUP, so that basify gets no signal and only finds its
// terminal gone when it reads.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "pty_session.h"
#include "terminal_screen.h"

enum class terminal_holder { basify, other_process };

class hangup_session {
 public:
  // Starts `program` in `folder`, in an 80 x 25 terminal, its standard error to
  // `stderr_file`.
  hangup_session(const std::string& program, const std::filesystem::path& folder,
                 const std::filesystem::path& stderr_file, terminal_holder holder);
  ~hangup_session();  // a program still running is killed
  hangup_session(const hangup_session&) = delete;
  hangup_session& operator=(const hangup_session&) = delete;

  // Reads the program's output until the screen shows `text` at (column, row) with the
  // cursor right after it; false at the deadline.
  bool wait_for_prompt(int column, int row, const std::string& text,
                       std::chrono::milliseconds deadline = default_deadline);

  // Closes the terminal's far end: the terminal hangs up.
  void close_terminal();

  // How basify ended; `exited` and `signal` both unset when it was still running at the
  // deadline (it is then killed).
  exit_result wait_for_end(std::chrono::milliseconds deadline = default_deadline);

  const terminal_screen& screen() const { return screen_; }

 private:
  void pump(int timeout_ms);

  int master_ = -1;
  int status_pipe_ = -1;  // other_process: basify's pid, then its wait status
  pid_t child_ = -1;      // basify itself, or the process that holds the session
  pid_t program_ = -1;    // basify
  terminal_holder holder_;
  terminal_screen screen_{80, 25};
};
