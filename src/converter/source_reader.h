// Reads the source text into the line tables and builds each line's PRINT statements.
#pragma once

#include "converter/line_tables.h"
#include "platform/base/bounded_text.h"

// Ends the program with the run-time error report when a file operation fails, or with
// error 201 when the source holds more lines, or gives more statements, than the tables.
void read_source_file(const path_text& source_name);
void read_source_file(const name_text& source_name);

// What the last source read found that the plain listing loses or garbles, for the
// command line's hints; each is set only when no option deals with it.
struct text_findings {
  bool lf_alone = false;         // an LF that does not follow a CR (--lf)
  bool utf8_characters = false;  // a well-formed UTF-8 character of two or more bytes (--utf8)
  bool quotes = false;           // a double-quote character in a kept line (--quotes)
  bool cut_lines = false;        // a line longer than `line_width` characters (--wrap)
};
extern text_findings findings;
