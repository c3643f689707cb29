// The listing writer: the fixed lines of the BASIC program around the statements.
#include "converter/listing_writer.h"

#include <array>
#include <string_view>

#include "check_places.h"
#include "converter/line_tables.h"
#include "platform/files/text_file.h"

namespace {

constexpr std::array<std::string_view, 2> listing_header = {"VIEW PRINT 1 TO 25", "CLS"};

// The page prompt has no closing double-quote character; BASIC closes it at the line end.
constexpr std::array<std::string_view, 4> pause_block = {
    "PRINT", "PRINT \"press any key to continue...", "Z$ = INPUT$(1)", "PRINT"};

constexpr std::array<std::string_view, 4> listing_trailer = {
    "PRINT", "PRINT \"press any key to end...\"", "Z$ = INPUT$(1)", "END"};

void write_line(std::string_view line) {
  write_text_bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  write_line_end();
}

template <size_t count>
void write_fixed_lines(const std::array<std::string_view, count>& lines, check_site site) {
  for (std::string_view line : lines) {
    write_line(line);
    io_check(site);
  }
}

}  // namespace

void write_listing(const name_text& listing_name) {
  assign_text_file(listing_name);
  rewrite_text_file();
  io_check(check_site::writer_create);
  write_fixed_lines(listing_header, check_site::writer_header);
  int16_t next_pause = page_step;
  const int16_t last = line_count;
  for (int16_t i = 1; i <= last; ++i) {
    if (i == next_pause) {
      write_fixed_lines(pause_block, check_site::writer_pause);
      next_pause = static_cast<int16_t>(next_pause + page_step);
    }
    write_text_bytes(basic_lines[i].bytes.data(), basic_lines[i].length);
    write_line_end();
    io_check(check_site::writer_statement);
  }
  write_fixed_lines(listing_trailer, check_site::writer_trailer);
  close_text_file();
  io_check(check_site::writer_close);
}
