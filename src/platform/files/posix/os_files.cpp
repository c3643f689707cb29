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
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/error_numbers.h"
#include "platform/files/posix/posix_files.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/pending_signals.h"
#include "platform/runtime/posix/descriptor_wait.h"
#include "platform/runtime/posix/signal_wakeup.h"
#include "platform/runtime/posix/standard_streams.h"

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

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool copy_path(std::array<char, PATH_MAX>& into, const char* path) {
  const size_t length = std::strlen(path);
  if (length >= into.size()) {
    return false;
  }
  std::memcpy(into.data(), path, length + 1);
  return true;
}

// The path of the file that the name stands for, `named` being what stat found there:
// the name itself, or, for a symbolic link, the end of its chain. The chain is followed
// only after stat has, so the kernel has already let this user follow it; the end must
// still be that same file, or the name changed meanwhile and nothing is replaced.
bool resolve_replaced_path(const char* path, const struct stat& named) {
  struct stat link_info {};
  if (lstat(path, &link_info) != 0 || !S_ISLNK(link_info.st_mode)) {
    return copy_path(replaced_path, path);
  }
  struct stat end_info {};
  return realpath(path, replaced_path.data()) != nullptr &&
         lstat(replaced_path.data(), &end_info) == 0 && S_ISREG(end_info.st_mode) &&
         same_file(end_info, named);
}

