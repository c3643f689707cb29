#include "platform/runtime/posix/descriptor_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>

#include <array>
#include <cerrno>

#include "platform/runtime/posix/signal_wakeup.h"

namespace {

using watched_pair = std::array<pollfd, 2>;

bool refused_though_open(const pollfd& watched) {
  return (watched.revents & POLLNVAL) != 0 && fcntl(watched.fd, F_GETFD) != -1;
}

void watch(const pollfd& watched, fd_set& readable, fd_set& writable, int& highest) {
  if (watched.fd < 0) {
    return;
  }
  if ((watched.events & POLLIN) != 0) {
    FD_SET(watched.fd, &readable);
  }
  if ((watched.events & POLLOUT) != 0) {
    FD_SET(watched.fd, &writable);
  }
  highest = watched.fd > highest ? watched.fd : highest;
}

short seen(const pollfd& watched, const fd_set& readable, const fd_set& writable) {
  if (watched.fd < 0) {
    return 0;
  }
  const bool can_read = FD_ISSET(watched.fd, &readable);
  const bool can_write = FD_ISSET(watched.fd, &writable);
  return static_cast<short>((can_read ? POLLIN : 0) | (can_write ? POLLOUT : 0));
}

// The same wait by select(): a hang-up shows as readable there, and the read that
// follows finds it. A descriptor beyond FD_SETSIZE keeps poll's answer.
int select_wait(watched_pair& watched, int count, int timeout_ms, int poll_ready) {
  if (watched[0].fd >= FD_SETSIZE || (count > 1 && watched[1].fd >= FD_SETSIZE)) {
    return poll_ready;
  }
  fd_set readable;
  fd_set writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  int highest = -1;
  for (int i = 0; i < count; ++i) {
    watch(watched[i], readable, writable, highest);
  }
  timeval limit{};
  limit.tv_sec = timeout_ms / 1000;
  limit.tv_usec = static_cast<suseconds_t>(timeout_ms % 1000) * 1000;
  const int ready =
      select(highest + 1, &readable, &writable, nullptr, timeout_ms < 0 ? nullptr : &limit);
  for (int i = 0; i < count; ++i) {
    watched[i].revents = ready > 0 ? seen(watched[i], readable, writable) : short{0};
  }
  return ready;
}

}  // namespace

descriptor_wait wait_on_descriptor(int fd, short events, int timeout_ms, wake_on_signal wake) {
  const int wakeup = wake == wake_on_signal::yes ? signal_wakeup_fd() : -1;
  watched_pair watched = {{{fd, events, 0}, {wakeup, POLLIN, 0}}};
  const int count = wakeup < 0 ? 1 : 2;
  int ready = poll(watched.data(), static_cast<nfds_t>(count), timeout_ms);
  if (ready > 0 && refused_though_open(watched[0])) {
    ready = select_wait(watched, count, timeout_ms, ready);
  }
  const int error = ready < 0 ? errno : 0;
  return {ready, error, watched[0].revents, count > 1 && watched[1].revents != 0};
}
