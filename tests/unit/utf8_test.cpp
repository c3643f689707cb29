// UTF-8 as the code page, the key decoder and the directory search use it.
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes_of(char32_t c) {
  const utf8_glyph glyph = utf8_encode(c);
  return {glyph.bytes.data(), glyph.length};
}

TEST(utf8, encodes_each_length_at_its_edges) {
  EXPECT_EQ(bytes_of(U'\u007F'), "\x7F");
  EXPECT_EQ(bytes_of(U'\u0080'), "\xC2\x80");
  EXPECT_EQ(bytes_of(U'\u07FF'), "\xDF\xBF");
  EXPECT_EQ(bytes_of(U'\u0800'), "\xE0\xA0\x80");
  EXPECT_EQ(bytes_of(U'\uFFFF'), "\xEF\xBF\xBF");
  EXPECT_EQ(bytes_of(U'\U00010000'), "\xF0\x90\x80\x80");
  EXPECT_EQ(bytes_of(U'\U0010FFFF'), "\xF4\x8F\xBF\xBF");
}

// Decoding what was encoded gives the character back, for every length.
TEST(utf8, decodes_what_it_encodes) {
  for (const char32_t c : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) {
    const utf8_glyph glyph = utf8_encode(c);
    const auto lead = static_cast<uint8_t>(glyph.bytes[0]);
    ASSERT_EQ(utf8_announced_length(lead), glyph.length);
    char32_t decoded = glyph.length == 1 ? lead : utf8_lead_bits(lead, glyph.length);
    for (int i = 1; i < glyph.length; ++i) {
      const auto byte = static_cast<uint8_t>(glyph.bytes[static_cast<size_t>(i)]);
      ASSERT_TRUE(utf8_is_continuation(byte));
      decoded = utf8_add_continuation(decoded, byte);
    }
    EXPECT_EQ(decoded, c);
    EXPECT_TRUE(utf8_is_character(decoded, glyph.length));
  }
}

TEST(utf8, refuses_overlong_forms_surrogates_and_bad_leads) {
  EXPECT_FALSE(utf8_is_character(0x2F, 2));      // C0 AF: an overlong '/'
  EXPECT_FALSE(utf8_is_character(0x7FF, 3));     // E0 9F BF
  EXPECT_FALSE(utf8_is_character(0xFFFF, 4));    // F0 8F BF BF
  EXPECT_FALSE(utf8_is_character(0xD800, 3));    // a surrogate
  EXPECT_FALSE(utf8_is_character(0x110000, 4));  // past the last code point
  EXPECT_FALSE(utf8_starts_sequence(0xC1));
  EXPECT_FALSE(utf8_starts_sequence(0xF5));
  EXPECT_FALSE(utf8_starts_sequence(0x80));
  EXPECT_TRUE(utf8_starts_sequence(0xC2));
  EXPECT_TRUE(utf8_starts_sequence(0xF4));
  EXPECT_EQ(utf8_announced_length(0x80), 1);  // a continuation byte alone counts as one
}

}  // namespace
