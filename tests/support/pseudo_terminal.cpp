#include "pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

winsize size_of(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  return size;
}

[[noreturn]] void fail(const char* call) {
  throw std::runtime_error(std::string(call) + ": " + strerror(errno));
}

}  // namespace

// POSIX's own pair (posix_openpt, grantpt, unlockpt, ptsname), on every Unix alike; the
// size is set through TIOCSWINSZ, which every Unix has.
pseudo_terminal open_pseudo_terminal(int columns, int rows) {
  pseudo_terminal pair;
  pair.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (pair.master < 0) {
    fail("posix_openpt");
  }
  const char* name = nullptr;
  if (grantpt(pair.master) != 0 || unlockpt(pair.master) != 0 ||
      (name = ptsname(pair.master)) == nullptr) {
    const int error = errno;
    close(pair.master);
    errno = error;
    fail("grantpt, unlockpt or ptsname");
  }
  pair.slave_name = name;
  pair.slave = open(name, O_RDWR | O_NOCTTY);
  if (pair.slave < 0) {
    const int error = errno;
    close(pair.master);
    errno = error;
    fail(pair.slave_name.c_str());
  }
  resize_pseudo_terminal(pair.master, columns, rows);
  return pair;
}

void resize_pseudo_terminal(int master, int columns, int rows) {
  const winsize size = size_of(columns, rows);
  ioctl(master, TIOCSWINSZ, &size);
}
