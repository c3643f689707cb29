// Code page 437: the glyph each byte shows as a Unicode character, that character in
// UTF-8, and the way back from a Unicode character to its byte.
//
// Every byte has a printable glyph: 1-31 and 127 are the PC's pictures (smiling faces,
// card suits, arrows, the house), never control codes, so no byte painted through this
// table can drive a terminal. 0, 32 and 255 show blank.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/utf8.h"

// The character that byte `byte` shows.
char32_t cp437_to_unicode(uint8_t byte);

// The UTF-8 form of the glyph that byte `byte` shows.
const utf8_glyph& cp437_utf8(uint8_t byte);

constexpr int cp437_none = -1;

// The byte whose glyph is `code_point` (32 for a space, 255 for a no-break space), or
// `cp437_none` when code page 437 has no such glyph. Control characters have none.
int cp437_from_unicode(char32_t code_point);

// Whether a byte shows as a blank cell (0, 32, 255).
constexpr bool cp437_is_blank(uint8_t byte) {
  return byte == 0 || byte == ' ' || byte == 255;
}
