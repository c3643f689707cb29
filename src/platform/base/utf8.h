// UTF-8: the one place the program encodes characters and takes them apart again (the
// code page's glyphs, the terminal's keys, the names in a folder).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One character's UTF-8 bytes.
struct utf8_glyph {
  std::array<char, 4> bytes;
  uint8_t length;  // 1-4
};

constexpr utf8_glyph utf8_encode(char32_t c) {
  utf8_glyph out{{}, 0};
  if (c < 0x80) {
    out.bytes[0] = static_cast<char>(c);
    out.length = 1;
  } else if (c < 0x800) {
    out.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    out.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    out.length = 2;
  } else if (c < 0x10000) {
    out.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    out.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    out.length = 3;
  } else {
    out.bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    out.bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out.bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out.bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    out.length = 4;
  }
  return out;
}

// The length that a byte's high bits announce: 1 for ASCII and for a continuation byte
// met alone, else 2, 3 or 4 (every byte from 0xF0 up announces 4).
constexpr int utf8_announced_length(uint8_t lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  return lead >= 0xC0 ? 2 : 1;
}

// Whether a byte can begin a well-formed character of two or more bytes (C2-F4: C0 and
// C1 only begin overlong forms, F5 and up only code points past U+10FFFF).
constexpr bool utf8_starts_sequence(uint8_t lead) {
  return lead >= 0xC2 && lead <= 0xF4;
}

constexpr bool utf8_is_continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The bits of the code point that a lead byte of a `length`-byte character holds.
constexpr char32_t utf8_lead_bits(uint8_t lead, int length) {
  return lead & (0x7F >> length);
}

// The code point so far, with one continuation byte's six bits added.
constexpr char32_t utf8_add_continuation(char32_t code_point, uint8_t byte) {
  return (code_point << 6) | (byte & 0x3F);
}

// Whether a code point decoded from `length` bytes is a character: not an overlong
// form, not a surrogate, not past U+10FFFF.
constexpr bool utf8_is_character(char32_t code_point, int length) {
  constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
  return length >= 1 && length <= 4 && code_point >= smallest[static_cast<size_t>(length)] &&
         code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}
