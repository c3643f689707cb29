// The characters of a text as the ZX Spectrum shows them.
//
// Its set is ASCII from 32 to 126 but for three codes: 0x5E shows ↑, 0x60 shows £ and
// 0x7F shows ©. So a text's £ and © are written as 0x60 and 0x7F and its ↑ as 0x5E; a
// ` (which the Spectrum cannot show) as ', and ^ stays (↑, a mark of the same shape).
// The block graphics ▀ ▄ █ ▌ ▐ and the quarter blocks are written as the Spectrum's own
// (0x80 to 0x8F). Every other character is written as its nearest ASCII, or "?"; a
// control code (below 32) as a blank: PRINT would act on it (AT, TAB, INK and the rest
// take the bytes after them as their arguments).
#pragma once

#include <cstdint>

#include "converter/cp437_characters.h"

written_character spectrum_of_character(char32_t code_point);

// A byte of a text read as code page 437 (without --utf8), as above.
written_character spectrum_of_cp437(uint8_t byte);
