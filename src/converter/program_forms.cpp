// The program forms: text lines for the PC BASICs, stored lines for BBC BASIC.
#include "converter/program_forms.h"

#include <array>
#include <string_view>

#include "converter/bbc_basic_lines.h"
#include "converter/conversion_options.h"
#include "platform/base/bounded_text.h"
#include "platform/files/text_file.h"

namespace {

constexpr int line_number_digits = 5;

using listing_line = bounded_text<listing_line_width>;

void append_line_number(listing_line& line, int32_t number) {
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

void nothing() {}

bool text_line(int32_t number, const uint8_t* bytes, size_t count) {
  listing_line line;
  if (number != 0) {
    append_line_number(line, number);
  }
  append_bytes(line, bytes, count);
  write_text_bytes(line.bytes.data(), line.length);
  write_line_end();
  return true;
}

bool bbc_line_of(int32_t number, const uint8_t* bytes, size_t count) {
  bbc_line stored;
  if (!tokenize_bbc_line(number, {reinterpret_cast<const char*>(bytes), count}, stored)) {
    return false;
  }
  write_text_bytes(reinterpret_cast<const uint8_t*>(stored.bytes.data()), stored.length);
  return true;
}

void bbc_end() {
  write_text_bytes(reinterpret_cast<const uint8_t*>(bbc_program_end.data()),
                   bbc_program_end.size());
}

}  // namespace

const program_form text_program = {nothing, text_line, nothing};
const program_form bbc_program = {nothing, bbc_line_of, bbc_end};
