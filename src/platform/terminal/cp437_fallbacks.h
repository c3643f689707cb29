// How a code page 437 glyph is shown on a terminal that cannot show it as itself: its
// character in DEC Special Graphics (the VT100's line-drawing set, designated with
// ESC ( 0), when that set holds it, and its ASCII stand-in in any case.
//
// DEC Special Graphics has single lines only: a double or mixed line is shown as the
// single line of the same shape. Accented letters stand in as their base letter, other
// glyphs as an ASCII character that looks or reads like them, '?' where none does.
#pragma once

#include <cstdint>

struct glyph_fallback {
  char line_drawing;  // the glyph's character in DEC Special Graphics, or 0 when it has none
  char stand_in;      // a printable ASCII character, or a space for a blank
};

// The fallback forms of the glyph of `byte`; an ASCII byte (32-126) is itself.
glyph_fallback cp437_fallback(uint8_t byte);
