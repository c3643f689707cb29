#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

pid_t fork_child(const std::function<void()>& in_child) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    in_child();
    _exit(0);
  }
  return pid;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) {
    out.push_back(s.data());
  }
  out.push_back(nullptr);
  return out;
}

exit_result exit_result_of(int wait_status) {
  exit_result result;
  if (WIFEXITED(wait_status)) {
    result.exited = true;
    result.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.signal = WTERMSIG(wait_status);
  }
  return result;
}

int shell_status(const exit_result& result) {
  return result.exited ? result.status : 128 + result.signal;
}

std::string describe(const exit_result& result) {
  if (result.exited) {
    return "exit status " + std::to_string(result.status);
  }
  if (result.signal != 0) {
    return std::string("killed by signal ") + std::to_string(result.signal) + " (" +
           strsignal(result.signal) + ")";
  }
  return "still running";
}

exit_result wait_for_child(pid_t pid, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      return exit_result_of(status);
    }
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return exit_result_of(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling for the end only
  }
}

child_result run_in_child(const std::function<void()>& body, const std::string& stdin_path) {
  return run_capturing(STDOUT_FILENO, [&] {
    if (!stdin_path.empty()) {
      const int in = open(stdin_path.c_str(), O_RDONLY);
      dup2(in, STDIN_FILENO);
      close(in);
    }
    body();
  });
}

child_result run_capturing(int captured_fd, const std::function<void()>& body) {
  std::array<int, 2> pipe_ends{};
  if (pipe(pipe_ends.data()) != 0) {
    return {};
  }
  const pid_t pid = fork_child([&] {
    close(pipe_ends[0]);
    dup2(pipe_ends[1], captured_fd);
    close(pipe_ends[1]);
    body();
  });
  close(pipe_ends[1]);
  child_result result;
  if (pid < 0) {
    close(pipe_ends[0]);
    return result;
  }
  std::array<char, 4096> chunk{};
  ssize_t n = 0;
  while ((n = read(pipe_ends[0], chunk.data(), chunk.size())) > 0) {
    result.output.append(chunk.data(), static_cast<size_t>(n));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = shell_status(exit_result_of(status));
  return result;
}
