// The row of this run's machine, and the checks that every row holds its largest listing.
#include "converter/machine_table.h"

#include <algorithm>

#include "converter/line_tables.h"

namespace {

constexpr int32_t digits_of(int32_t number) {
  int32_t digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

// Lines of a listing of `statements` statements at most: header, statements, a pause
// block at most before every line after the first page, and trailer (a hand-over has as
// many lines).
constexpr int32_t most_listing_lines(const machine& row, int32_t statements) {
  const int32_t pauses = statements > 0 ? (statements - 1) / row.first_page_rows : 0;
  return 2 + statements + 4 * pauses + 4;
}

constexpr bool holds_its_largest_listing(const machine& row) {
  if (row.first_number == 0) {
    return statement_width <= row.longest_line;
  }
  const int32_t last =
      row.first_number + (most_listing_lines(row, max_statements) - 1) * row.number_step;
  return last <= row.highest_number && digits_of(row.highest_number) + 1 <= line_number_room &&
         line_number_room + statement_width <= row.longest_line;
}

constexpr bool holds_its_pages(const machine& row) {
  return holds_its_largest_listing(row) && row.first_page_rows <= row.page_rows + 1 &&
         row.page_rows >= 1;
}

constexpr bool every_row_holds_its_largest_listing() {
  return std::ranges::all_of(machines, holds_its_pages);
}

static_assert(every_row_holds_its_largest_listing());

}  // namespace

const machine& target_machine() {
  return machines[static_cast<size_t>(conversion.dialect)];
}

bool writes_plain_listing() {
  return target_machine().plain_without_options && !reading_options_given();
}
