// basify run from a command line the way cron or make runs it: in a new session with no
// controlling terminal at all, standard input /dev/null (or a file), standard output and
// error caught in files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct command_line_result {
  int status = -1;  // the exit status, or 128 + the signal
  std::string standard_output;
  std::string standard_error;
};

// Who runs it: this process's user, or, when this process is root, the unprivileged
// user of unprivileged_user.h (the folders it needs given to it first).
enum class run_as : bool { this_user, unprivileged };

// Runs `command` (basify_command() when empty) with `arguments` in `folder`;
// `standard_input` is a file to read, or /dev/null when empty.
command_line_result run_command_line(const std::filesystem::path& folder,
                                     const std::vector<std::string>& arguments,
                                     const std::filesystem::path& standard_input = {},
                                     const std::vector<std::string>& command = {},
                                     run_as user = run_as::this_user);
