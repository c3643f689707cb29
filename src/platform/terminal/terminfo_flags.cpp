// terminfo's compiled entries: a header of six little-endian 16-bit numbers (the magic,
// the size of the names, the count of booleans, of numbers and of strings, and the size
// of the string table), then the names, then one byte for each boolean.
#include "platform/terminal/terminfo_flags.h"

#include <cstddef>

namespace {

constexpr unsigned legacy_magic = 0432;
constexpr unsigned wide_numbers_magic = 01036;
constexpr size_t header_size = 12;

unsigned header_number(std::string_view entry, size_t which) {
  const auto low = static_cast<unsigned char>(entry[2 * which]);
  const auto high = static_cast<unsigned char>(entry[2 * which + 1]);
  return low | (high << 8U);
}

}  // namespace

terminfo_flag terminfo_boolean(std::string_view entry, int index) {
  if (entry.size() < header_size || index < 0) {
    return terminfo_flag::not_an_entry;
  }
  const unsigned magic = header_number(entry, 0);
  if (magic != legacy_magic && magic != wide_numbers_magic) {
    return terminfo_flag::not_an_entry;
  }
  const size_t names_size = header_number(entry, 1);
  const size_t booleans = header_number(entry, 2);
  if (static_cast<size_t>(index) >= booleans) {
    return terminfo_flag::absent;
  }
  const size_t at = header_size + names_size + static_cast<size_t>(index);
  if (at >= entry.size()) {
    return terminfo_flag::not_an_entry;  // cut short
  }
  return entry[at] == 1 ? terminfo_flag::set : terminfo_flag::absent;
}

bool erases_in_sgr_background(std::string_view term, std::string_view entry) {
  switch (terminfo_boolean(entry, terminfo_back_color_erase)) {
    case terminfo_flag::set:
      return true;
    case terminfo_flag::absent:
      return false;
    case terminfo_flag::not_an_entry:
      break;
  }
  return !term.starts_with("screen") || term.ends_with("-bce");
}
