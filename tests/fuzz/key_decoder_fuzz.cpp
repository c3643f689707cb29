// Any bytes from a terminal: the key decoder must not crash, must hand out only real keys,
// and must give the same keys however the bytes are split into reads, as long as no pause
// between two reads lasts as long as the Esc timeout it is waiting out. So a complete
// sequence never loses a key or gains one from the way it arrived.
//
// Each input is fed whole, then along a few split plans drawn from the input itself.
// Pauses where the decoder waits for nothing may be of any length. Every input runs as
// from a UTF-8 terminal and again as from a Latin-1 one. The terminal's answers among
// the bytes are codes of their own and count like keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_charset.h"

namespace {

constexpr int split_plans = 4;
constexpr int longest_idle_pause_ms = 1000;

[[noreturn]] void fail(const char* what, size_t at, int value) {
  std::fprintf(stderr, "%s (byte %zu, value %d)\n", what, at, value);
  std::abort();
}

// A character code 0-255, or 0 and a scan code (256-511).
bool is_real_key(int key) {
  return key >= 0 && key < 2 * key_extended;
}

// An answer, kept beside the keys as a negative number that tells its kind and what it
// says, so that answers too must be the same however the bytes arrive.
int answer_code(const terminal_answer& answer) {
  if (answer.kind == answer_kind::background) {
    return -10 - static_cast<int>(background_of(answer.background));
  }
  return -100 - answer.attribute_count;
}

// The terminal's character set for the pass in hand.
const terminal_charset* charset = &utf8_charset();

const terminal_charset& latin1_charset() {
  static terminal_charset set = [] {
    terminal_charset built;
    upper_half_characters upper{};
    for (size_t i = 0; i < upper.size(); ++i) {
      upper[i] = static_cast<char32_t>(charset_upper_half + i);
    }
    make_eight_bit_charset(upper, built);
    return built;
  }();
  return set;
}

void start(key_decoder& decoder) {
  key_decoder_reset(decoder);
  key_decoder_use_charset(decoder, *charset);
}

void keep_key(std::vector<int>& keys, int key, size_t at) {
  if (key == key_none) {
    return;
  }
  if (!is_real_key(key)) {
    fail("not a key", at, key);
  }
  keys.push_back(key);
}

void keep(std::vector<int>& keys, const decoded_input& in, size_t at) {
  switch (in.kind) {
    case decoded_kind::nothing:
      if (in.key != key_none) {
        fail("a key handed out as nothing", at, in.key);
      }
      return;
    case decoded_kind::key:
      if (in.key == key_none) {
        fail("a key that is none", at, in.key);
      }
      keep_key(keys, in.key, at);
      return;
    case decoded_kind::answer:
      if (in.answer.attribute_count > attributes_capacity) {
        fail("more attributes than kept", at, in.answer.attribute_count);
      }
      keys.push_back(answer_code(in.answer));
      return;
  }
}

// After the last byte: what the Esc timeout completes.
void finish(key_decoder& decoder, std::vector<int>& keys, size_t at) {
  const int wait = key_decoder_wait_ms(decoder);
  if (wait > escape_timeout_ms) {
    fail("waits longer than the Esc timeout", at, wait);
  }
  if (wait >= 0) {
    const int key = key_decoder_timeout(decoder, wait);
    if (key == key_none) {
      fail("the full wait completed no key", at, wait);
    }
    keep_key(keys, key, at);
    if (key_decoder_wait_ms(decoder) != -1) {
      fail("still waiting after its timeout", at, key_decoder_wait_ms(decoder));
    }
  }
}

std::vector<int> keys_of_one_read(const uint8_t* data, size_t size) {
  key_decoder decoder;
  start(decoder);
  std::vector<int> keys;
  for (size_t i = 0; i < size; ++i) {
    keep(keys, key_decoder_feed(decoder, data[i]), i);
  }
  finish(decoder, keys, size);
  return keys;
}

// A small generator, so that each plan is a fixed function of the input.
struct plan_random {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
};

uint64_t seed_of(const uint8_t* data, size_t size, int plan) {
  uint64_t hash = 1469598103934665603ULL ^ static_cast<uint64_t>(plan);
  for (size_t i = 0; i < size; ++i) {
    hash = (hash ^ data[i]) * 1099511628211ULL;
  }
  return hash;
}

// A pause between two reads that must complete nothing: shorter than what the decoder
// still waits for, or of any length when it waits for nothing. Sometimes in two steps.
void pause_between_reads(key_decoder& decoder, plan_random& random, size_t at) {
  const int wait = key_decoder_wait_ms(decoder);
  if (wait == 0) {
    return;
  }
  const int longest = wait < 0 ? longest_idle_pause_ms : wait - 1;
  int pause = static_cast<int>(random.next() % static_cast<uint32_t>(longest + 1));
  if (random.next() % 2 == 0) {
    const int first = pause / 2;
    if (key_decoder_timeout(decoder, first) != key_none) {
      fail("a short pause completed a key", at, first);
    }
    pause -= first;
  }
  if (key_decoder_timeout(decoder, pause) != key_none) {
    fail("a short pause completed a key", at, pause);
  }
}

std::vector<int> keys_of_split_reads(const uint8_t* data, size_t size, int plan) {
  plan_random random{seed_of(data, size, plan)};
  const uint32_t split_odds = 1 + random.next() % 8;  // a split before 1 byte in N
  key_decoder decoder;
  start(decoder);
  std::vector<int> keys;
  for (size_t i = 0; i < size; ++i) {
    if (random.next() % split_odds == 0) {
      pause_between_reads(decoder, random, i);
    }
    keep(keys, key_decoder_feed(decoder, data[i]), i);
  }
  finish(decoder, keys, size);
  return keys;
}

// Reads with pauses of any length: keys may differ from one read (a lone Esc becomes a
// key), but each full wait completes one key and leaves the decoder waiting for nothing.
void slow_reads(const uint8_t* data, size_t size) {
  plan_random random{seed_of(data, size, split_plans)};
  key_decoder decoder;
  start(decoder);
  std::vector<int> keys;
  for (size_t i = 0; i < size; ++i) {
    if (random.next() % 3 == 0) {
      finish(decoder, keys, i);
    }
    keep(keys, key_decoder_feed(decoder, data[i]), i);
  }
  finish(decoder, keys, size);
}

void check_one_set(const uint8_t* data, size_t size) {
  const std::vector<int> whole = keys_of_one_read(data, size);
  for (int plan = 0; plan < split_plans; ++plan) {
    const std::vector<int> split = keys_of_split_reads(data, size, plan);
    if (split != whole) {
      std::fprintf(stderr, "plan %d: %zu keys from split reads, %zu from one read\n", plan,
                   split.size(), whole.size());
      for (size_t i = 0; i < whole.size() || i < split.size(); ++i) {
        std::fprintf(stderr, "  %zu: one read %d, split %d\n", i,
                     i < whole.size() ? whole[i] : key_none,
                     i < split.size() ? split[i] : key_none);
      }
      std::abort();
    }
  }
  slow_reads(data, size);
}

}  // namespace

// libFuzzer calls this by its own name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const uint8_t* data, size_t size) {
  for (const terminal_charset* set : {&utf8_charset(), &latin1_charset()}) {
    charset = set;
    check_one_set(data, size);
  }
  return 0;
}
