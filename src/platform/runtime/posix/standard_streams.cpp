// The standard streams: those closed at start-up, whose place /dev/null takes (their being
// closed is remembered), and the writes of the report and of the command line's messages.
#include "platform/runtime/posix/standard_streams.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string_view>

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

void write_standard_output(std::string_view bytes) {
  for (const char& byte : bytes) {
    while (write(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
  }
}

void write_standard_stream(standard_stream stream, std::string_view bytes) {
  const int handle = stream == standard_stream::output ? STDOUT_FILENO : STDERR_FILENO;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(handle, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;  // nobody to tell: the status still says what happened
    }
    done += static_cast<size_t>(n);
  }
}
