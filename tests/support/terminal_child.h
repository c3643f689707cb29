// A child process on a pseudo-terminal of its own: the one way the tests and the
// benchmarks start a program, or a piece of one, on a terminal, and drive it from the
// terminal's other end. The child starts a new session whose controlling terminal is the
// new terminal, and takes it as its standard input and output. This process keeps both
// ends: it types into the master end and reads there what the child writes; the slave
// end, while it stays open here, keeps the terminal alive after the child and its modes
// readable.
//
// Every wait takes a timeout or a deadline that only guards against a child that hangs:
// the caller waits for what it expects, never for a length of time.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "child_process.h"
#include "pseudo_terminal.h"

// What a read of the master end found.
enum class terminal_read {
  nothing,  // no output within the time
  output,   // some output, handed to the sink
  closed,   // the terminal has no other end left open (or this end was closed)
};

class terminal_child {
 public:
  using output_sink = std::function<void(std::string_view bytes)>;
  // Reads output for at most the time given, into a sink of the caller's.
  using reader = std::function<void(std::chrono::milliseconds most)>;

  terminal_child() = default;  // no child
  // Opens a terminal of `columns` x `rows` and forks; the child takes the terminal and
  // runs `in_child`, which keeps to the calls of forked_child.h and ends, as a rule, in
  // an exec (the child ends with status 0 if it returns). Throws std::runtime_error when
  // the system gives no pseudo-terminal or no child.
  terminal_child(int columns, int rows, const std::function<void()>& in_child);
  ~terminal_child();  // ends the child (see end) and closes both ends
  terminal_child(terminal_child&& other) noexcept;
  terminal_child& operator=(terminal_child&& other) noexcept;
  terminal_child(const terminal_child&) = delete;
  terminal_child& operator=(const terminal_child&) = delete;

  int master() const { return terminal_.master; }  // -1 once closed
  int slave() const { return terminal_.slave; }    // -1 once closed
  const std::string& slave_name() const { return terminal_.slave_name; }
  pid_t pid() const { return pid_; }  // -1 when there is no child
  // The terminal's modes before the child could change them, and as they are now.
  const termios& modes_before() const { return modes_before_; }
  termios modes_now() const;

  // Writes all of `bytes` to the master end, as a terminal's keyboard sends them; false
  // when the terminal took not all of them.
  bool send(std::string_view bytes);
  // Waits at most `timeout` for output, then hands all there is to `sink`.
  terminal_read read_within(std::chrono::milliseconds timeout, const output_sink& sink);
  // Hands the output there is now to `sink`, without waiting.
  terminal_read read_ready(const output_sink& sink);

  // Closes this process's end, as when a terminal window is closed (the master end: the
  // terminal hangs up under the child), or leaves the terminal to the child alone (the
  // slave end: a read of the master end fails once the child has ended).
  void close_master();
  void close_slave();

  // Whether the child is still running; a child that has ended is reaped here.
  bool running();
  // How the child ended ("still running" while it runs), and what it used (its peak
  // resident set, say).
  const exit_result& result() const { return result_; }
  const rusage& usage() const { return usage_; }
  // Sends `number` to the child while it runs.
  void signal(int number);
  // Waits for the child to end, at most `deadline`, calling `read` meanwhile so that the
  // child never blocks on a full terminal; false at the deadline, the child still
  // running.
  bool wait_for_exit(std::chrono::milliseconds deadline, const reader& read);
  // Kills a child still running and reaps it.
  void end();

 private:
  void reap(bool block);
  void close_ends();

  pseudo_terminal terminal_;
  termios modes_before_{};
  pid_t pid_ = -1;
  bool reaped_ = false;
  exit_result result_;
  rusage usage_{};
};

// How long one wait lasts before the child's state is looked at again; output ends it
// at once.
constexpr std::chrono::milliseconds terminal_wait_slice{20};
