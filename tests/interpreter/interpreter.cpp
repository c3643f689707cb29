// Runs the interpreter in a child with a clean environment of its own.
#include "interpreter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include "child_process.h"
#include "forked_child.h"
#include "temp_folder.h"

const std::string& interpreter_program() {
  static const std::string program = BASIFY_PCBASIC;
  return program;
}

const std::string& interpreter_python() {
  static const std::string python = BASIFY_PCBASIC_PYTHON;
  return python;
}

namespace {

constexpr std::chrono::seconds run_deadline{120};
constexpr std::chrono::milliseconds quiet_time{700};

// The child: an empty pipe for standard input (with /dev/null the interpreter prints
// nothing), standard output and error to files, and only the environment it is given.
pid_t start_headless(std::vector<std::string> arguments, const temp_folder& home,
                     const std::string& work_folder = "") {
  const std::string work = work_folder.empty() ? home.path().string() : work_folder;
  const std::string out_file = home.file("stdout");
  const std::string err_file = home.file("stderr");
  // Unbuffered, so that what it printed is in the file while it waits for a key.
  std::vector<std::string> environment = {"HOME=" + home.path().string(), "PATH=/usr/bin:/bin",
                                          "LC_ALL=C.UTF-8", "PYTHONUNBUFFERED=1"};
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  std::array<int, 2> empty_pipe{};
  if (pipe(empty_pipe.data()) != 0) {
    return -1;
  }
  close(empty_pipe[1]);
  const pid_t pid = fork_child([&] {
    child_default_signals();
    dup2(empty_pipe[0], STDIN_FILENO);
    close(empty_pipe[0]);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || chdir(work.c_str()) != 0) {
      child_fail("interpreter's files");
    }
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    execve(argv[0], argv.data(), envp.data());
    child_fail(argv[0]);
  });
  close(empty_pipe[0]);
  return pid;
}

interpreter_run finish(pid_t pid, const temp_folder& home, std::chrono::milliseconds deadline) {
  if (pid < 0) {
    return {"", "no child", false};
  }
  const exit_result ended = wait_for_child(pid, deadline);
  interpreter_run run{read_bytes(home.file("stdout")), read_bytes(home.file("stderr")), false};
  if (!ended.exited) {
    run.errors += "\n(the interpreter was " + describe(ended) + ")";
  }
  return run;
}

// The keys and direct statements as --keys wants them: a backslash is its escape.
std::string keys_option(const std::string& keys) {
  std::string option = "--keys=";
  for (char c : keys) {
    if (c == '\\') {
      option += '\\';
    }
    option += c;
  }
  return option;
}

bool still_running(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

}  // namespace

interpreter_run run_interpreter(const std::string& listing, const std::string& keys,
                                const std::string& after) {
  const temp_folder home;
  const pid_t pid = start_headless(
      {interpreter_program(), listing, "--interface=none", keys_option(keys + after)}, home);
  return finish(pid, home, run_deadline);
}

interpreter_run run_interpreter_in(const std::string& folder, const std::string& listing,
                                   const std::string& keys) {
  const temp_folder home;
  const pid_t pid = start_headless(
      {interpreter_program(), listing, "--interface=none", keys_option(keys)}, home, folder);
  return finish(pid, home, run_deadline);
}

interpreter_run run_interpreter_to(const std::string& listing, const std::string& keys,
                                   const std::string& expected) {
  const temp_folder home;
  const pid_t pid =
      start_headless({interpreter_program(), listing, "--interface=none", keys_option(keys)}, home);
  const auto end = std::chrono::steady_clock::now() + run_deadline;
  // Waits for the output to come whole (or go wrong), then for the quiet time in which
  // nothing may follow.
  auto coming = [&] {
    const std::string output = read_bytes(home.file("stdout"));
    return output.size() < expected.size() && expected.starts_with(output);
  };
  while (pid > 0 && still_running(pid) && std::chrono::steady_clock::now() < end && coming()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(quiet_time);
  const bool waiting = pid > 0 && still_running(pid);
  if (waiting) {
    kill(pid, SIGKILL);
  }
  interpreter_run run = finish(pid, home, run_deadline);
  run.still_waiting = waiting;
  return run;
}

interpreter_run run_screen_script(const std::string& listing, const std::string& screens_file) {
  const temp_folder home;
  return finish(
      start_headless({interpreter_python(), BASIFY_SCREEN_SCRIPT, listing, screens_file}, home),
      home, run_deadline);
}
