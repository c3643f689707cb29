// Where the pages and the parts of a listing end: the one place that cuts them, from the
// rows that each line of the screen takes on the target machine and the bytes that each
// statement takes of its memory.
#pragma once

#include <array>
#include <cstdint>

#include "converter/conversion_options.h"

// Sets `pause_before` on the statements of `basic_lines`[1..`line_count`]: a pause block
// comes before the first statement of a line that would not fit the page in hand. The
// first page holds the machine's `first_page_rows` rows, every later one `page_rows`; a
// line that takes more rows than a page fills a page of its own. A plain listing
// counts one row a line, as its pages are counted in lines.
void cut_pages();

// The parts, cut from the pages: each part takes as many whole pages as fit one program
// (the machine's memory budget, 300 lines of the text, 5000 statements), with its header
// and, but for the last, the hand-over to the next part, whose name has
// `hand_over_name_length` characters. A part starts with the clear, so the first
// statement of each has no pause block. Without --parts a text always gives one part,
// which may be too big (`listing_fits`).
void cut_parts(int hand_over_name_length);

struct listing_parts {
  int count = 1;
  // first[k] is the first statement of part k (from 1), first[count + 1] is one past the
  // last statement.
  std::array<int16_t, max_parts + 2> first{};
  bool too_many = false;      // more than `max_parts`
  bool page_too_big = false;  // a single page takes more than the budget
  int32_t single_bytes = 0;   // what the whole text takes as one program
};
extern listing_parts parts;

// Whether the text, as one program, fits the machine's memory budget.
bool listing_fits();
