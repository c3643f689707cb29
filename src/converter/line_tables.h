// The converter's tables: the source lines and their PRINT statements, numbered from 1.
// Entries above `line_count` hold whatever an earlier conversion left.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/bounded_text.h"

constexpr int max_lines = 300;

// Index 0 is unused so that line i lives at [i], as the listing counts them.
extern std::array<line_text, max_lines + 1> source_lines;
extern std::array<line_text, max_lines + 1> basic_lines;
extern int16_t line_count;
