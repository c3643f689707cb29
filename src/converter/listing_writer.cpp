// The listing writer: the fixed lines of the BASIC program around the statements, in
// the dialect the options name.
#include "converter/listing_writer.h"

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/printed_width.h"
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

// The line-numbered BASICs keep row 25 for themselves: their text window ends at row 24.
constexpr std::array<fixed_line, 2> numbered_header = {{
    {"VIEW PRINT 1 TO 24", check_site::writer_header_1},
    {"CLS", check_site::writer_header_2},
}};

// The described page prompt has no closing double-quote character; BASIC closes it at
// the line end. With a reading option every string is closed, the prompt's too, for the
// BASICs that refuse an open one.
constexpr std::array<fixed_line, 4> pause_block = {{
    {"PRINT", check_site::writer_pause_1},
    {"PRINT \"press any key to continue...", check_site::writer_pause_2},
    {"Z$ = INPUT$(1)", check_site::writer_pause_3},
    {"PRINT", check_site::writer_pause_4},
}};

constexpr std::array<fixed_line, 4> closed_pause_block = {{
    {"PRINT", check_site::writer_pause_1},
    {"PRINT \"press any key to continue...\"", check_site::writer_pause_2},
    {"Z$ = INPUT$(1)", check_site::writer_pause_3},
    {"PRINT", check_site::writer_pause_4},
}};

constexpr std::array<fixed_line, 4> listing_trailer = {{
    {"PRINT", check_site::writer_trailer_1},
    {"PRINT \"press any key to end...\"", check_site::writer_trailer_2},
    {"Z$ = INPUT$(1)", check_site::writer_trailer_3},
    {"END", check_site::writer_trailer_4},
}};

constexpr int screen_columns = 80;
constexpr int line_number_digits = 5;  // 65520, the largest number a listing can need

// Every numbered line, the longest statement after the longest number and its blank,
// fits the interpreter's line; and the largest listing's last number is within range.
using statement_bytes = std::remove_reference_t<decltype(basic_lines[1].bytes)>;
static_assert(line_number_digits + 1 <= line_number_room);
static_assert(line_number_room + std::tuple_size_v<statement_bytes> <= listing_line_width);
static_assert(numbered_listing_lines(max_statements) * line_number_step <= highest_line_number);
static_assert(highest_line_number < 100000, "line numbers have at most five digits");

using numbered_line = bounded_text<listing_line_width>;

int32_t next_line_number = first_line_number;

bool numbered() {
  return options.dialect == listing_dialect::gwbasic;
}

void append_line_number(numbered_line& line, int32_t number) {
  std::array<uint8_t, line_number_digits> digits{};
  int count = 0;
  do {
    digits[count] = static_cast<uint8_t>('0' + number % 10);
    ++count;
    number /= 10;
  } while (number > 0 && count < line_number_digits);
  while (count > 0) {
    --count;
    append_byte(line, digits[count]);
  }
  append_byte(line, ' ');
}

// A byte that stops the loading becomes a blank, as a NUL shows on the screen.
uint8_t loadable_byte(uint8_t byte) {
  return stops_loading(byte) ? static_cast<uint8_t>(' ') : byte;
}

// The described listing keeps every byte of a statement; so does the unnumbered one with
// a reading option, except the four that would break its line.
bool keeps_every_byte() {
  return !numbered() && !reading_options_given();
}

// One line of the listing: the bytes as they are, or (numbered, or with a reading option)
// with every byte loadable and `ending` (a ";", or nothing) after them.
void write_line(const uint8_t* bytes, size_t count, std::string_view ending = {}) {
  if (keeps_every_byte()) {
    write_text_bytes(bytes, count);
    write_line_end();
    return;
  }
  numbered_line line;
  if (numbered()) {
    append_line_number(line, next_line_number);
    next_line_number += line_number_step;
  }
  for (size_t i = 0; i < count; ++i) {
    append_byte(line, loadable_byte(bytes[i]));
  }
  append_chars(line, ending);
  write_text_bytes(line.bytes.data(), line.length);
  write_line_end();
}

template <size_t count>
void write_fixed_lines(const std::array<fixed_line, count>& lines) {
  for (const fixed_line& line : lines) {
    write_line(reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size());
    io_check(line.site);
  }
}

// The characters printed so far on the text line in hand, or `width_unknown`.
int printed_on_line = 0;

// A line of the text that fills its last row to column 80 leaves the cursor of the
// line-numbered BASICs on the next row already, and the line end of PRINT would leave
// that row empty: the page would take a row more than it has. The statement that ends
// such a line ends with ";" instead, in the numbered listing only; the reader's
// statements leave room for it (249 characters with the ";").
std::string_view statement_ending(const statement_text& statement, bool ends_line) {
  const int width = printed_width(statement);
  printed_on_line = (width == width_unknown || printed_on_line == width_unknown)
                        ? width_unknown
                        : printed_on_line + width;
  const bool fills_its_rows =
      printed_on_line > 0 && printed_on_line % screen_columns == 0 && ends_line;
  if (ends_line) {
    printed_on_line = 0;
  }
  return numbered() && fills_its_rows ? ";" : "";
}

// A statement that an option's reader continued: it ends with ";" outside any string,
// and its line of the screen goes on in the next statement. Without options a
// statement may end with ";" only inside a string its cut left open.
bool continues_its_line(const statement_text& statement) {
  return reading_options_given() && statement.length > 0 &&
         statement.bytes[statement.length - 1] == ';';
}

}  // namespace

void write_listing(const name_text& listing_name) {
  assign_text_file(listing_name);
  if (numbered()) {
    set_text_file_block(numbered_listing_block);
  }
  rewrite_text_file();
  io_check(check_site::writer_create);
  next_line_number = first_line_number;
  printed_on_line = 0;
  write_fixed_lines(numbered() ? numbered_header : listing_header);
  const auto step = static_cast<int16_t>(numbered() ? numbered_page_step : page_step);
  int16_t next_pause = page_step;
  int16_t text_line = 1;  // the line of the text that the next statement starts or goes on
  bool starts_line = true;
  const int16_t last = line_count;
  for (int16_t i = 1; i <= last; ++i) {
    if (starts_line && text_line == next_pause) {
      write_fixed_lines(reading_options_given() ? closed_pause_block : pause_block);
      next_pause = static_cast<int16_t>(next_pause + step);
    }
    starts_line = !continues_its_line(basic_lines[i]);
    write_line(basic_lines[i].bytes.data(), basic_lines[i].length,
               statement_ending(basic_lines[i], starts_line));
    io_check(check_site::writer_statement);
    if (starts_line) {
      ++text_line;
    }
  }
  write_fixed_lines(listing_trailer);
  close_text_file();
  io_check(check_site::writer_close);
}
