// The character sets a terminal can have: what each code page 437 glyph becomes there,
// checked against the system's own converter, and which code each byte typed stands for.
#include <iconv.h>

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/terminal/posix/locale_charset.h"
#include "platform/terminal/terminal_charset.h"

namespace {

// The sets of a few codesets, built through iconv as the program builds them.
const terminal_charset& set_of(std::string_view codeset) {
  static std::array<terminal_charset, 8> storage{};
  static size_t next = 0;
  return codeset_charset(codeset, false, storage[next++ % storage.size()]);
}

std::string bytes_of(const charset_glyph& glyph) {
  return {glyph.bytes.data(), glyph.length};
}

// ---- What each kind of set sends -----------------------------------------------------

// No glyph can drive a terminal: no control byte, and on an 8-bit or 7-bit terminal no
// byte 0x80-0x9F (C1 controls there); ASCII sends 7-bit bytes only.
TEST(terminal_charset, no_glyph_sends_a_control_byte) {
  for (const std::string_view codeset :
       {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "ISO-8859-5", "KOI8-R", "CP1252"}) {
    const terminal_charset& set = set_of(codeset);
    for (int byte = 0; byte < 256; ++byte) {
      const charset_glyph& glyph = set.glyphs[static_cast<size_t>(byte)];
      ASSERT_EQ(glyph.length, 1) << codeset << " " << byte;
      const auto out = static_cast<uint8_t>(glyph.bytes[0]);
      EXPECT_TRUE(out >= 0x20 && out != 0x7F && !(out >= 0x80 && out < 0xA0))
          << codeset << ": byte " << byte << " goes out as " << int{out};
      if (set.kind == charset_kind::ascii) {
        EXPECT_LT(out, 0x80) << codeset << " " << byte;
      }
      if (glyph.line_drawing) {
        EXPECT_TRUE(out >= 0x5F && out <= 0x7E) << codeset << " " << byte;
      }
    }
  }
}

TEST(terminal_charset, utf8_sends_every_glyph_as_itself) {
  const terminal_charset& set = utf8_charset();
  EXPECT_EQ(set.kind, charset_kind::utf8);
  for (int byte = 1; byte < 255; ++byte) {
    if (byte == ' ') {
      continue;
    }
    const utf8_glyph& glyph = cp437_utf8(static_cast<uint8_t>(byte));
    EXPECT_EQ(bytes_of(set.glyphs[static_cast<size_t>(byte)]),
              std::string(glyph.bytes.data(), glyph.length))
        << byte;
    EXPECT_FALSE(set.glyphs[static_cast<size_t>(byte)].line_drawing);
  }
  EXPECT_EQ(bytes_of(set.glyphs[0]), " ");
  EXPECT_EQ(bytes_of(set.glyphs[255]), " ");
}

// An 8-bit set sends each glyph it holds as its own byte: iconv's CP437 -> ISO-8859-1
// says which ones and which byte (the pictures of 1-31 and 127 iconv gives as controls).
TEST(terminal_charset, latin1_sends_the_glyphs_it_holds_as_iconv_gives_them) {
  const terminal_charset& set = set_of("ISO-8859-1");
  ASSERT_EQ(set.kind, charset_kind::eight_bit);
  const iconv_t converter = iconv_open("ISO-8859-1", "CP437");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int held = 0;
  for (int byte = 0x20; byte < 0xFF; ++byte) {
    if (byte == 0x7F) {
      continue;
    }
    char in = static_cast<char>(byte);
    char out = 0;
    char* in_at = &in;
    char* out_at = &out;
    size_t in_left = 1;
    size_t out_left = 1;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const bool converted =
        iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1);
    const charset_glyph& glyph = set.glyphs[static_cast<size_t>(byte)];
    if (converted && byte != 0x20) {
      ++held;
      EXPECT_EQ(static_cast<uint8_t>(glyph.bytes[0]), static_cast<uint8_t>(out)) << byte;
      EXPECT_FALSE(glyph.line_drawing) << byte;
    } else if (byte != 0x20) {
      EXPECT_LT(static_cast<uint8_t>(glyph.bytes[0]), 0x80) << byte << " is not in Latin-1";
    }
  }
  iconv_close(converter);
  EXPECT_GT(held, 95 + 40);  // ASCII and the accented letters, signs and symbols
}

struct glyph_case {
  const char* codeset;
  uint8_t byte;
  std::string_view sent;
  bool line_drawing;
};

void PrintTo(const glyph_case& c, std::ostream* out) {
  *out << c.codeset << " " << int{c.byte};
}

class glyphs_sent : public testing::TestWithParam<glyph_case> {};

TEST_P(glyphs_sent, as_the_set_allows) {
  const glyph_case& c = GetParam();
  const charset_glyph& glyph = set_of(c.codeset).glyphs[c.byte];
  EXPECT_EQ(bytes_of(glyph), c.sent);
  EXPECT_EQ(glyph.line_drawing, c.line_drawing);
}

