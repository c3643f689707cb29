// Standard streams closed at start-up: /dev/null takes their place, and their being
// closed is remembered.
#include "platform/runtime/posix/standard_streams.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/runtime/system_hooks.h"

namespace {

std::array<bool, 3> closed_at_start{};

bool is_closed(int fd) {
  return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

}  // namespace

// Descriptors are given out lowest first, so each open lands on the closed stream being
// filled, the ones below it being open by then. Should /dev/null itself fail to open, the
// stream stays closed, as it came.
void take_closed_standard_streams() {
  for (int fd = 0; fd < static_cast<int>(closed_at_start.size()); ++fd) {
    if (!is_closed(fd)) {
      continue;
    }
    closed_at_start[static_cast<size_t>(fd)] = true;
    int taken = -1;
    do {
      taken = open("/dev/null", O_RDWR | O_NOCTTY);
    } while (taken < 0 && errno == EINTR);
    if (taken >= 0 && taken != fd) {
      close(taken);  // not reachable: fd was the lowest free descriptor
    }
  }
}

bool standard_stream_was_closed(int fd) {
  return fd >= 0 && fd < static_cast<int>(closed_at_start.size()) &&
         closed_at_start[static_cast<size_t>(fd)];
}

bool system_messages_take_utf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    return false;
  }
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}
