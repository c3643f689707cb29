// The listing writer: the fixed lines of the BASIC program around the statements.
#include "converter/listing_writer.h"

#include <array>
#include <string_view>

#include "converter/line_tables.h"
#include "places/check_places.h"
#include "platform/files/text_file.h"

namespace {

// A fixed line of the listing and the check that follows it: every line its own place.
struct fixed_line {
  std::string_view text;
  check_site site;
};

constexpr std::array<fixed_line, 2> listing_header = {{
    {"VIEW PRINT 1 TO 25", check_site::writer_header_1},
    {"CLS", check_site::writer_header_2},
}};

// The page prompt has no closing double-quote character; BASIC closes it at the line end.
constexpr std::array<fixed_line, 4> pause_block = {{
    {"PRINT", check_site::writer_pause_1},
    {"PRINT \"press any key to continue...", check_site::writer_pause_2},
    {"Z$ = INPUT$(1)", check_site::writer_pause_3},
    {"PRINT", check_site::writer_pause_4},
}};

constexpr std::array<fixed_line, 4> listing_trailer = {{
    {"PRINT", check_site::writer_trailer_1},
    {"PRINT \"press any key to end...\"", check_site::writer_trailer_2},
    {"Z$ = INPUT$(1)", check_site::writer_trailer_3},
    {"END", check_site::writer_trailer_4},
}};

void write_line(std::string_view line) {
  write_text_bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  write_line_end();
}

template <size_t count>
void write_fixed_lines(const std::array<fixed_line, count>& lines) {
  for (const fixed_line& line : lines) {
    write_line(line.text);
    io_check(line.site);
  }
}

}  // namespace

void write_listing(const name_text& listing_name) {
  assign_text_file(listing_name);
  rewrite_text_file();
  io_check(check_site::writer_create);
  write_fixed_lines(listing_header);
  int16_t next_pause = page_step;
  const int16_t last = line_count;
  for (int16_t i = 1; i <= last; ++i) {
    if (i == next_pause) {
      write_fixed_lines(pause_block);
      next_pause = static_cast<int16_t>(next_pause + page_step);
    }
    write_text_bytes(basic_lines[i].bytes.data(), basic_lines[i].length);
    write_line_end();
    io_check(check_site::writer_statement);
  }
  write_fixed_lines(listing_trailer);
  close_text_file();
  io_check(check_site::writer_close);
}
