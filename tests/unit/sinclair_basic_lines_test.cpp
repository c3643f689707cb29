// Sinclair BASIC lines in their stored form and the tape's blocks, byte for byte (the
// bytes are zmakebas's for the same lines), and the Spectrum's characters.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "converter/sinclair_basic_lines.h"
#include "converter/spectrum_characters.h"

namespace {

using namespace std::string_literals;

std::string stored(int number, std::string_view text) {
  sinclair_line line;
  if (!tokenize_sinclair_line(number, text, line)) {
    return "refused";
  }
  return std::string(line.view());
}

TEST(sinclair_basic_line, keywords_numbers_and_strings_as_the_spectrum_keeps_them) {
  struct stored_case {
    int number;
    std::string_view text;
    std::string bytes;
  };
  const stored_case cases[] = {
      {10, "CLS", "\x00\x0a\x02\x00\xfb\x0d"s},
      {20, "PRINT \"hello\";CHR$ 34;\"x\"",
       "\x00\x14\x17\x00\xf5\"hello\";\xc2"
       "34\x0e\x00\x00\x22\x00\x00;\"x\"\x0d"s},
      {30, "PAUSE 0",
       "\x00\x1e\x09\x00\xf2"
       "0\x0e\x00\x00\x00\x00\x00\x0d"s},
      {40, "PRINT \" \"", "\x00\x28\x05\x00\xf5\" \"\x0d"s},
      {50, "STOP", "\x00\x32\x02\x00\xe2\x0d"s},
      {60, "LOAD \"\"", "\x00\x3c\x04\x00\xef\"\"\x0d"s},
      {9999, "PRINT \"PRINT CLS 12\"", "\x27\x0f\x10\x00\xf5\"PRINT CLS 12\"\x0d"s},
      {1, "GO TO 65535",
       "\x00\x01\x0d\x00\xec"
       "65535\x0e\x00\x00\xff\xff\x00\x0d"s},
      // A name that begins like a keyword stays a name.
      {2, "LET PRINTER=1", "\x00\x02\x11\x00\xf1PRINTER=1\x0e\x00\x00\x01\x00\x00\x0d"s},
  };
  for (const stored_case& c : cases) {
    EXPECT_EQ(stored(c.number, c.text), c.bytes) << c.text;
  }
}

TEST(sinclair_basic_line, refuses_what_it_cannot_hold) {
  EXPECT_EQ(stored(10000, "CLS"), "refused");
  EXPECT_EQ(stored(-1, "CLS"), "refused");
  EXPECT_EQ(stored(1, "PAUSE 1.5"), "refused");
  EXPECT_EQ(stored(1, "PAUSE 65536"), "refused");
  // 1024 bytes of text and the CR: PRINT and a string of 1021.
  EXPECT_EQ(stored(1, "PRINT \"" + std::string(1021, 'x') + "\"").size(), 4U + 1025U);
  EXPECT_EQ(stored(1, "PRINT \"" + std::string(1022, 'x') + "\""), "refused");
}

TEST(spectrum_tape, header_block_names_the_program_and_its_start_line) {
  // zmakebas -a 10 -n basify of a program of 79 bytes.
  const std::string zmakebas =
      "\x13\x00\x00\x00"
      "basify    "
      "\x4f\x00\x0a\x00\x4f\x00\x0c"s;
  EXPECT_EQ(std::string(tape_program_header("basify", 79, 10).view()), zmakebas);
  EXPECT_EQ(std::string(tape_program_header("a_long_program_name", 1, 1).view()).substr(4, 10),
            "a_long_pro");
  EXPECT_EQ(tape_check_byte(0xFF, "\x01\x02"), 0xFC);
}

std::string shown(char32_t c) {
  const written_character w = spectrum_of_character(c);
  return {reinterpret_cast<const char*>(w.bytes.data()), w.length};
}

TEST(spectrum_characters, each_character_as_the_spectrum_shows_it) {
  struct shown_case {
    char32_t character;
    std::string_view written;
  };
  const shown_case cases[] = {
      {'A', "A"},       {'[', "["},       {'~', "~"},       {'^', "^"},       {'`', "'"},
      {0xA3, "`"},      {0xA9, "\x7f"},   {0x2191, "^"},    {0x2588, "\x8f"}, {0x2580, "\x83"},
      {0x2584, "\x8c"}, {0x258C, "\x8a"}, {0x2590, "\x85"}, {0x259D, "\x81"}, {0xE9, "e"},
      {0x2026, "..."},  {0x4E2D, "?"},    {0x10, " "},      {0x7F, " "},
  };
  for (const shown_case& c : cases) {
    EXPECT_EQ(shown(c.character), c.written) << static_cast<uint32_t>(c.character);
  }
  // No byte of a code page 437 text becomes a control code or a keyword's token.
  for (int b = 0; b < 256; ++b) {
    const written_character w = spectrum_of_cp437(static_cast<uint8_t>(b));
    for (int i = 0; i < w.length; ++i) {
      EXPECT_TRUE(w.bytes[i] >= 0x20 && w.bytes[i] < 0x90) << b;
    }
  }
}

}  // namespace
