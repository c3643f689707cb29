// Child processes for the unit and end-to-end tests: the one place that forks, how a
// child ended, and a piece of a program run in a child with one descriptor captured.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Forks; the child runs `in_child` and ends with status 0 if it returns. What this
// process has buffered is written first, so that it does not come out twice. Returns the
// child's pid, or -1 when there is no child. Between fork and exec, `in_child` keeps to
// the calls of forked_child.h.
pid_t fork_child(const std::function<void()>& in_child);

// The strings' bytes as execv and execve take them, ended by a null pointer; valid while
// `strings` is left as it is.
std::vector<char*> pointers_to(std::vector<std::string>& strings);

// How a child ended, from its wait status.
struct exit_result {
  bool exited = false;  // ended by exit(): `status` holds the exit status
  int status = -1;
  int signal = 0;  // killed by this signal
};

exit_result exit_result_of(int wait_status);

// The status as a shell shows it: the exit status, or 128 + the signal.
int shell_status(const exit_result& result);

std::string describe(const exit_result& result);

// Waits for the child to end, at most `deadline`; a child still running then is killed,
// and the result says it was (signal 9).
exit_result wait_for_child(pid_t pid, std::chrono::milliseconds deadline);

// ---- A piece of a program in a child ---------------------------------------------------

struct child_result {
  int status = -1;  // exit status, or 128 + signal when a signal ended it
  std::string output;
};

// Captures the child's standard output; `stdin_path`, when not empty, becomes its
// standard input.
child_result run_in_child(const std::function<void()>& body, const std::string& stdin_path = "");

// Captures what the child writes to `captured_fd` (standard error, say).
child_result run_capturing(int captured_fd, const std::function<void()>& body);
