// Every I/O check in the program, with the place the run-time error report names for it.
// One entry per check site; each place is different and none is 0000:0000. The segment
// tells the unit (0000 dialogue, 01A4 frame, 0227 reader, 02B9 writer); the offset, the
// site within it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/runtime/runtime.h"

enum class check_site : uint8_t {
  // The dialogue.
  title_clear,
  title_colour,
  title_line,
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
  frame_top_edge,
  frame_bottom_edge,
  frame_side,
  // The reader.
  reader_open,
  reader_end_test,
  reader_line,
  reader_too_many_lines,
  reader_close,
  // The writer.
  writer_create,
  writer_header,
  writer_pause,
  writer_statement,
  writer_trailer,
  writer_close,
  count
};

constexpr std::array<code_place, static_cast<size_t>(check_site::count)> check_places = {{
    {0x0000, 0x0047},  // title_clear
    {0x0000, 0x005E},  // title_colour
    {0x0000, 0x0091},  // title_line
    {0x0000, 0x00B3},  // prompt_colour
    {0x0000, 0x00E8},  // prompt_blank
    {0x0000, 0x0112},  // source_prompt
    {0x0000, 0x0126},  // source_input
    {0x0000, 0x0150},  // listing_prompt
    {0x0000, 0x0164},  // listing_input
    {0x0000, 0x01C2},  // not_found_message
    {0x0000, 0x01E1},  // continue_message
    {0x0000, 0x0233},  // question
    {0x01A4, 0x0031},  // frame_top_edge
    {0x01A4, 0x0072},  // frame_bottom_edge
    {0x01A4, 0x00B5},  // frame_side
    {0x0227, 0x0028},  // reader_open
    {0x0227, 0x004B},  // reader_end_test
    {0x0227, 0x0079},  // reader_line
    {0x0227, 0x0090},  // reader_too_many_lines
    {0x0227, 0x00F4},  // reader_close
    {0x02B9, 0x002C},  // writer_create
    {0x02B9, 0x0051},  // writer_header
    {0x02B9, 0x0095},  // writer_pause
    {0x02B9, 0x00C8},  // writer_statement
    {0x02B9, 0x00F7},  // writer_trailer
    {0x02B9, 0x0131},  // writer_close
}};

constexpr code_place place_of(check_site site) {
  return check_places[static_cast<size_t>(site)];
}

inline void io_check(check_site site) {
  io_check(place_of(site));
}
