// How many characters a PRINT statement of the reader prints, read back from its bytes.
#pragma once

#include "converter/line_tables.h"

constexpr int width_unknown = -1;

// The characters that `statement` prints: its string literals (one closed by the line's
// end too) and each CHR$(34), between PRINT and the ";" that join them. A statement of
// any other form (a double quote of the text that ended a literal early without
// --quotes), or a control byte that moves the cursor, gives `width_unknown`. NUL, LF,
// CR and 0x1A count one each: the numbered listing writes them as blanks.
int printed_width(const statement_text& statement);
