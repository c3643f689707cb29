// The converter's tables: the source lines and the PRINT statements, numbered from 1.
// Entries above `line_count` hold whatever an earlier conversion left.
#pragma once

#include <array>
#include <cstdint>

#include "converter/conversion_options.h"
#include "platform/base/bounded_text.h"

constexpr int max_lines = 300;

using statement_text = bounded_text<statement_width>;

// Index 0 is unused so that line i lives at [i], as the listing counts them. Without
// options statement i is the one of source line i; with --wrap and --quotes a line may
// give several statements, and `line_count` counts the statements.
extern std::array<line_text, max_lines + 1> source_lines;
extern std::array<statement_text, max_statements + 1> basic_lines;
extern int16_t line_count;
extern int16_t source_line_count;
