// The pages of a listing, cut once from the rows of its lines; its parts, cut once from
// its pages and the memory they take.
#include "converter/page_cutter.h"

#include "converter/line_tables.h"
#include "converter/machine_table.h"

listing_parts parts;

namespace {

// The page prompt's string is open only in a listing without options on a machine
// that takes one.
int32_t pause_cost() {
  const machine& row = target_machine();
  return reading_options_given() || row.strings_closed ? row.memory.pause : row.memory.open_pause;
}

// The hand-over takes the place of the trailer: the pause block's first three lines and
// the statement that runs the next part.
int32_t hand_over_cost(int name_length) {
  const memory_costs& memory = target_machine().memory;
  return pause_cost() - memory.blank_line + memory.hand_over + name_length;
}

// One page: its statements, the bytes they take, the lines of the text they start.
struct page_span {
  int first;
  int end;  // one past its last statement
  int32_t bytes;
  int source_lines;
};

page_span page_at(int first) {
  page_span page{first, first, 0, 0};
  do {
    page.bytes += basic_lines[page.end].cost;
    page.source_lines += basic_lines[page.end].starts_source_line ? 1 : 0;
    ++page.end;
  } while (page.end <= line_count && !basic_lines[page.end].pause_before);
  return page;
}

}  // namespace

void cut_pages() {
  const machine& row = target_machine();
  int rows_on_page = 0;
  int page_rows = row.first_page_rows;
  for (int i = 1; i <= line_count; ++i) {
    basic_statement& statement = basic_lines[i];
    statement.pause_before = false;
    if (i > 1 && basic_lines[i - 1].continues_line) {
      continue;
    }
    if (rows_on_page > 0 && rows_on_page + statement.rows > page_rows) {
      statement.pause_before = true;
      rows_on_page = 0;
      page_rows = row.page_rows;
    }
    rows_on_page += statement.rows;
  }
}

void cut_parts(int hand_over_name_length) {
  const memory_costs& memory = target_machine().memory;
  parts = listing_parts{};
  parts.first[1] = 1;
  int32_t all_bytes = memory.header + memory.trailer;
  int32_t part_bytes = memory.header;  // without its end
  int part_lines = 0;
  int part_statements = 0;
  for (int first = 1; first <= line_count;) {
    const page_span page = page_at(first);
    const bool last_page = page.end > line_count;
    const bool opens_part = part_statements == 0;
    const int32_t pause = opens_part ? 0 : pause_cost();
    const int32_t end = last_page ? memory.trailer : hand_over_cost(hand_over_name_length);
    const bool fits = part_bytes + pause + page.bytes + end <= memory.budget &&
                      part_lines + page.source_lines <= max_lines &&
                      part_statements + (page.end - page.first) <= max_statements;
    if (!fits && !opens_part && conversion.parts) {
      if (parts.count == max_parts) {
        parts.too_many = true;
        break;
      }
      ++parts.count;
      parts.first[parts.count] = static_cast<int16_t>(first);
      basic_lines[first].pause_before = false;
      part_bytes = memory.header;
      part_lines = 0;
      part_statements = 0;
      continue;  // the same page again, as the first of the new part
    }
    if (!fits && opens_part && memory.header + page.bytes + end > memory.budget) {
      parts.page_too_big = true;
    }
    all_bytes += page.bytes + (page.first > 1 ? pause_cost() : 0);
    part_bytes += pause + page.bytes;
    part_lines += page.source_lines;
    part_statements += page.end - page.first;
    first = page.end;
  }
  parts.first[parts.count + 1] = static_cast<int16_t>(line_count + 1);
  parts.single_bytes = all_bytes;
}

bool listing_fits() {
  return parts.single_bytes <= target_machine().memory.budget;
}
