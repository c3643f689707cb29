// Reads the source text into the line tables and builds each line's PRINT statement.
#pragma once

#include "platform/base/bounded_text.h"

// Ends the program with the run-time error report when a file operation fails, or with
// error 201 when the source holds more lines than the tables.
void read_source_file(const name_text& source_name);

// The PRINT statement of one source line, cut to `line_width` characters.
void build_statement(const line_text& source, line_text& statement);
