// The program forms: text lines for the PC BASICs, stored lines for BBC BASIC.
#include "converter/program_forms.h"

#include <array>
#include <string_view>

#include "converter/bbc_basic_lines.h"
#include "converter/conversion_options.h"
#include "converter/sinclair_basic_lines.h"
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
void no_start(std::string_view /*listing*/) {}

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

// The program of the tape in hand, kept until its length is known for the header.
std::array<char, spectrum_program_most> tape_program{};
size_t tape_program_length = 0;
bounded_text<tape_name_length> tape_name;
int32_t tape_autostart = -1;

void tape_start(std::string_view listing) {
  tape_program_length = 0;
  tape_autostart = -1;
  const size_t slash = listing.find_last_of('/');
  if (slash != std::string_view::npos) {
    listing.remove_prefix(slash + 1);
  }
  const size_t dot = listing.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) {
    listing = std::string_view(listing.data(), dot);
  }
  clear_text(tape_name);
  for (const char c : listing) {
    append_byte(tape_name, c >= 0x20 && c < 0x7F ? static_cast<uint8_t>(c) : '?');
  }
}

bool tape_line(int32_t number, const uint8_t* bytes, size_t count) {
  sinclair_line stored;
  if (!tokenize_sinclair_line(number, {reinterpret_cast<const char*>(bytes), count}, stored) ||
      tape_program_length + stored.length > tape_program.size()) {
    return false;
  }
  for (size_t i = 0; i < stored.length; ++i) {
    tape_program[tape_program_length++] = stored.bytes[i];
  }
  if (tape_autostart < 0) {
    tape_autostart = number;
  }
  return true;
}

void put_tape_bytes(std::string_view bytes) {
  write_text_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void tape_finish() {
  const std::string_view program(tape_program.data(), tape_program_length);
  const auto length = static_cast<uint16_t>(tape_program_length);
  const tape_header_block header =
      tape_program_header(text_view(tape_name), length, static_cast<uint16_t>(tape_autostart));
  put_tape_bytes(header.view());
  constexpr uint8_t data_flag = 0xFF;
  const auto block_length = static_cast<uint16_t>(length + 2);
  const std::array<char, 3> lead = {static_cast<char>(block_length & 0xFF),
                                    static_cast<char>(block_length >> 8),
                                    static_cast<char>(data_flag)};
  put_tape_bytes({lead.data(), lead.size()});
  put_tape_bytes(program);
  const char check = static_cast<char>(tape_check_byte(data_flag, program));
  put_tape_bytes({&check, 1});
}

}  // namespace

const program_form text_program = {no_start, text_line, nothing};
const program_form bbc_program = {no_start, bbc_line_of, bbc_end};
const program_form spectrum_tape = {tape_start, tape_line, tape_finish};
