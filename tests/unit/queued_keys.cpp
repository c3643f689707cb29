#include "queued_keys.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/runtime/runtime.h"

namespace {

std::deque<int> queued;

void show_nothing() {}

int next_key() {
  if (queued.empty()) {
    if (break_pending()) {
      return key_none;
    }
    std::fputs("queued keys: a key was read with none queued\n", stderr);
    std::abort();
  }
  const int key = queued.front();
  queued.pop_front();
  return key;
}

void discard_queued() {
  queued.clear();
}

constexpr console_device queued_device = {show_nothing, next_key, discard_queued};

}  // namespace

void attach_queued_keys() {
  queued.clear();
  console_attach(&queued_device);
}

void queue_key(int key) {
  queued.push_back(key);
}