// The temporary's template beside the replaced file: its name, a dot and six X. A name
// that leaves no room for them in a component (NAME_MAX) or a path (PATH_MAX) is cut
// first: mkstemp never takes an existing file, so the cut name harms nothing.
bool make_temporary_template() {
  const char* path = replaced_path.data();
  const char* slash = std::strrchr(path, '/');
  const size_t folder_length = slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
  const size_t name_length = std::strlen(path) - folder_length;
  constexpr std::string_view suffix = ".XXXXXX";
  long name_max = 255;
  if (folder_length > 0) {
    std::array<char, PATH_MAX> folder{};
    std::memcpy(folder.data(), path, folder_length);
    name_max = pathconf(folder.data(), _PC_NAME_MAX);
  } else {
    name_max = pathconf(".", _PC_NAME_MAX);
  }
  if (name_max <= static_cast<long>(suffix.size())) {
    name_max = 255;  // no answer, or none that makes sense
  }
  size_t keep = name_length;
  const size_t component_room = static_cast<size_t>(name_max) - suffix.size();
  if (keep > component_room) {
    keep = component_room;
  }
  const size_t path_room = temporary_path.size() - 1;
  if (folder_length + suffix.size() >= path_room) {
    return false;
  }
  if (folder_length + keep + suffix.size() > path_room) {
    keep = path_room - folder_length - suffix.size();
  }
  std::memcpy(temporary_path.data(), path, folder_length + keep);
  std::memcpy(temporary_path.data() + folder_length + keep, suffix.data(), suffix.size());
  temporary_path[folder_length + keep + suffix.size()] = '\0';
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
// instead of waiting: the wait is on it and on the signal wake-up, so that a break, even
// one that came just before the wait, ends it. Without a wake-up (no descriptor was left
// for it) the wait looks at the break again now and then.
void wait_until_ready(int handle, short events) {
  const descriptor_wait wait =
      wait_on_descriptor(handle, events, longest_wait_ms(), wake_on_signal::yes);
  if (wait.ready > 0 && wait.woken) {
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

bool os_names_folder(const path_text& name) {
  const os_path path = path_of_name(name);
  struct stat info {};
  return stat(path.chars.data(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each code goes out as the glyph the echo showed for it: printable ASCII as itself, the
// house (127) and 128-255 as their code page glyphs in UTF-8. Codes 1-31 stay the
// control bytes they are: line input never stores them (they edit the line or are
// ignored), and a name that reaches here otherwise means them as themselves.
os_path path_of_name(const name_text& name) {
  path_text whole;
  copy_text(whole, name);
  return path_of_name(whole);
}

os_path path_of_name(const path_text& name) {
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

// A FIFO keeps the open waiting until a writer opens it, as any reader of a FIFO waits;
// a break ends that wait (the open comes back with EINTR).
int os_open_read(const path_text& name, int& handle) {
  before_file_wait();
  const os_path path = path_of_name(name);
  for (;;) {
    end_at_pending_break();
    handle = open(path.chars.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle >= 0 || errno != EINTR) {
      break;
    }
  }
  if (handle < 0) {
    return error_number(errno, os_operation::open, path.chars.data());
  }
  return 0;
}

// A FIFO under the name keeps the create waiting until a reader opens it.
int os_create(const path_text& name, int& handle) {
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

namespace {

// The replaced file written in place, as cp writes it: opened through its name as the
// kernel lets this user follow it, and emptied only once the descriptor is seen to be the
// file that stat found.
int write_in_place(const char* path, const struct stat& named, int& handle) {
  before_file_wait();
  for (;;) {
    end_at_pending_break();
    handle = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (handle >= 0 || errno != EINTR) {
      break;
    }
  }
  if (handle < 0) {
    return error_number(errno, os_operation::create, path);
  }
  struct stat opened {};
  if (fstat(handle, &opened) != 0 || !same_file(opened, named)) {
    close(handle);
    handle = -1;
    return error_access_denied;  // the name changed between the two looks
  }
  if (ftruncate(handle, 0) != 0) {
    const int error = errno;
    close(handle);
    handle = -1;
    return error_number(error, os_operation::create, path);
  }
  return 0;
}

// mkstemp, with every signal held off until the temporary is recorded and every ending
// removes it: no ending in between can leave it behind.
int create_temporary(int& handle) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  runtime_on_abandon(discard_temporary);
  runtime_catch_every_ending();
  // mkstemp and then FD_CLOEXEC: mkostemp is not in POSIX.1-2008. Nothing here runs a
  // program, so the instant between the two cannot leak the descriptor.
  handle = mkstemp(temporary_path.data());
  const int error = errno;
  if (handle >= 0) {
    temporary_exists = 1;
    static_cast<void>(fcntl(handle, F_SETFD, FD_CLOEXEC));
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return handle;
}

// The temporary gets the mode of the file it replaces (mkstemp makes it 0600), and that
// file's owner and group. False when the owner cannot be given: the file is then written
// in place, so that it keeps them.
bool take_over_attributes(int handle, const struct stat& named, bool exists) {
  static_cast<void>(fchmod(handle, exists ? (named.st_mode & 07777) : new_file_mode()));
  if (!exists || (named.st_uid == geteuid() && named.st_gid == getegid())) {
    return true;
  }
  if (fchown(handle, named.st_uid, named.st_gid) != 0) {
    return false;
  }
  return fchmod(handle, named.st_mode & 07777) == 0;  // a chown clears set-id bits
}

void drop_temporary(int handle) {
  close(handle);
  discard_temporary();
}

}  // namespace

// The name is looked at with stat, which follows a symbolic link exactly where the kernel
// lets this user follow it (fs.protected_symlinks refuses another user's link in a sticky
// folder with EACCES): any failure but "no such file" is the answer, and nothing is made.
int os_create_replacement(const path_text& name, int& handle) {
  const os_path path = path_of_name(name);
  struct stat named {};
  bool exists = stat(path.chars.data(), &named) == 0;
  if (!exists && errno != ENOENT) {
    return error_number(errno, os_operation::create, path.chars.data());
  }
  if (exists && !S_ISREG(named.st_mode)) {
    return os_create(name, handle);  // a device or a FIFO in place; a folder fails there
  }
  if (!exists) {
    // No file, or a link to none: the name itself gets the listing (the rename replaces
    // the link, never writing through it).
    if (!copy_path(replaced_path, path.chars.data())) {
      return error_path_not_found;
    }
  } else if (!resolve_replaced_path(path.chars.data(), named)) {
    return error_access_denied;
  }
  // A file of several hard links is written in place, so that every name of it gets the
  // listing.
  if (exists && named.st_nlink > 1) {
    return write_in_place(path.chars.data(), named, handle);
  }
  if (!make_temporary_template()) {
    return error_path_not_found;
  }
  before_file_wait();
  if (create_temporary(handle) < 0) {
    // A folder that this user may not write: an existing file is written in place.
    if (exists && (errno == EACCES || errno == EPERM)) {
      return write_in_place(path.chars.data(), named, handle);
    }
    return error_number(errno, os_operation::create, replaced_path.data());
  }
  if (!take_over_attributes(handle, named, exists)) {
    drop_temporary(handle);
    return write_in_place(path.chars.data(), named, handle);
  }
  return 0;
}

// The rename and the record that no temporary is left go together, every signal held
// off: an ending in between would remove a name that is no longer the temporary's.
int os_commit_replacement() {
  if (temporary_exists == 0) {
    return 0;
  }
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  const bool renamed = rename(temporary_path.data(), replaced_path.data()) == 0;
  const int error = errno;
  if (renamed) {
    temporary_exists = 0;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!renamed) {
    discard_temporary();
    return error_number(error, os_operation::create, replaced_path.data());
  }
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