// ASCII: line drawing in DEC Special Graphics (double lines single), stand-ins for the
// rest. The 8-bit sets: their own bytes first, then DEC, then a stand-in.
const glyph_case glyph_cases[] = {
    {"ANSI_X3.4-1968", 0xC9, "l", true},   // ╔
    {"ANSI_X3.4-1968", 0xBB, "k", true},   // ╗
    {"ANSI_X3.4-1968", 0xC8, "m", true},   // ╚
    {"ANSI_X3.4-1968", 0xBC, "j", true},   // ╝
    {"ANSI_X3.4-1968", 0xCD, "q", true},   // ═
    {"ANSI_X3.4-1968", 0xBA, "x", true},   // ║
    {"ANSI_X3.4-1968", 0xC5, "n", true},   // ┼
    {"ANSI_X3.4-1968", 0xB5, "u", true},   // ╡
    {"ANSI_X3.4-1968", 0xB1, "a", true},   // ▒
    {"ANSI_X3.4-1968", 0xF3, "y", true},   // ≤
    {"ANSI_X3.4-1968", 0x9C, "}", true},   // £
    {"ANSI_X3.4-1968", 'A', "A", false},   // ASCII as itself
    {"ANSI_X3.4-1968", 0x82, "e", false},  // é as its base letter
    {"ANSI_X3.4-1968", 0x8E, "A", false},  // Ä
    {"ANSI_X3.4-1968", 0x1A, ">", false},  // → a stand-in
    {"ANSI_X3.4-1968", 0xDB, "#", false},  // █
    {"ANSI_X3.4-1968", 0x00, " ", false},  // blanks
    {"ANSI_X3.4-1968", 0xFF, " ", false},  //
    {"ISO-8859-1", 0x82, "\xE9", false},   // é
    {"ISO-8859-1", 0x9C, "\xA3", false},   // £ its own byte, not DEC's
    {"ISO-8859-1", 0xAB, "\xBD", false},   // ½
    {"ISO-8859-1", 0x15, "\xA7", false},   // § (the picture of 21)
    {"ISO-8859-1", 0xC9, "l", true},       // ╔ not in Latin-1
    {"ISO-8859-1", 0xF3, "y", true},       // ≤
    {"ISO-8859-1", 0xE0, "a", false},      // α
    {"ISO-8859-15", 0xAB, "?", false},     // ½: 0xBD is œ in Latin-9
    {"ISO-8859-15", 0x82, "\xE9", false},  // é
    {"KOI8-R", 0xCD, "\xA0", false},       // ═ is KOI8-R's own 0xA0
    {"KOI8-R", 0xC9, "\xA5", false},       // ╔ 0xA5
    {"KOI8-R", 0xC4, "q", true},           // ─ is KOI8-R's 0x80, a C1 control: DEC
    {"CP1252", 0x9F, "f", false},          // ƒ is CP1252's 0x83: never sent
};

INSTANTIATE_TEST_SUITE_P(cases, glyphs_sent, testing::ValuesIn(glyph_cases));

// ---- What each byte typed stands for ---------------------------------------------------

TEST(terminal_charset, high_bytes_typed_are_the_sets_characters) {
  const terminal_charset& latin1 = set_of("ISO-8859-1");
  const auto key = [](const terminal_charset& set, int byte) {
    return set.high_byte_keys[static_cast<size_t>(byte - 0x80)];
  };
  EXPECT_EQ(key(latin1, 0xE9), 0x82);            // é
  EXPECT_EQ(key(latin1, 0xC9), 0x90);            // É
  EXPECT_EQ(key(latin1, 0xFF), 0x98);            // ÿ
  EXPECT_EQ(key(latin1, 0xA3), 0x9C);            // £
  EXPECT_EQ(key(latin1, 0xA0), 0xFF);            // no-break space
  EXPECT_EQ(key(latin1, 0xA4), charset_no_key);  // ¤ is not in code page 437
  for (int byte = 0x80; byte < 0xA0; ++byte) {
    EXPECT_EQ(key(latin1, byte), charset_no_key) << byte;  // C1 controls are no keys
  }
  EXPECT_EQ(key(set_of("KOI8-R"), 0xA0), 0xCD);  // ═
  for (int byte = 0x80; byte < 0x100; ++byte) {
    EXPECT_EQ(key(ascii_charset(), byte), charset_no_key) << byte;
  }
}

// ---- The set a codeset and a locale name -----------------------------------------------

TEST(terminal_charset, codeset_names_give_their_kind) {
  terminal_charset storage;
  EXPECT_EQ(codeset_charset("UTF-8", false, storage).kind, charset_kind::utf8);
  EXPECT_EQ(codeset_charset("utf8", false, storage).kind, charset_kind::utf8);
  EXPECT_EQ(codeset_charset("ISO-8859-1", false, storage).kind, charset_kind::eight_bit);
  EXPECT_EQ(codeset_charset("ANSI_X3.4-1968", false, storage).kind, charset_kind::ascii);
  EXPECT_EQ(codeset_charset("US-ASCII", false, storage).kind, charset_kind::ascii);
  EXPECT_EQ(codeset_charset("EUC-JP", true, storage).kind, charset_kind::ascii);
  EXPECT_EQ(codeset_charset("NO-SUCH-CODESET", false, storage).kind, charset_kind::ascii);
  EXPECT_EQ(codeset_charset("", false, storage).kind, charset_kind::ascii);
}

class locale_set : public testing::Test {
 protected:
  void TearDown() override {
    unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, "C");
  }
  charset_kind kind_for(const char* locale) {
    setenv("LC_ALL", locale, 1);
    return locale_charset(storage_).kind;
  }
  terminal_charset storage_;
};

TEST_F(locale_set, the_c_locale_is_ascii_and_c_utf8_is_utf8) {
  EXPECT_EQ(kind_for("C"), charset_kind::ascii);
  EXPECT_EQ(kind_for("POSIX"), charset_kind::ascii);
  EXPECT_EQ(kind_for("C.UTF-8"), charset_kind::utf8);
}

TEST_F(locale_set, an_iso_8859_1_locale_is_latin1) {
  if (std::setlocale(LC_CTYPE, "en_US.ISO-8859-1") == nullptr) {
    GTEST_SKIP() << "the locale en_US.ISO-8859-1 is not installed (scripts/locales.sh makes it)";
  }
  EXPECT_EQ(kind_for("en_US.ISO-8859-1"), charset_kind::eight_bit);
  EXPECT_EQ(storage_.glyphs[0x82].bytes[0], '\xE9');
}

}  // namespace
