// The code page 437 table against the system's own converter, and its inverse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/cp437.h"

namespace {

std::string utf8_of(uint8_t byte) {
  const utf8_glyph& glyph = cp437_utf8(byte);
  return {glyph.bytes.data(), glyph.length};
}

// Runs `iconv -f CP437 -t UTF-8` on the given bytes; empty when iconv cannot be run.
std::string iconv_cp437(const std::string& bytes) {
  char path[] = "/tmp/cp437_test_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    return {};
  }
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  std::string out;
  if (written) {
    const std::string command = std::string("iconv -f CP437 -t UTF-8 < ") + path + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char chunk[512];
      size_t n = 0;
      while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        out.append(chunk, n);
      }
      if (pclose(pipe) != 0) {
        out.clear();
      }
    }
  }
  unlink(path);
  return out;
}

// 32-254 but 127: the glyphs that iconv gives (127 is a picture of its own here).
TEST(cp437_table, matches_iconv_for_32_to_254) {
  std::string bytes;
  for (int b = 32; b <= 254; ++b) {
    if (b != 127) {
      bytes.push_back(static_cast<char>(b));
    }
  }
  const std::string converted = iconv_cp437(bytes);
  if (converted.empty()) {
    GTEST_SKIP() << "iconv with CP437 is not available";
  }
  size_t at = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    const std::string ours = utf8_of(byte);
    EXPECT_EQ(converted.substr(at, ours.size()), ours) << "byte " << int{byte};
    at += ours.size();
  }
  EXPECT_EQ(at, converted.size());
}

TEST(cp437_table, control_codes_show_their_pictures) {
  EXPECT_EQ(cp437_to_unicode(1), U'\u263A');    // white smiling face
  EXPECT_EQ(cp437_to_unicode(7), U'\u2022');    // bullet, not a bell
  EXPECT_EQ(cp437_to_unicode(27), U'\u2190');   // leftwards arrow, not ESC
  EXPECT_EQ(cp437_to_unicode(31), U'\u25BC');   // black down-pointing triangle
  EXPECT_EQ(cp437_to_unicode(127), U'\u2302');  // house
}

// No byte may reach the terminal as a C0 or C1 control or DEL.
TEST(cp437_table, no_glyph_is_a_control_character) {
  for (int b = 0; b <= 255; ++b) {
    const char32_t c = cp437_to_unicode(static_cast<uint8_t>(b));
    EXPECT_GE(c, U' ') << b;
    EXPECT_FALSE(c >= 0x7F && c <= 0x9F) << b;
  }
}

TEST(cp437_table, zero_space_and_255_are_blank) {
  EXPECT_EQ(utf8_of(0), " ");
  EXPECT_EQ(utf8_of(' '), " ");
  EXPECT_EQ(utf8_of(255), "\xc2\xa0");  // a no-break space, which a file name may hold
  for (int b = 0; b <= 255; ++b) {
    EXPECT_EQ(cp437_is_blank(static_cast<uint8_t>(b)), b == 0 || b == 32 || b == 255) << b;
  }
}

TEST(cp437_utf8, encodes_one_two_and_three_byte_forms) {
  EXPECT_EQ(utf8_of('A'), "A");
  EXPECT_EQ(utf8_of(0x82), "\xc3\xa9");      // é
  EXPECT_EQ(utf8_of(0xC9), "\xe2\x95\x94");  // ╔
  EXPECT_EQ(utf8_of(0x01), "\xe2\x98\xba");  // ☺
}

TEST(cp437_from_unicode, gives_back_every_byte_but_zero) {
  for (int b = 1; b <= 255; ++b) {
    EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(cp437_from_unicode(U' '), ' ');
}

TEST(cp437_from_unicode, has_no_byte_for_other_characters) {
  for (const char32_t c : {U'\u0000', U'\u0001', U'\u007F', U'\u0080', U'\u20AC', U'\uFFFF',
                           U'\U0001F600', char32_t{0x110000}}) {
    EXPECT_EQ(cp437_from_unicode(c), cp437_none) << static_cast<uint32_t>(c);
  }
}

}  // namespace
