// The three kinds of character set, built from the code page's glyph table.
#include "platform/terminal/terminal_charset.h"

#include <cstddef>

#include "platform/base/cp437.h"
#include "platform/terminal/cp437_fallbacks.h"

namespace {

charset_glyph one_byte(char c, bool line_drawing) {
  charset_glyph glyph;
  glyph.bytes[0] = c;
  glyph.length = 1;
  glyph.line_drawing = line_drawing;
  return glyph;
}

// The byte of an 8-bit set that stands for `c`, or 0 when the set has none.
char byte_for(const upper_half_characters& upper_half, char32_t c) {
  if (c >= 0x20 && c < 0x7F) {
    return static_cast<char>(c);
  }
  for (size_t i = 0; i < upper_half.size(); ++i) {
    if (upper_half[i] == c && c != 0) {
      return static_cast<char>(charset_upper_half + i);
    }
  }
  return 0;
}

// A glyph on an 8-bit terminal: the set's own byte, else DEC line drawing, else a stand-in.
charset_glyph eight_bit_glyph(const upper_half_characters& upper_half, uint8_t byte) {
  if (cp437_is_blank(byte)) {
    return one_byte(' ', false);
  }
  const char own = byte_for(upper_half, cp437_to_unicode(byte));
  if (own != 0) {
    return one_byte(own, false);
  }
  const glyph_fallback fallback = cp437_fallback(byte);
  if (fallback.line_drawing != 0) {
    return one_byte(fallback.line_drawing, true);
  }
  return one_byte(fallback.stand_in, false);
}

// The code a typed byte of the upper half stands for: control pictures are not typed.
int16_t key_for(char32_t c) {
  const int code = c == 0 ? cp437_none : cp437_from_unicode(c);
  if (code < 0x20) {  // no glyph of the code page (cp437_none), or a control's picture
    return charset_no_key;
  }
  return static_cast<int16_t>(code);
}

void fill_utf8_charset(terminal_charset& set) {
  set.kind = charset_kind::utf8;
  for (size_t byte = 0; byte < set.glyphs.size(); ++byte) {
    const auto code = static_cast<uint8_t>(byte);
    const utf8_glyph& glyph = cp437_utf8(cp437_is_blank(code) ? uint8_t{' '} : code);
    charset_glyph& out = set.glyphs[byte];
    out.length = glyph.length;
    for (size_t i = 0; i < glyph.length; ++i) {
      out.bytes[i] = glyph.bytes[i];
    }
  }
  set.high_byte_keys.fill(charset_no_key);
}

terminal_charset built_utf8_charset() {
  terminal_charset set;
  fill_utf8_charset(set);
  return set;
}

// The 8-bit fixed set, built on its first use (the program has one thread).
struct built_charset {
  terminal_charset set;
  bool built = false;
};

built_charset ascii_set;

}  // namespace

const terminal_charset utf8_terminal_charset = built_utf8_charset();

const terminal_charset& utf8_charset() {
  return utf8_terminal_charset;
}

const terminal_charset& ascii_charset() {
  if (!ascii_set.built) {
    make_eight_bit_charset(upper_half_characters{}, ascii_set.set);
    ascii_set.set.kind = charset_kind::ascii;
    ascii_set.built = true;
  }
  return ascii_set.set;
}

void make_eight_bit_charset(const upper_half_characters& upper_half, terminal_charset& out) {
  out.kind = charset_kind::eight_bit;
  for (size_t byte = 0; byte < out.glyphs.size(); ++byte) {
    out.glyphs[byte] = eight_bit_glyph(upper_half, static_cast<uint8_t>(byte));
  }
  out.high_byte_keys.fill(charset_no_key);
  for (size_t i = 0; i < upper_half.size(); ++i) {
    out.high_byte_keys[charset_upper_half - 0x80 + i] = key_for(upper_half[i]);
  }
}
