// Every I/O check in the program, with the place the run-time error report names for it.
// One (site, place) entry per check site, in the order of `check_site`. The segment tells
// the unit (0000 dialogue, 01A4 frame, 0227 reader, 02B9 writer); the offset, the site
// within it. The compiler checks the table: entry i names site i, no place is 0000:0000,
// no two places are equal, and none is the division fault's place of the run time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/runtime.h"

enum class check_site : uint8_t {
  // The dialogue.
  title_clear,
  title_colour,
  title_line_1,
  title_line_2,
  title_line_3,
  title_line_4,
  prompt_colour,
  prompt_blank,
  source_prompt,
  source_input,
  listing_prompt,
  listing_input,
  not_found_message,
  continue_message,
  question,
  // The frame.
  frame_top_left,
  frame_top_line,
  frame_top_right,
  frame_bottom_left,
  frame_bottom_line,
  frame_bottom_right,
  frame_left_side,
  frame_right_side,
  // The reader.
  reader_open,
  reader_end_test,
  reader_line,
  reader_too_many_lines,
  reader_close,
  // The writer.
  writer_create,
  writer_header_1,
  writer_header_2,
  writer_pause_1,
  writer_pause_2,
  writer_pause_3,
  writer_pause_4,
  writer_statement,
  writer_trailer_1,
  writer_trailer_2,
  writer_trailer_3,
  writer_trailer_4,
  writer_close,
  // The larger texts' and machines' checks: the statement table, the memory, the parts.
  reader_too_many_statements,
  writer_too_big,
  writer_hand_over,
  writer_part_name,
  count
};

struct check_place {
  check_site site;
  code_place place;
};

constexpr size_t check_site_count = static_cast<size_t>(check_site::count);
using check_place_table = std::array<check_place, check_site_count>;

inline constexpr check_place_table check_places = {{
    {check_site::title_clear, {0x0000, 0x0047}},
    {check_site::title_colour, {0x0000, 0x005E}},
    {check_site::title_line_1, {0x0000, 0x0091}},
    {check_site::title_line_2, {0x0000, 0x0098}},
    {check_site::title_line_3, {0x0000, 0x009F}},
    {check_site::title_line_4, {0x0000, 0x00A6}},
    {check_site::prompt_colour, {0x0000, 0x00B3}},
    {check_site::prompt_blank, {0x0000, 0x00E8}},
    {check_site::source_prompt, {0x0000, 0x0112}},
    {check_site::source_input, {0x0000, 0x0126}},
    {check_site::listing_prompt, {0x0000, 0x0150}},
    {check_site::listing_input, {0x0000, 0x0164}},
    {check_site::not_found_message, {0x0000, 0x01C2}},
    {check_site::continue_message, {0x0000, 0x01E1}},
    {check_site::question, {0x0000, 0x0233}},
    {check_site::frame_top_left, {0x01A4, 0x0031}},
    {check_site::frame_top_line, {0x01A4, 0x003E}},
    {check_site::frame_top_right, {0x01A4, 0x004B}},
    {check_site::frame_bottom_left, {0x01A4, 0x0072}},
    {check_site::frame_bottom_line, {0x01A4, 0x007F}},
    {check_site::frame_bottom_right, {0x01A4, 0x008C}},
    {check_site::frame_left_side, {0x01A4, 0x00B5}},
    {check_site::frame_right_side, {0x01A4, 0x00C2}},
    {check_site::reader_open, {0x0227, 0x0028}},
    {check_site::reader_end_test, {0x0227, 0x004B}},
    {check_site::reader_line, {0x0227, 0x0079}},
    {check_site::reader_too_many_lines, {0x0227, 0x0090}},
    {check_site::reader_close, {0x0227, 0x00F4}},
    {check_site::writer_create, {0x02B9, 0x002C}},
    {check_site::writer_header_1, {0x02B9, 0x0051}},
    {check_site::writer_header_2, {0x02B9, 0x005A}},
    {check_site::writer_pause_1, {0x02B9, 0x0095}},
    {check_site::writer_pause_2, {0x02B9, 0x009E}},
    {check_site::writer_pause_3, {0x02B9, 0x00A7}},
    {check_site::writer_pause_4, {0x02B9, 0x00B0}},
    {check_site::writer_statement, {0x02B9, 0x00C8}},
    {check_site::writer_trailer_1, {0x02B9, 0x00F7}},
    {check_site::writer_trailer_2, {0x02B9, 0x0100}},
    {check_site::writer_trailer_3, {0x02B9, 0x0109}},
    {check_site::writer_trailer_4, {0x02B9, 0x0112}},
    {check_site::writer_close, {0x02B9, 0x0131}},
    {check_site::reader_too_many_statements, {0x0227, 0x0098}},
    {check_site::writer_too_big, {0x02B9, 0x0020}},
    {check_site::writer_hand_over, {0x02B9, 0x011B}},
    {check_site::writer_part_name, {0x02B9, 0x0024}},
}};

// ---- The table's rules ----------------------------------------------------------------

constexpr bool same_place(code_place a, code_place b) {
  return a.segment == b.segment && a.offset == b.offset;
}

constexpr bool names_every_site_in_order(const check_place_table& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (static_cast<size_t>(table[i].site) != i) {
      return false;
    }
  }
  return true;
}

constexpr bool has_no_zero_place(const check_place_table& table) {
  return std::ranges::none_of(table, [](const check_place& entry) {
    return same_place(entry.place, {0x0000, 0x0000});
  });
}

// Also against the run time's one place that no check names.
constexpr bool has_no_two_equal_places(const check_place_table& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (same_place(table[i].place, division_by_zero_place)) {
      return false;
    }
    for (size_t j = i + 1; j < table.size(); ++j) {
      if (same_place(table[i].place, table[j].place)) {
        return false;
      }
    }
  }
  return true;
}

// Instantiated for a table, this does not build unless the table keeps every rule.
template <const check_place_table& table>
struct checked_place_table {
  static_assert(names_every_site_in_order(table), "entry i of the place table must name site i");
  static_assert(has_no_zero_place(table), "no check place may be 0000:0000");
  static_assert(has_no_two_equal_places(table), "no two check places may be equal");
  static constexpr bool sound = true;
};

static_assert(checked_place_table<check_places>::sound);

constexpr code_place place_of(check_site site) {
  return check_places[static_cast<size_t>(site)].place;
}

inline void io_check(check_site site) {
  io_check(place_of(site));
}
