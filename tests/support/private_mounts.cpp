#include "private_mounts.h"

#include <unistd.h>
#if defined(__linux__)
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>

#if defined(__linux__)
namespace {

std::string failed(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Writes `text` to a file of /proc; false (errno set) when it cannot.
bool write_proc(const char* name, const std::string& text) {
  const int fd = open(name, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int error = errno;
  close(fd);
  errno = error;
  return written;
}

// An ordinary user may mount a tmpfs in a user namespace of its own, where the kernel
// allows one (Debian's and most distributions' kernels do). Its ids stay what they are
// (each mapped to itself), so the test still sees an ordinary user, and the programs it
// starts afterwards hold no privilege: what it holds in that namespace, mounting among
// it, ends at their exec. Returns "" when this process is in such a namespace.
std::string enter_user_namespace() {
  const std::string uid = std::to_string(geteuid());
  const std::string gid = std::to_string(getegid());
  const std::string why =
      "mounting a file system needs root, or a user namespace of its own, which the kernel "
      "refuses this user here";
  if (unshare(CLONE_NEWUSER) != 0) {
    return failed(why + " (unshare(CLONE_NEWUSER))");
  }
  // setgroups must be refused before an ordinary user may map a group.
  if (!write_proc("/proc/self/setgroups", "deny") ||
      !write_proc("/proc/self/uid_map", uid + " " + uid + " 1\n") ||
      !write_proc("/proc/self/gid_map", gid + " " + gid + " 1\n")) {
    return failed(why + " (its id maps)");
  }
  return "";
}

}  // namespace
#endif

std::string mount_private_tmpfs(const std::filesystem::path& at, const std::string& options) {
#if defined(__linux__)
  if (geteuid() != 0) {
    std::string why = enter_user_namespace();
    if (!why.empty()) {
      return why;
    }
  }
  if (unshare(CLONE_NEWNS) != 0) {
    return failed("no mount namespace of its own can be made");
  }
  // Without this, the tmpfs would show in the mount namespace of the whole machine.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    const int error = errno;
    std::string why = std::string(
                          "a mount namespace of its own was made, but / cannot be made "
                          "private in it: ") +
                      std::strerror(error);
    if (error == EINVAL) {
      why += " (/ is not a mount point, as in a chroot)";
    }
    return why;
  }
  std::error_code ignored;
  std::filesystem::create_directories(at, ignored);
  if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return failed("a tmpfs cannot be mounted");
  }
  return "";
#else
  static_cast<void>(at);
  static_cast<void>(options);
  return "private mount namespaces are Linux's";
#endif
}
