// Runs a piece of the program in a child process, for the behaviours that end it: the
// child's standard output is captured and its exit status reported.
#pragma once

#include <functional>
#include <string>

struct child_result {
  int status = -1;  // exit status, or 128 + signal when a signal ended it
  std::string output;
};

// `stdin_path`, when not empty, becomes the child's standard input.
child_result run_in_child(const std::function<void()>& body, const std::string& stdin_path = "");
