#include "pseudo_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

winsize size_of(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  return size;
}

}  // namespace

pseudo_terminal open_pseudo_terminal(int columns, int rows) {
  pseudo_terminal pair;
  winsize size = size_of(columns, rows);
  if (openpty(&pair.master, &pair.slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + strerror(errno));
  }
  const char* name = ttyname(pair.slave);
  pair.slave_name = name != nullptr ? name : "";
  return pair;
}

void resize_pseudo_terminal(int master, int columns, int rows) {
  const winsize size = size_of(columns, rows);
  ioctl(master, TIOCSWINSZ, &size);
}
