// The characters of a text as the BBC Micro's teletext mode (MODE 7) shows them.
//
// MODE 7 shows the SAA5050's English set, and the MOS swaps three codes on the way to
// the screen so that # and _ keep their places: a program that prints
//   # shows #,  _ shows a long dash (the SAA5050 has no low line),  ` (0x60) shows £,
//   [ shows ←,  \ shows ½,  ] shows →,  ^ shows ↑,
//   { shows ¼,  | shows ‖,  } shows ¾,  ~ shows ÷,
// and the other printable ASCII codes as themselves. So a text's £ ½ ¼ ¾ ÷ ← → ↑ ‖ and
// its long dashes are written as those codes, and the text's own [ ] { } \ ~ ` (which
// teletext cannot show) as their nearest: ( ) ( ) / - '. ^ stays (↑), _ stays (a dash
// in the middle of the cell) and | stays (‖): each shows a mark of the same shape.
// Every other character is written as its nearest ASCII, or "?". A control code (below
// 32, and 127) is written as a blank: the VDU drivers would act on it, take the bytes
// after it as its arguments or delete the character before it.
#pragma once

#include <cstdint>

#include "converter/cp437_characters.h"

written_character teletext_of_character(char32_t code_point);

// A byte of a text read as code page 437 (without --utf8), as above.
written_character teletext_of_cp437(uint8_t byte);
