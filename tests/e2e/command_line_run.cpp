// A command-line run in a child with no terminal: setsid gives it a session of its own,
// so that no terminal is its controlling one and /dev/tty cannot be opened.
#include "command_line_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "basify_session.h"
#include "child_process.h"
#include "forked_child.h"
#include "temp_folder.h"
#include "unprivileged_user.h"

namespace fs = std::filesystem;

command_line_result run_command_line(const fs::path& folder,
                                     const std::vector<std::string>& arguments,
                                     const fs::path& standard_input,
                                     const std::vector<std::string>& command, run_as user) {
  temp_folder streams;
  if (user == run_as::unprivileged) {
    give_to_unprivileged_user(streams.path());
  }
  const std::string out_path = streams.file("stdout");
  const std::string err_path = streams.file("stderr");
  const std::string in_path = standard_input.empty() ? "/dev/null" : standard_input.string();
  std::vector<std::string> words = command.empty() ? basify_command() : command;
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers_to(words);
  const std::string where = folder.string();
  const pid_t pid = fork_child([&] {
    child_default_signals();
    if (setsid() < 0) {
      child_fail("setsid");
    }
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      child_fail("redirect");
    }
    if (user == run_as::unprivileged && !become_unprivileged()) {
      child_fail("become_unprivileged");
    }
    if (chdir(where.c_str()) != 0) {
      child_fail("chdir");
    }
    execv(argv[0], argv.data());
    child_fail("execv");
  });
  command_line_result result;
  if (pid < 0) {
    return result;
  }
  result.status = shell_status(wait_for_child(pid, std::chrono::seconds(30)));
  result.standard_output = read_bytes(out_path);
  result.standard_error = read_bytes(err_path);
  return result;
}
