// The text's characters in the BBC Micro's MODE 7 set.
#include "converter/teletext_characters.h"

#include <array>

#include "platform/base/cp437.h"

namespace {

struct teletext_glyph {
  char32_t code_point;
  uint8_t code;  // what a program prints for it
};

// The characters that MODE 7 shows at another ASCII code than their own.
constexpr auto own_glyphs = std::to_array<teletext_glyph>({
    {0x00A3, 0x60},  // £
    {0x00BD, 0x5C},  // ½
    {0x00BC, 0x7B},  // ¼
    {0x00BE, 0x7D},  // ¾
    {0x00F7, 0x7E},  // ÷
    {0x2190, 0x5B},  // ←
    {0x2192, 0x5D},  // →
    {0x2191, 0x5E},  // ↑
    {0x2016, 0x7C},  // ‖
    {0x2014, 0x5F},  // — em dash
    {0x2015, 0x5F},  // ― horizontal bar
});

// The ASCII marks that MODE 7 shows as another glyph, and what is written for them.
constexpr auto stand_ins = std::to_array<teletext_glyph>({
    {'[', '('},
    {']', ')'},
    {'{', '('},
    {'}', ')'},
    {'\\', '/'},
    {'~', '-'},
    {'`', '\''},
});

written_character of_code(uint8_t code) {
  written_character out;
  append_byte(out, code);
  return out;
}

uint8_t shown_ascii(uint8_t ascii) {
  if (ascii < 0x20 || ascii == 0x7F) {
    return ' ';
  }
  for (const teletext_glyph& entry : stand_ins) {
    if (entry.code_point == ascii) {
      return entry.code;
    }
  }
  return ascii;
}

}  // namespace

written_character teletext_of_character(char32_t code_point) {
  for (const teletext_glyph& entry : own_glyphs) {
    if (entry.code_point == code_point) {
      return of_code(entry.code);
    }
  }
  written_character out = ascii_of_character(code_point);
  for (int i = 0; i < out.length; ++i) {
    out.bytes[i] = shown_ascii(out.bytes[i]);
  }
  return out;
}

written_character teletext_of_cp437(uint8_t byte) {
  if (byte < 0x80) {
    return teletext_of_character(byte);
  }
  return teletext_of_character(cp437_to_unicode(byte));
}
