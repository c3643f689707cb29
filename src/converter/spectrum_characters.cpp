// The text's characters in the ZX Spectrum's set.
#include "converter/spectrum_characters.h"

#include <array>

#include "platform/base/cp437.h"

namespace {

struct spectrum_glyph {
  char32_t code_point;
  uint8_t code;
};

// The block graphics are 0x80 and four bits: top right 1, top left 2, bottom right 4,
// bottom left 8.
constexpr auto own_glyphs = std::to_array<spectrum_glyph>({
    {0x00A3, 0x60},  // £
    {0x00A9, 0x7F},  // ©
    {0x2191, 0x5E},  // ↑
    {0x2580, 0x83},  // ▀
    {0x2584, 0x8C},  // ▄
    {0x2588, 0x8F},  // █
    {0x258C, 0x8A},  // ▌
    {0x2590, 0x85},  // ▐
    {0x2596, 0x88},  // ▖
    {0x2597, 0x84},  // ▗
    {0x2598, 0x82},  // ▘
    {0x2599, 0x8E},  // ▙
    {0x259A, 0x86},  // ▚
    {0x259B, 0x8B},  // ▛
    {0x259C, 0x87},  // ▜
    {0x259D, 0x81},  // ▝
    {0x259E, 0x89},  // ▞
    {0x259F, 0x8D},  // ▟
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
  return ascii == '`' ? '\'' : ascii;
}

}  // namespace

written_character spectrum_of_character(char32_t code_point) {
  for (const spectrum_glyph& entry : own_glyphs) {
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

written_character spectrum_of_cp437(uint8_t byte) {
  if (byte < 0x80) {
    return spectrum_of_character(byte);
  }
  return spectrum_of_character(cp437_to_unicode(byte));
}
