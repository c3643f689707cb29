// The operating system's file services over POSIX descriptors. Every failure becomes
// the DOS-style error number that the run-time error report shows.
#include "platform/files/os_files.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/cp437.h"
#include "platform/base/error_numbers.h"
#include "platform/files/posix/posix_files.h"
#include "platform/runtime/posix/signal_wakeup.h"
#include "platform/runtime/posix/standard_streams.h"
#include "platform/runtime/runtime.h"

// Files, inode numbers and folder offsets of 64 bits: on 32-bit glibc only through the
// 64-bit file interfaces (_FILE_OFFSET_BITS=64, set by the build), without which stat and
// readdir fail with EOVERFLOW on large file systems.
static_assert(sizeof(off_t) >= 8 && sizeof(ino_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace {

struct errno_number {
  int errno_value;
  int number;
};

// Errors whose number does not depend on the operation.
constexpr errno_number fixed_numbers[] = {
    {ENOTDIR, error_path_not_found},
    {ENAMETOOLONG, error_path_not_found},
    {ELOOP, error_path_not_found},
    {EMFILE, error_too_many_open_files},
    {ENFILE, error_too_many_open_files},
    {EACCES, error_access_denied},
    {EPERM, error_access_denied},
    {EISDIR, error_access_denied},
    {ETXTBSY, error_access_denied},
    {EBADF, error_invalid_handle},
    {ENOSPC, error_disk_full},
    {EDQUOT, error_disk_full},
    {EFBIG, error_disk_full},
    {EROFS, error_write_protected},
    {ENXIO, error_not_ready},
    {ENODEV, error_not_ready},
#ifdef ENOMEDIUM  // Linux's "no medium in the drive"; other Unixes say ENXIO
    {ENOMEDIUM, error_not_ready},
#endif
};

// True when the folder that would hold `path` exists, so that a missing entry is
// "file not found" and not "path not found".
bool folder_exists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    return true;
  }
  if (slash == path) {
    return true;  // the root folder
  }
  os_path folder;
  const size_t length = static_cast<size_t>(slash - path);
  std::memcpy(folder.chars.data(), path, length);
  folder.chars[length] = '\0';
  struct stat info {};
  return stat(folder.chars.data(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Names as the command line gave them, or typed at the prompts in code page 437.
bool system_names = false;

// The listing under way beside the file it replaces: the temporary's path and the path
// that the rename gives it. A signal handler may remove the temporary at any time.
std::array<char, PATH_MAX + 8> temporary_path{};
std::array<char, PATH_MAX> replaced_path{};
volatile sig_atomic_t temporary_exists = 0;

// The replacements kept aside until they are renamed together.
struct kept_replacement {
  std::array<char, PATH_MAX + 8> temporary{};
  std::array<char, PATH_MAX> replaced{};
};
std::array<kept_replacement, most_kept_replacements> kept{};
volatile sig_atomic_t kept_count = 0;

void discard_temporary() {
  if (temporary_exists != 0) {
    temporary_exists = 0;
    unlink(temporary_path.data());
  }
  while (kept_count > 0) {
    kept_count = kept_count - 1;
    unlink(kept[static_cast<size_t>(kept_count)].temporary.data());
  }
}

// The file that the name stands for: the end of a chain of symbolic links, or the name
// itself (no link, or one whose target is missing: then the link is replaced).
bool resolve_replaced_path(const char* path) {
  struct stat link_info {};
  if (lstat(path, &link_info) == 0 && S_ISLNK(link_info.st_mode) &&
      realpath(path, replaced_path.data()) != nullptr) {
    return true;
  }
  const size_t length = std::strlen(path);
  if (length >= replaced_path.size()) {
    return false;
  }
  std::memcpy(replaced_path.data(), path, length + 1);
  return true;
}

// What a new file gets from os_create: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool retry(int errno_value) {
  return errno_value == EINTR || errno_value == EAGAIN;
}

// The signal hooks take no SA_RESTART, so a break interrupts any call that waits (a read
// of a silent pipe, a write to a full one, the open of a FIFO that nobody opens): the
// call comes back with EINTR, and the pending break is tested then, and before every
// call. Any other signal lets the call go on. (A break in the instant between that test
// and the call's own wait is seen at the next signal; the waits are not polled first
// because a pipe that poll calls full may still take a short write.)
void end_at_pending_break() {
  if (break_pending()) {
    end_at_break();
  }
}

// A descriptor that someone else made non-blocking (a shared pipe) says "not ready"
// instead of waiting: the wait is a poll on it and on the signal wake-up, so that a
// break, even one that came just before the poll, ends it. Without a wake-up (no
// descriptor was left for it) the poll looks at the break again now and then.
void wait_until_ready(int handle, short events) {
  std::array<pollfd, 2> watched = {{{handle, events, 0}, {signal_wakeup_fd(), POLLIN, 0}}};
  if (poll(watched.data(), watched.size(), longest_wait_ms()) > 0 && watched[1].revents != 0) {
    drain_signal_wakeup();  // a break or a resize: seen before the next try
  }
}

// One read or write, tried again when a signal interrupted it or the descriptor was not
// ready; `done` gets the bytes moved. A resize during the wait is painted before the next
// try.
// A standard stream that was closed at start-up holds /dev/null, but fails as the closed
// descriptor would.
template <typename system_call>
int transfer(int handle, short events, os_operation operation, int& done, system_call call) {
  if (standard_stream_was_closed(handle)) {
    done = 0;
    return error_number(EBADF, operation, "");
  }
  for (;;) {
    before_file_wait();
    end_at_pending_break();
    const ssize_t n = call();
    if (n >= 0) {
      done = static_cast<int>(n);
      return 0;
    }
    if (!retry(errno)) {
      done = 0;
      return error_number(errno, operation, "");
    }
    if (errno == EAGAIN) {
      wait_until_ready(handle, events);
    }
  }
}

}  // namespace

void use_system_names() {
  system_names = true;
}

bool os_names_folder(const name_text& name) {
  const os_path path = path_of_name(name);
  struct stat info {};
  return stat(path.chars.data(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each code goes out as the glyph the echo showed for it: printable ASCII as itself, the
// house (127) and 128-255 as their code page glyphs in UTF-8. Codes 1-31 stay the
// control bytes they are: line input never stores them (they edit the line or are
// ignored), and a name that reaches here otherwise means them as themselves.
os_path path_of_name(const name_text& name) {
  os_path path;
  size_t at = 0;
  for (int i = 0; i < name.length; ++i) {
    const uint8_t byte = name.bytes[i];
    if (byte < 0x7F || system_names) {
      path.chars[at++] = static_cast<char>(byte);
    } else {
      const utf8_glyph& glyph = cp437_utf8(byte);
      std::memcpy(&path.chars[at], glyph.bytes.data(), glyph.length);
      at += glyph.length;
    }
  }
  path.chars[at] = '\0';
  return path;
}

int error_number(int errno_value, os_operation operation, const char* path) {
  if (errno_value == ENOENT) {
    if (operation == os_operation::create) {
      return error_path_not_found;  // a create only misses when a folder is missing
    }
    return folder_exists(path) ? error_file_not_found : error_path_not_found;
  }
  if (errno_value == EIO) {
    if (operation == os_operation::write) {
      return error_write_fault;
    }
    return operation == os_operation::read ? error_read_fault : error_general_failure;
  }
  for (const errno_number& entry : fixed_numbers) {
    if (entry.errno_value == errno_value) {
      return entry.number;
    }
  }
  return error_general_failure;
}

int os_open_read(const name_text& name, int& handle) {
  before_file_wait();
  const os_path path = path_of_name(name);
  // O_NONBLOCK keeps a FIFO that appeared under the name from hanging the open; it is
  // cleared at once, so reads block as usual.
  do {
    handle = open(path.chars.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    return error_number(errno, os_operation::open, path.chars.data());
  }
  const int flags = fcntl(handle, F_GETFL);
  fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  return 0;
}

// A FIFO under the name keeps the create waiting until a reader opens it.
int os_create(const name_text& name, int& handle) {
  before_file_wait();
  const os_path path = path_of_name(name);
  for (;;) {
    end_at_pending_break();
    handle = open(path.chars.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (handle >= 0 || errno != EINTR) {
      break;
    }
  }
  if (handle < 0) {
    return error_number(errno, os_operation::create, path.chars.data());
  }
  return 0;
}

int os_read(int handle, uint8_t* into, int want, int& got) {
  return transfer(handle, POLLIN, os_operation::read, got,
                  [&] { return read(handle, into, static_cast<size_t>(want)); });
}

int os_write(int handle, const uint8_t* bytes, int count, int& taken) {
  return transfer(handle, POLLOUT, os_operation::write, taken,
                  [&] { return write(handle, bytes, static_cast<size_t>(count)); });
}

bool os_is_device(int handle) {
  struct stat info {};
  if (standard_stream_was_closed(handle) || fstat(handle, &info) != 0) {
    return false;
  }
  // Pipes and sockets behave like devices: a reader at the other end wants each line
  // as it is written.
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

int os_close(int handle) {
  before_file_wait();
  // A close interrupted by a signal has still released the descriptor on Linux;
  // trying again could close someone else's.
  if (close(handle) != 0 && errno != EINTR) {
    return error_number(errno, os_operation::close, "");
  }
  return 0;
}

int os_create_replacement(const name_text& name, int& handle) {
  const os_path path = path_of_name(name);
  struct stat info {};
  const bool exists = stat(path.chars.data(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    return os_create(name, handle);  // a device or a FIFO in place; a folder fails there
  }
  if (!resolve_replaced_path(path.chars.data())) {
    return error_path_not_found;
  }
  const int length = std::snprintf(temporary_path.data(), temporary_path.size(), "%s.XXXXXX",
                                   replaced_path.data());
  if (length < 0 || static_cast<size_t>(length) >= temporary_path.size()) {
    return error_path_not_found;
  }
  before_file_wait();
  // mkstemp and then FD_CLOEXEC: mkostemp is not in POSIX.1-2008. Nothing here runs a
  // program, so the instant between the two cannot leak the descriptor.
  handle = mkstemp(temporary_path.data());
  if (handle < 0) {
    return error_number(errno, os_operation::create, replaced_path.data());
  }
  static_cast<void>(fcntl(handle, F_SETFD, FD_CLOEXEC));
  temporary_exists = 1;
  runtime_on_abandon(discard_temporary);
  // mkstemp makes the file 0600: it gets the mode of the file it replaces, and, where
  // this process may give it, that file's owner and group too.
  static_cast<void>(fchmod(handle, exists ? (info.st_mode & 07777) : new_file_mode()));
  if (exists && (info.st_uid != geteuid() || info.st_gid != getegid())) {
    static_cast<void>(fchown(handle, info.st_uid, info.st_gid));
  }
  return 0;
}

int os_commit_replacement() {
  if (temporary_exists == 0) {
    return 0;
  }
  if (rename(temporary_path.data(), replaced_path.data()) != 0) {
    const int error = errno;
    discard_temporary();
    return error_number(error, os_operation::create, replaced_path.data());
  }
  temporary_exists = 0;
  return 0;
}

int os_keep_replacement() {
  if (temporary_exists == 0) {
    return 0;  // a device or a FIFO, written in place
  }
  if (kept_count == most_kept_replacements) {
    return error_too_many_open_files;
  }
  kept_replacement& entry = kept[static_cast<size_t>(kept_count)];
  entry.temporary = temporary_path;
  std::memcpy(entry.replaced.data(), replaced_path.data(), replaced_path.size());
  kept_count = kept_count + 1;
  temporary_exists = 0;
  runtime_on_abandon(discard_temporary);
  return 0;
}

int os_commit_kept_replacements() {
  for (sig_atomic_t i = 0; i < kept_count; ++i) {
    const kept_replacement& entry = kept[static_cast<size_t>(i)];
    if (rename(entry.temporary.data(), entry.replaced.data()) != 0) {
      const int error = errno;
      for (sig_atomic_t j = i; j < kept_count; ++j) {
        unlink(kept[static_cast<size_t>(j)].temporary.data());
      }
      kept_count = 0;
      return error_number(error, os_operation::create, entry.replaced.data());
    }
  }
  kept_count = 0;
  return 0;
}
