// The runs of ASCII found eight bytes at a time: the run ends at the first byte outside
// it wherever that byte sits in a word, whatever the bytes around it are.
#include "platform/base/ascii_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int run_of(const std::string& text, uint8_t low) {
  return ascii_run_from(reinterpret_cast<const uint8_t*>(text.data()),
                        static_cast<int>(text.size()), low);
}

// The answer byte by byte, as a reader that looks at each byte would give it.
int slow_run_of(const std::string& text, uint8_t low) {
  int i = 0;
  while (i < static_cast<int>(text.size()) && static_cast<uint8_t>(text[i]) >= low &&
         static_cast<uint8_t>(text[i]) < 0x80) {
    ++i;
  }
  return i;
}

// Each byte that ends a run, at every place of a 40-byte text (five words), between
// bytes that are just inside the run's bounds, and with bytes after it that the word
// test would have to tell from it.
TEST(ascii_runs, end_at_the_first_byte_outside_at_every_place) {
  struct bound_case {
    uint8_t low;
    std::vector<uint8_t> outside;
  };
  const std::vector<bound_case> cases = {
      {0x20, {0x00, 0x09, 0x1F, 0x80, 0xC3, 0xFF}},
      {0x0E, {0x00, 0x0A, 0x0D, 0x80, 0xFF}},
  };
  for (const bound_case& c : cases) {
    const std::string inside = {static_cast<char>(c.low), '\x7F', 'a', '~'};
    for (const uint8_t stop : c.outside) {
      for (int place = 0; place <= 40; ++place) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
          text += inside[static_cast<size_t>(i) % inside.size()];
        }
        if (place < 40) {
          text[static_cast<size_t>(place)] = static_cast<char>(stop);
          if (place + 1 < 40) {
            text[static_cast<size_t>(place) + 1] = '\x01';
          }
        }
        EXPECT_EQ(run_of(text, c.low), place) << "low " << int{c.low} << ", byte " << int{stop};
      }
    }
  }
}

// Texts shorter than a word and the empty text are looked at byte by byte.
TEST(ascii_runs, short_texts_match_the_byte_by_byte_answer) {
  for (const std::string text : {"", "a", "abc\x1f", "\x80", "seven!!", "eight!!!", "x\x7f\x7f"}) {
    EXPECT_EQ(run_of(text, 0x20), slow_run_of(text, 0x20)) << text;
  }
}

}  // namespace
