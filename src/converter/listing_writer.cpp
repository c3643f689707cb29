// The listing writer: the fixed lines of the machine's BASIC program around the
// statements, each line as the machine's row says it is written.
#include "converter/listing_writer.h"

#include <array>
#include <string_view>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/machine_table.h"
#include "converter/page_cutter.h"
#include "converter/part_names.h"
#include "places/check_places.h"
#include "platform/base/ascii_runs.h"
#include "platform/base/error_numbers.h"
#include "platform/files/text_file.h"

namespace {

// The prompts are the program's own, on every machine. The plain listing's page prompt has no
// closing double-quote character; BASIC closes it at the line end. With a reading option
// every string is closed, the prompt's too, for the BASICs that refuse an open one.
constexpr std::string_view open_page_prompt = "PRINT \"press any key to continue...";
constexpr std::string_view page_prompt = "PRINT \"press any key to continue...\"";
constexpr std::string_view end_prompt = "PRINT \"press any key to end...\"";

constexpr int plain_block = 128;

using listing_line = bounded_text<listing_line_width>;

int32_t next_line_number = 0;

uint8_t written_byte(const machine& row, uint8_t byte) {
  const byte_form form = stops_loading(byte) ? row.stopping_bytes
                         : byte >= 0x80      ? row.high_bytes
                                             : byte_form::as_is;
  return form == byte_form::blank ? static_cast<uint8_t>(' ') : byte;
}

// The line's bytes are copied whole and only the ones a row may write otherwise (below
// 0x20 or from 0x80 on) are looked at again: most of a text is plain printable ASCII.
void put_written_bytes(listing_line& line, const uint8_t* bytes, size_t count) {
  const machine& row = target_machine();
  append_bytes(line, bytes, count);
  for (int i = 0;;) {
    i += ascii_run_from(line.bytes.data() + i, line.length - i, 0x20);
    if (i == line.length) {
      return;
    }
    line.bytes[static_cast<size_t>(i)] = written_byte(row, line.bytes[static_cast<size_t>(i)]);
    ++i;
  }
}

// One line of the listing: the bytes as they are in the plain listing; otherwise
// numbered as the machine numbers its lines, each byte in the machine's form, in the
// form the machine keeps its programs in.
void write_line(const uint8_t* bytes, size_t count) {
  if (writes_plain_listing()) {
    write_text_bytes(bytes, count);
    write_line_end();
    return;
  }
  listing_line line;
  put_written_bytes(line, bytes, count);
  const int32_t number = next_line_number;
  if (next_line_number != 0) {
    next_line_number += target_machine().number_step;
  }
  // The rows keep every line within what their forms hold (machine_table.cpp).
  if (!target_machine().form->line(number, line.bytes.data(), line.length)) {
    runtime_error(error_range_check, place_of(check_site::writer_statement));
  }
}

void write_fixed_line(std::string_view text, check_site site) {
  write_line(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  io_check(site);
}

void write_pause_block() {
  const machine& row = target_machine();
  write_fixed_line(row.blank_line, check_site::writer_pause_1);
  write_fixed_line(reading_options_given() || row.strings_closed ? page_prompt : open_page_prompt,
                   check_site::writer_pause_2);
  write_fixed_line(row.key_wait, check_site::writer_pause_3);
  write_fixed_line(row.page_clear ? row.clear : row.blank_line, check_site::writer_pause_4);
}

void write_header() {
  const machine& row = target_machine();
  if (!row.set_up.empty()) {
    write_fixed_line(row.set_up, check_site::writer_header_1);
  }
  write_fixed_line(row.clear, check_site::writer_header_2);
}

void write_trailer() {
  const machine& row = target_machine();
  write_fixed_line(row.blank_line, check_site::writer_trailer_1);
  write_fixed_line(end_prompt, check_site::writer_trailer_2);
  write_fixed_line(row.key_wait, check_site::writer_trailer_3);
  write_line(reinterpret_cast<const uint8_t*>(row.end.data()), row.end.size());
  if (!writes_plain_listing()) {
    row.form->finish();
  }
  io_check(check_site::writer_trailer_4);
}

// The end of a part that hands over: the pause block's first three lines, then the
// statement that runs the next part.
void write_hand_over(const dos_name& next) {
  const machine& row = target_machine();
  write_fixed_line(row.blank_line, check_site::writer_pause_1);
  write_fixed_line(reading_options_given() || row.strings_closed ? page_prompt : open_page_prompt,
                   check_site::writer_pause_2);
  write_fixed_line(row.key_wait, check_site::writer_pause_3);
  listing_line line;
  append_chars(line, row.hand_over);
  if (row.hand_over_names_part) {
    append_bytes(line, next.bytes.data(), next.length);
  }
  append_chars(line, row.hand_over_after);
  write_line(line.bytes.data(), line.length);
  if (!writes_plain_listing()) {
    row.form->finish();
  }
  io_check(check_site::writer_hand_over);
}

// One program: statements `first` to `end` - 1, ended by the trailer or, when `next`
// is given, by the hand-over to it.
void write_program(const path_text& name, int first, int end, const dos_name* next) {
  assign_text_file(name);
  if (!writes_plain_listing()) {
    set_text_file_block(listing_block);
  }
  static_assert(plain_block == text_buffer_size, "the plain listing's blocks");
  create_text_file();
  io_check(check_site::writer_create);
  next_line_number = target_machine().first_number;
  target_machine().form->start(text_view(name));
  write_header();
  for (int i = first; i < end; ++i) {
    if (basic_lines[i].pause_before && i > first) {
      write_pause_block();
    }
    const std::string_view text = statement_view(i);
    write_line(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    io_check(check_site::writer_statement);
  }
  if (next != nullptr) {
    write_hand_over(*next);
  } else {
    write_trailer();
  }
  close_text_file();
  io_check(check_site::writer_close);
}

[[noreturn]] void refuse(check_site site) {
  runtime_error(error_range_check, place_of(site));
}

// A text of several parts: every part is written beside its name and kept aside; only
// when all are complete are they renamed into place together.
void write_parts(const path_text& listing_name) {
  if (listing_name.length == 0 || target_machine().hand_over.empty()) {
    refuse(check_site::writer_part_name);  // standard output holds one program
  }
  for (int part = 2; part <= parts.count; ++part) {
    if (part_name_is_the_listing(listing_name, part)) {
      refuse(check_site::writer_part_name);
    }
  }
  hold_files_whole();
  for (int part = 1; part <= parts.count; ++part) {
    const dos_name next = dos_name_of_part(listing_name, part + 1);
    write_program(name_of_part(listing_name, part), parts.first[part], parts.first[part + 1],
                  part < parts.count ? &next : nullptr);
  }
  commit_held_files();
  io_check(check_site::writer_close);
}

}  // namespace

void write_listing(const name_text& listing_name) {
  path_text whole;
  copy_text(whole, listing_name);
  write_listing(whole);
}

void write_listing(const path_text& listing_name) {
  cut_pages();
  cut_parts(target_machine().hand_over_names_part ? dos_name_of_part(listing_name, 2).length : 0);
  if (parts.too_many || parts.page_too_big || (!conversion.parts && !listing_fits())) {
    refuse(check_site::writer_too_big);
  }
  if (parts.count == 1) {
    write_program(listing_name, 1, line_count + 1, nullptr);
    return;
  }
  write_parts(listing_name);
}
