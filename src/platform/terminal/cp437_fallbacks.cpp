// The fallback forms of the code page 437 glyphs, one line per glyph.
#include "platform/terminal/cp437_fallbacks.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

struct fallback_entry {
  uint8_t byte;
  char line_drawing;
  char stand_in;
};

constexpr char none = 0;

// Every byte that is not printable ASCII. DEC Special Graphics: ` diamond, a checkerboard,
// f degree, g plus-minus, j k l m corners, n cross, q horizontal, t u v w tees, x vertical,
// y less-or-equal, z greater-or-equal, { pi, } pound, ~ centred dot.
constexpr std::array<fallback_entry, 161> entries = {{
    {0x00, none, ' '},  // blank
    {0x01, none, 'o'},  // ☺ white smiling face
    {0x02, none, 'o'},  // ☻ black smiling face
    {0x03, none, '*'},  // ♥ heart
    {0x04, '`', '*'},   // ♦ diamond
    {0x05, none, '*'},  // ♣ club
    {0x06, none, '*'},  // ♠ spade
    {0x07, none, '*'},  // • bullet
    {0x08, none, '#'},  // ◘ inverse bullet
    {0x09, none, 'o'},  // ○ white circle
    {0x0A, none, '#'},  // ◙ inverse white circle
    {0x0B, none, '?'},  // ♂ male sign
    {0x0C, none, '?'},  // ♀ female sign
    {0x0D, none, '?'},  // ♪ eighth note
    {0x0E, none, '?'},  // ♫ beamed eighth notes
    {0x0F, none, '*'},  // ☼ sun
    {0x10, none, '>'},  // ► right-pointing pointer
    {0x11, none, '<'},  // ◄ left-pointing pointer
    {0x12, none, '|'},  // ↕ up down arrow
    {0x13, none, '!'},  // ‼ double exclamation mark
    {0x14, none, 'P'},  // ¶ pilcrow
    {0x15, none, 'S'},  // § section sign
    {0x16, none, '-'},  // ▬ black rectangle
    {0x17, none, '|'},  // ↨ up down arrow with base
    {0x18, none, '^'},  // ↑ upwards arrow
    {0x19, none, 'v'},  // ↓ downwards arrow
    {0x1A, none, '>'},  // → rightwards arrow
    {0x1B, none, '<'},  // ← leftwards arrow
    {0x1C, none, 'L'},  // ∟ right angle
    {0x1D, none, '-'},  // ↔ left right arrow
    {0x1E, none, '^'},  // ▲ up-pointing triangle
    {0x1F, none, 'v'},  // ▼ down-pointing triangle
    {0x7F, none, '^'},  // ⌂ house
    {0x80, none, 'C'},  // Ç
    {0x81, none, 'u'},  // ü
    {0x82, none, 'e'},  // é
    {0x83, none, 'a'},  // â
    {0x84, none, 'a'},  // ä
    {0x85, none, 'a'},  // à
    {0x86, none, 'a'},  // å
    {0x87, none, 'c'},  // ç
    {0x88, none, 'e'},  // ê
    {0x89, none, 'e'},  // ë
    {0x8A, none, 'e'},  // è
    {0x8B, none, 'i'},  // ï
    {0x8C, none, 'i'},  // î
    {0x8D, none, 'i'},  // ì
    {0x8E, none, 'A'},  // Ä
    {0x8F, none, 'A'},  // Å
    {0x90, none, 'E'},  // É
    {0x91, none, 'a'},  // æ
    {0x92, none, 'A'},  // Æ
    {0x93, none, 'o'},  // ô
    {0x94, none, 'o'},  // ö
    {0x95, none, 'o'},  // ò
    {0x96, none, 'u'},  // û
    {0x97, none, 'u'},  // ù
    {0x98, none, 'y'},  // ÿ
    {0x99, none, 'O'},  // Ö
    {0x9A, none, 'U'},  // Ü
    {0x9B, none, 'c'},  // ¢ cent
    {0x9C, '}', 'L'},   // £ pound
    {0x9D, none, 'Y'},  // ¥ yen
    {0x9E, none, 'P'},  // ₧ peseta
    {0x9F, none, 'f'},  // ƒ f with hook
    {0xA0, none, 'a'},  // á
    {0xA1, none, 'i'},  // í
    {0xA2, none, 'o'},  // ó
    {0xA3, none, 'u'},  // ú
    {0xA4, none, 'n'},  // ñ
    {0xA5, none, 'N'},  // Ñ
    {0xA6, none, 'a'},  // ª feminine ordinal
    {0xA7, none, 'o'},  // º masculine ordinal
    {0xA8, none, '?'},  // ¿ inverted question mark
    {0xA9, none, '-'},  // ⌐ reversed not sign
    {0xAA, none, '-'},  // ¬ not sign
    {0xAB, none, '?'},  // ½ one half
    {0xAC, none, '?'},  // ¼ one quarter
    {0xAD, none, '!'},  // ¡ inverted exclamation mark
    {0xAE, none, '<'},  // « left guillemet
    {0xAF, none, '>'},  // » right guillemet
    {0xB0, 'a', '#'},   // ░ light shade
    {0xB1, 'a', '#'},   // ▒ medium shade
    {0xB2, 'a', '#'},   // ▓ dark shade
    {0xB3, 'x', '|'},   // │
    {0xB4, 'u', '+'},   // ┤
    {0xB5, 'u', '+'},   // ╡
    {0xB6, 'u', '+'},   // ╢
    {0xB7, 'k', '+'},   // ╖
    {0xB8, 'k', '+'},   // ╕
    {0xB9, 'u', '+'},   // ╣
    {0xBA, 'x', '|'},   // ║
    {0xBB, 'k', '+'},   // ╗
    {0xBC, 'j', '+'},   // ╝
    {0xBD, 'j', '+'},   // ╜
    {0xBE, 'j', '+'},   // ╛
    {0xBF, 'k', '+'},   // ┐
    {0xC0, 'm', '+'},   // └
    {0xC1, 'v', '+'},   // ┴
    {0xC2, 'w', '+'},   // ┬
    {0xC3, 't', '+'},   // ├
    {0xC4, 'q', '-'},   // ─
    {0xC5, 'n', '+'},   // ┼
    {0xC6, 't', '+'},   // ╞
    {0xC7, 't', '+'},   // ╟
    {0xC8, 'm', '+'},   // ╚
    {0xC9, 'l', '+'},   // ╔
    {0xCA, 'v', '+'},   // ╩
    {0xCB, 'w', '+'},   // ╦
    {0xCC, 't', '+'},   // ╠
    {0xCD, 'q', '='},   // ═
    {0xCE, 'n', '+'},   // ╬
    {0xCF, 'v', '+'},   // ╧
    {0xD0, 'v', '+'},   // ╨
    {0xD1, 'w', '+'},   // ╤
    {0xD2, 'w', '+'},   // ╥
    {0xD3, 'm', '+'},   // ╙
    {0xD4, 'm', '+'},   // ╘
    {0xD5, 'l', '+'},   // ╒
    {0xD6, 'l', '+'},   // ╓
    {0xD7, 'n', '+'},   // ╫
    {0xD8, 'n', '+'},   // ╪
    {0xD9, 'j', '+'},   // ┘
    {0xDA, 'l', '+'},   // ┌
    {0xDB, none, '#'},  // █ full block
    {0xDC, none, '#'},  // ▄ lower half block
    {0xDD, none, '#'},  // ▌ left half block
    {0xDE, none, '#'},  // ▐ right half block
    {0xDF, none, '#'},  // ▀ upper half block
    {0xE0, none, 'a'},  // α alpha
    {0xE1, none, 's'},  // ß sharp s
    {0xE2, none, 'G'},  // Γ Gamma
    {0xE3, '{', 'p'},   // π pi
    {0xE4, none, 'S'},  // Σ Sigma
    {0xE5, none, 's'},  // σ sigma
    {0xE6, none, 'u'},  // µ micro
    {0xE7, none, 't'},  // τ tau
    {0xE8, none, 'F'},  // Φ Phi
    {0xE9, none, 'O'},  // Θ Theta
    {0xEA, none, 'O'},  // Ω Omega
    {0xEB, none, 'd'},  // δ delta
    {0xEC, none, '8'},  // ∞ infinity
    {0xED, none, 'f'},  // φ phi
    {0xEE, none, 'e'},  // ε epsilon
    {0xEF, none, 'n'},  // ∩ intersection
    {0xF0, none, '='},  // ≡ identical to
    {0xF1, 'g', '+'},   // ± plus-minus
    {0xF2, 'z', '>'},   // ≥ greater-than or equal to
    {0xF3, 'y', '<'},   // ≤ less-than or equal to
    {0xF4, none, '|'},  // ⌠ top half integral
    {0xF5, none, '|'},  // ⌡ bottom half integral
    {0xF6, none, '/'},  // ÷ division sign
    {0xF7, none, '~'},  // ≈ almost equal to
    {0xF8, 'f', 'o'},   // ° degree
    {0xF9, '~', '.'},   // ∙ bullet operator
    {0xFA, '~', '.'},   // · middle dot
    {0xFB, none, 'v'},  // √ square root
    {0xFC, none, 'n'},  // ⁿ superscript n
    {0xFD, none, '2'},  // ² superscript two
    {0xFE, none, '#'},  // ■ black square
    {0xFF, none, ' '},  // no-break space: blank
}};

