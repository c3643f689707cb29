#include "private_mounts.h"

#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>

std::string mount_private_tmpfs(const std::filesystem::path& at, const std::string& options) {
#if defined(__linux__)
  if (geteuid() != 0) {
    return "mounting a file system needs root";
  }
  if (unshare(CLONE_NEWNS) != 0) {
    return std::string("no mount namespace of its own can be made: ") + std::strerror(errno);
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
    return std::string("a tmpfs cannot be mounted: ") + std::strerror(errno);
  }
  return "";
#else
  static_cast<void>(at);
  static_cast<void>(options);
  return "private mount namespaces are Linux's";
#endif
}
