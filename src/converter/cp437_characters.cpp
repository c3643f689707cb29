// UTF-8 characters as code page 437 bytes, with the nearest ASCII where the code page has
// no glyph.
#include "converter/cp437_characters.h"

#include <array>
#include <string_view>

#include "platform/base/cp437.h"

namespace {

// The Latin letters U+00C0 to U+017F as their base letters; '*' sends the look-up on to
// `spelled_out`.
constexpr std::string_view latin_bases =
    "AAAAAAACEEEEIIII"   // U+00C0
    "DNOOOOOxOUUUUY*s"   // U+00D0
    "aaaaaaaceeeeiiii"   // U+00E0
    "dnooooo/ouuuuy*y"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100
    "DdEeEeEeEeEeGgGg"   // U+0110
    "GgGgHhHhIiIiIiIi"   // U+0120
    "Ii**JjKkkLlLlLlL"   // U+0130
    "lLlNnNnNnnNnOoOo"   // U+0140
    "Oo**RrRrRrSsSsSs"   // U+0150
    "SsTtTtTtUuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170
constexpr char32_t latin_first = 0xC0;

struct spelled_character {
  char32_t code_point;
  std::string_view ascii;
};

// Characters whose nearest ASCII is a mark of its own or several letters; sorted.
constexpr std::array<spelled_character, 47> spelled_out = {{
    {0x00A9, "(c)"}, {0x00AD, ""},   {0x00AE, "(R)"}, {0x00B4, "'"},  {0x00B8, ","},
    {0x00DE, "Th"},  {0x00FE, "th"}, {0x0132, "IJ"},  {0x0133, "ij"}, {0x0152, "OE"},
    {0x0153, "oe"},  {0x02C6, "^"},  {0x02DC, "~"},   {0x2002, " "},  {0x2003, " "},
    {0x2009, " "},   {0x200A, " "},  {0x200B, ""},    {0x200C, ""},   {0x200D, ""},
    {0x2010, "-"},   {0x2011, "-"},  {0x2012, "-"},   {0x2013, "-"},  {0x2014, "-"},
    {0x2015, "-"},   {0x2018, "'"},  {0x2019, "'"},   {0x201A, "'"},  {0x201B, "'"},
    {0x201C, "\""},  {0x201D, "\""}, {0x201E, "\""},  {0x201F, "\""}, {0x2022, "*"},
    {0x2026, "..."}, {0x202F, " "},  {0x2032, "'"},   {0x2033, "\""}, {0x2039, "<"},
    {0x203A, ">"},   {0x2060, ""},   {0x20AC, "EUR"}, {0x2122, "TM"}, {0x2212, "-"},
    {0x2260, "!="},  {0xFEFF, ""},
}};

constexpr bool sorted_by_code_point() {
  for (size_t i = 1; i < spelled_out.size(); ++i) {
    if (spelled_out[i - 1].code_point >= spelled_out[i].code_point) {
      return false;
    }
  }
  return true;
}
static_assert(sorted_by_code_point(), "spelled_out is searched in code point order");
static_assert(latin_bases.size() == 0x180 - latin_first, "one base letter for U+00C0-U+017F");

written_character of_ascii(std::string_view ascii) {
  written_character out;
  append_chars(out, ascii);
  return out;
}

}  // namespace

written_character cp437_of_character(char32_t code_point) {
  const int byte = cp437_from_unicode(code_point);
  if (code_point >= 0x80 && byte >= 0x80) {
    written_character out;
    append_byte(out, static_cast<uint8_t>(byte));
    return out;
  }
  return ascii_of_character(code_point);
}

written_character ascii_of_character(char32_t code_point) {
  if (code_point < 0x80) {
    written_character out;
    append_byte(out, static_cast<uint8_t>(code_point));
    return out;
  }
  for (const spelled_character& entry : spelled_out) {
    if (entry.code_point == code_point) {
      return of_ascii(entry.ascii);
    }
  }
  if (code_point >= latin_first && code_point < latin_first + latin_bases.size() &&
      latin_bases[code_point - latin_first] != '*') {
    return of_ascii(latin_bases.substr(code_point - latin_first, 1));
  }
  return of_ascii("?");
}

written_character byte_as_it_is(uint8_t byte) {
  written_character out;
  append_byte(out, byte);
  return out;
}
