// How a conversion reads its text and writes its listing, beside the described format.
// Everything off and the dialect qbasic is the described listing exactly; the command
// line sets these once, before the dialogue or the conversion starts, and nothing
// changes them afterwards.
#pragma once

#include <cstdint>

enum class listing_dialect : uint8_t {
  qbasic,   // unnumbered lines, VIEW PRINT 1 TO 25, a pause every 22 statements
  gwbasic,  // numbered lines for the line-numbered BASICs
};

struct conversion_options {
  bool lf_ends_line = false;  // --lf: LF alone ends a line too
  bool utf8_text = false;     // --utf8: the text is UTF-8, written in code page 437
  bool print_quotes = false;  // --quotes: a " in a line is printed through CHR$(34)
  int wrap_width = 0;         // --wrap[=N]: 0 is off, else 20 to 80
  listing_dialect dialect = listing_dialect::qbasic;
};

// The options of this run, program-wide like the line tables.
extern conversion_options options;
