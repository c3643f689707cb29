// Runs a piece of the program in a child process, for the behaviours that end it: what
// the child writes to one of its descriptors is captured and its exit status reported.
#pragma once

#include <functional>
#include <string>

struct child_result {
  int status = -1;  // exit status, or 128 + signal when a signal ended it
  std::string output;
};

// Captures the child's standard output; `stdin_path`, when not empty, becomes its
// standard input.
child_result run_in_child(const std::function<void()>& body, const std::string& stdin_path = "");

// Captures what the child writes to `captured_fd` (standard error, say).
child_result run_capturing(int captured_fd, const std::function<void()>& body);
