// Dropping root's privileges in a child, and finding out whether that makes permission
// bits work.
#include "unprivileged_user.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "temp_folder.h"

namespace {

// The child's exit statuses, and what each says about this machine.
enum probe_status {
  refused = 0,
  cannot_drop = 1,
  cannot_reach = 2,
  read_anyway = 3,
  odd_error = 4
};

// The trial runs in a forked child because giving up root cannot be undone; only the child's exit
// status comes back, and the switch turns it into the reason, "" for a refusal that worked.
std::string probe() {
  temp_folder folder;
  folder.write("closed.txt", "x");
  chmod(folder.file("closed.txt").c_str(), 0);
  // Only the folder changes hands, so when this is root `closed.txt` stays root's; for an ordinary
  // user the file is its own, and mode 0 refuses the owner too.
  give_to_unprivileged_user(folder.path());
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    return "fork failed";
  }
  if (pid == 0) {
    if (!become_unprivileged()) {
      _exit(cannot_drop);
    }
    if (access(folder.path().c_str(), R_OK | W_OK | X_OK) != 0) {
      _exit(cannot_reach);
    }
    const int fd = open(folder.file("closed.txt").c_str(), O_RDONLY);
    _exit(fd >= 0 ? read_anyway : errno == EACCES ? refused : odd_error);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which matches no enumerator and so reaches `default`.
  switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case refused:
      return "";
    case cannot_drop:
      return "this process is root and cannot take up the user and group id 65534 here";
    case cannot_reach:
      return "user id 65534 cannot reach the temporary folder " +
             folder.path().parent_path().string();
    case read_anyway:
      return "a file of mode 0 can be read all the same: this process or the file system "
             "ignores permission bits";
    case odd_error:
      return "opening a file of mode 0 fails, but not with 'permission denied'";
    default:
      return "the child that tries permission bits did not end normally";
  }
}

}  // namespace

std::string why_access_cannot_be_refused() {
  // The static is filled by the first call, so later calls fork nothing and return the same
  // answer.
  static const std::string why = probe();
  return why;
}

bool become_unprivileged() {
  if (geteuid() != 0) {
    return true;
  }
  // The user id goes last: once it is given up, the process may no longer change its groups.
  return setgroups(0, nullptr) == 0 && setgid(unprivileged_group_id) == 0 &&
         setuid(unprivileged_user_id) == 0;
}

void give_to_unprivileged_user(const std::filesystem::path& path) {
  if (geteuid() == 0 && chown(path.c_str(), unprivileged_user_id, unprivileged_group_id) != 0) {
    std::perror(path.c_str());
  }
}
