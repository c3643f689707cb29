// The characters of a UTF-8 text (--utf8) as the code page 437 bytes a listing holds.
#pragma once

#include <cstdint>

#include "platform/base/bounded_text.h"

// What one character is written as: its code page 437 byte; else its nearest ASCII (ã as
// a, curly quotes and dashes as their plain forms, the ellipsis as three full stops);
// else "?". Characters that show nothing (zero-width ones, the byte-order mark, the soft
// hyphen) are written as nothing. ASCII, control codes included, stays as it is; a glyph
// that the code page keeps at a control code (the bullet at 7) is not written there,
// since BASIC would act on the code instead of showing it.
using written_character = bounded_text<3>;
written_character cp437_of_character(char32_t code_point);

// The nearest ASCII of a character, as above for the characters that code page 437 has
// no glyph for; "?" when there is none. ASCII stays as it is.
written_character ascii_of_character(char32_t code_point);

// A byte of the text as it is: the PC BASICs show code page 437.
written_character byte_as_it_is(uint8_t byte);
