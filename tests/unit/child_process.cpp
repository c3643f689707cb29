/*
 * Forks to run a body in the child, with the chosen descriptor sent into a pipe that the parent
 * reads to its end before it collects the exit status.
 */
#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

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
  std::fflush(nullptr);  // what the test printed must not come out again in the child
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    dup2(pipe_ends[1], captured_fd);
    close(pipe_ends[1]);
    body();
    // A body that returns is reported as status 0, without running the parent's inherited exit
    // handlers.
    _exit(0);
  }
  // The parent's own write end has to go, or the loop below would never see end of file.
  close(pipe_ends[1]);
  child_result result;
  std::array<char, 4096> chunk{};
  ssize_t n = 0;
  while ((n = read(pipe_ends[0], chunk.data(), chunk.size())) > 0) {
    result.output.append(chunk.data(), static_cast<size_t>(n));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