constexpr bool is_printable_ascii(size_t byte) {
  return byte >= 0x20 && byte < 0x7F;
}

constexpr std::array<glyph_fallback, 256> fallbacks = [] {
  std::array<glyph_fallback, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte) {
    if (is_printable_ascii(byte)) {
      table[byte] = {none, static_cast<char>(byte)};
    }
  }
  for (const fallback_entry& entry : entries) {
    table[entry.byte] = {entry.line_drawing, entry.stand_in};
  }
  return table;
}();

// Each byte outside printable ASCII has exactly one line above, in byte order.
constexpr bool entries_cover_every_other_byte() {
  size_t next = 0;
  for (size_t byte = 0; byte < 256; ++byte) {
    if (is_printable_ascii(byte)) {
      continue;
    }
    if (next >= entries.size() || entries[next].byte != byte) {
      return false;
    }
    ++next;
  }
  return next == entries.size();
}
static_assert(entries_cover_every_other_byte());

// A stand-in is printable ASCII, so that no fallback can drive the terminal.
constexpr bool stand_ins_printable() {
  return std::all_of(fallbacks.begin(), fallbacks.end(), [](const glyph_fallback& fallback) {
    return is_printable_ascii(static_cast<uint8_t>(fallback.stand_in)) &&
           (fallback.line_drawing == none ||
            (fallback.line_drawing >= 0x5F && fallback.line_drawing <= 0x7E));
  });
}
static_assert(stand_ins_printable());

}  // namespace

glyph_fallback cp437_fallback(uint8_t byte) {
  return fallbacks[byte];
}
