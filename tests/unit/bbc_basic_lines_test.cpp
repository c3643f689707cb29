// BBC BASIC lines in their stored form, byte for byte, and the MODE 7 characters.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "converter/bbc_basic_lines.h"
#include "converter/teletext_characters.h"

namespace {

std::string stored(int number, std::string_view text) {
  bbc_line line;
  if (!tokenize_bbc_line(number, text, line)) {
    return "refused";
  }
  return std::string(line.view());
}

struct stored_case {
  int number;
  std::string_view text;
  std::string_view bytes;  // without the leading CR, number and length
};

TEST(bbc_basic_line, keywords_become_tokens_and_strings_stay_as_they_are) {
  const stored_case cases[] = {
      {110, "NEXT", "\xED"},
      {10, "MODE 7", "\xEB 7"},
      {20, "CLS", "\xDB"},
      {30, "PRINT \"PRINT CLS GET\"", "\xF1 \"PRINT CLS GET\""},
      {40, "PRINT \"say \"\"hi\"\"\"", "\xF1 \"say \"\"hi\"\"\""},
      {50, "PRINT \"press any key to continue...\";:K%=GET:CLS",
       "\xF1 \"press any key to continue...\";:K%=\xA5:\xDB"},
      {60, "A$=GET$", "A$=\xBE"},
      {70, "END", "\xE0"},
      {80, "CHAIN \"NEXT\"", "\xD7 \"NEXT\""},
      {90, "PRINT CHR$(34)", "\xF1 \xBD(34)"},
      // A variable whose name begins like a keyword is not cut into one.
      {100, "PRINTER=1",
       "\xF1"
       "ER=1"},
      {110, "KEND%=1", "KEND%=1"},
      // After REM nothing is tokenized.
      {120, "REM PRINT CLS", "\xF4 PRINT CLS"},
      // 8-bit bytes inside a string are kept.
      {130, "PRINT \"\x80\xFF\"", "\xF1 \"\x80\xFF\""},
  };
  for (const stored_case& c : cases) {
    std::string expected = "\r";
    expected += static_cast<char>(c.number >> 8);
    expected += static_cast<char>(c.number & 0xFF);
    expected += static_cast<char>(4 + c.bytes.size());
    expected += c.bytes;
    EXPECT_EQ(stored(c.number, c.text), expected) << c.text;
  }
}

TEST(bbc_basic_line, keeps_within_its_length_byte_and_the_line_numbers) {
  EXPECT_EQ(stored(32767, "CLS").size(), 5U);
  EXPECT_EQ(stored(32768, "CLS"), "refused");
  EXPECT_EQ(stored(-1, "CLS"), "refused");
  // 4 bytes and 251 of text is the longest line: PRINT, a blank and a string of 247.
  const std::string longest = "PRINT \"" + std::string(247, 'x') + "\"";
  EXPECT_EQ(stored(10, longest).size(), 255U);
  EXPECT_EQ(stored(10, "PRINT \"" + std::string(248, 'x') + "\""), "refused");
  EXPECT_EQ(static_cast<uint8_t>(stored(10, longest)[3]), 255U);
}

TEST(bbc_basic_line, keyword_matches_take_the_longest_word) {
  EXPECT_EQ(bbc_keyword_at("GET$").token, 0xBE);
  EXPECT_EQ(bbc_keyword_at("GET").token, 0xA5);
  EXPECT_EQ(bbc_keyword_at("ENDPROC").token, 0xE1);
  EXPECT_EQ(bbc_keyword_at("END").token, 0xE0);
  EXPECT_EQ(bbc_keyword_at("TAB(").length, 4);
  EXPECT_EQ(bbc_keyword_at("XYZ").length, 0);
}

std::string teletext(char32_t c) {
  const written_character w = teletext_of_character(c);
  return {reinterpret_cast<const char*>(w.bytes.data()), w.length};
}

TEST(teletext_characters, each_character_as_mode_7_shows_it) {
  struct shown {
    char32_t character;
    std::string_view written;
  };
  const shown cases[] = {
      {'A', "A"},  {'#', "#"},     {'$', "$"},      {'@', "@"},    {'^', "^"},    {'_', "_"},
      {'|', "|"},  {'[', "("},     {']', ")"},      {'{', "("},    {'}', ")"},    {'\\', "/"},
      {'~', "-"},  {'`', "'"},     {0xA3, "`"},     {0xBD, "\\"},  {0xBC, "{"},   {0xBE, "}"},
      {0xF7, "~"}, {0x2190, "["},  {0x2192, "]"},   {0x2191, "^"}, {0x2016, "|"}, {0x2014, "_"},
      {0xE9, "e"}, {0x201C, "\""}, {0x2026, "..."}, {0x4E2D, "?"}, {0x07, " "},   {0x0C, " "},
      {0x7F, " "},
  };
  for (const shown& c : cases) {
    EXPECT_EQ(teletext(c.character), c.written) << static_cast<uint32_t>(c.character);
  }
}

TEST(teletext_characters, code_page_437_bytes_through_their_glyphs) {
  const auto of = [](uint8_t byte) {
    const written_character w = teletext_of_cp437(byte);
    return std::string(reinterpret_cast<const char*>(w.bytes.data()), w.length);
  };
  EXPECT_EQ(of(0x9C), "`");   // £
  EXPECT_EQ(of(0xAB), "\\");  // ½
  EXPECT_EQ(of(0x82), "e");   // é
  EXPECT_EQ(of('['), "(");
  EXPECT_EQ(of(0x0D), " ");
  // No byte of the text becomes a teletext control code or a token.
  for (int b = 0; b < 256; ++b) {
    for (const char c : of(static_cast<uint8_t>(b))) {
      const auto u = static_cast<uint8_t>(c);
      EXPECT_TRUE(u >= 0x20 && u < 0x7F) << b;
    }
  }
}

}  // namespace
