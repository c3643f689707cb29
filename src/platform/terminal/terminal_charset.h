// The character set of a terminal: the bytes that show each code page 437 glyph there,
// and the code page 437 code that each byte it sends stands for.
//
// - UTF-8: every glyph as its UTF-8 bytes.
// - An 8-bit set (ISO-8859-x and the like): a glyph that the set holds as its own byte,
//   a line-drawing glyph in DEC Special Graphics, any other glyph as its ASCII stand-in
//   (cp437_fallbacks.h). Only the set's upper half 0xA0-0xFF is used: bytes 0x80-0x9F are
//   C1 controls to such a terminal and are never sent, and never taken as keys.
// - ASCII: the 8-bit set with nothing in its upper half, so 7-bit only.
// Every byte that goes out for a glyph is printable: no glyph can drive the terminal.
#pragma once

#include <array>
#include <cstdint>

enum class charset_kind : uint8_t {
  utf8,
  eight_bit,
  ascii,
};

// How one glyph goes out.
struct charset_glyph {
  std::array<char, 3> bytes{};
  uint8_t length = 0;         // 1-3
  bool line_drawing = false;  // a DEC Special Graphics character: sent while G0 holds that set
};

constexpr int charset_no_key = -1;
constexpr int charset_upper_half = 0xA0;  // the first byte of an 8-bit set's upper half

struct terminal_charset {
  charset_kind kind = charset_kind::utf8;
  std::array<charset_glyph, 256> glyphs{};  // by code page 437 byte; a blank is a space
  // An 8-bit set's keys: the code of byte 0x80 + i, or `charset_no_key`.
  std::array<int16_t, 128> high_byte_keys{};
};

// The character each byte 0xA0-0xFF of an 8-bit set stands for; 0 where it stands for none.
using upper_half_characters = std::array<char32_t, 256 - charset_upper_half>;

const terminal_charset& utf8_charset();

// The same UTF-8 set, built before main: its address is a constant, so that a screen
// that starts out pointing at it (painted_screen) is set up at compile time and costs
// nothing at start-up. No static initialiser reads it.
extern const terminal_charset utf8_terminal_charset;
const terminal_charset& ascii_charset();

// The 8-bit set whose upper half holds `upper_half`.
void make_eight_bit_charset(const upper_half_characters& upper_half, terminal_charset& out);
