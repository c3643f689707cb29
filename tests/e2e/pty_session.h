// A program run in a pseudo-terminal of a given size, its output read by a terminal
// emulator. The pty is the program's controlling terminal (so it can open /dev/tty) even
// when its standard input or output goes to a file or a pipe.
//
// Every wait has a deadline that only guards against a program that hangs: a test waits
// for what it expects to see, never for a length of time.
#pragma once

#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "terminal_child.h"
#include "terminal_screen.h"

constexpr std::chrono::milliseconds default_deadline{10000};

struct session_options {
  std::vector<std::string> command;  // the program and its arguments
  std::filesystem::path folder;      // the working folder; the current one when empty
  int columns = 80;
  int rows = 25;
  // Standard input and output: a descriptor handed over (the session closes it in this
  // process once the program has started), or a file opened in the child (the output one
  // is created or emptied), or else the pty.
  int stdin_fd = -1;
  int stdout_fd = -1;
  std::filesystem::path stdin_file;
  std::filesystem::path stdout_file;
  // Standard error goes to this file when given (it keeps sanitizer reports off the
  // screen), else to the pty.
  std::filesystem::path stderr_file;
  // When this process is root, the program runs under the unprivileged user's ids (see
  // unprivileged_user.h); the folders and the redirections are set up before.
  bool unprivileged = false;
  // NAME=value, over a copy of ours in which TERM is xterm-256color and LC_ALL C.UTF-8.
  std::vector<std::string> environment;
  // The emulator reads UTF-8, or else 8-bit bytes as libvterm's non-UTF-8 mode does.
  bool utf8 = true;
  // The emulator answers the program's queries (libvterm answers DA1 and nothing else);
  // off, the program gets only what the test sends.
  bool emulator_answers = true;
  // Run in the child last of all, just before the program starts, with the terminal, the
  // redirections and default signals in place: limits, closed descriptors, a signal mask.
  // Only async-signal-safe calls (forked_child.h).
  std::function<void()> in_child;
};

class pty_session {
 public:
  explicit pty_session(const session_options& options);
  ~pty_session() = default;  // a program still running is killed
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  // Bytes as a terminal's keyboard sends them, in one write.
  void send(std::string_view keys);
  // A new size: the emulator's screen first, then the pty (the program gets SIGWINCH).
  void resize(int columns, int rows);
  // The modes the terminal had before the program started, set again from the terminal's
  // side, as an emulator does that read them before the program took the terminal and
  // writes them back with a flag of its own (VTE sets IUTF8 so).
  void write_back_modes();
  void signal(int number);
  // Closes this end of the terminal, as when a terminal window is closed or an SSH
  // connection drops: the terminal hangs up under the program. Nothing is read after it.
  void hang_up();
  // Sends the signal to the terminal's foreground process group, as the terminal's own
  // keys would, whichever process of the session is in the foreground.
  void signal_foreground(int number);

  // Reads output until `condition` holds; false when the deadline passed or the program
  // ended without it ever holding.
  bool wait_until(const std::function<bool(const terminal_screen&)>& condition,
                  std::chrono::milliseconds deadline = default_deadline);
  bool wait_for_text(int column, int row, std::string_view text,
                     std::chrono::milliseconds deadline = default_deadline);
  bool wait_for_cursor(int column, int row, std::chrono::milliseconds deadline = default_deadline);
  // Waits for the program to end and reads all it wrote; false at the deadline.
  bool wait_for_exit(std::chrono::milliseconds deadline = default_deadline);

  bool running() { return terminal_.running(); }
  // Bytes the program wrote that nobody has read yet: a test that stops reading sees the
  // terminal's queue fill up.
  int unread_output() const;
  exit_result result() const { return terminal_.result(); }
  const terminal_screen& screen() const { return *screen_; }
  terminal_screen& screen() { return *screen_; }
  const std::string& transcript() const { return transcript_; }  // every byte received
  // The terminal's own name, /dev/pts/N.
  std::string terminal_name() const;

  // The terminal modes before the program started, and as they are now.
  const termios& modes_before() const { return terminal_.modes_before(); }
  termios modes_now() const { return terminal_.modes_now(); }

 private:
  void start(const session_options& options);
  void take(std::string_view bytes);
  void pump(std::chrono::milliseconds timeout);
  void drain();

  std::unique_ptr<terminal_screen> screen_;
  // Both ends stay open here, so that the pty outlives the program and its modes stay
  // readable.
  terminal_child terminal_;
  std::string transcript_;
};

// Whether two sets of terminal modes are the same for every flag and control character,
// and a description of the differences.
bool same_modes(const termios& a, const termios& b);
std::string mode_differences(const termios& expected, const termios& actual);
