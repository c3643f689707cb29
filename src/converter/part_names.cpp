// Part names in 8.3 form beside the listing.
#include "converter/part_names.h"

#include <string_view>

#include "converter/machine_table.h"
#include "platform/base/bounded_text.h"

namespace {

constexpr int extension_width = 3;
constexpr std::string_view empty_stem = "PART";
constexpr std::string_view default_extension = "BAS";
// Besides letters and digits, the characters a DOS file name may hold.
constexpr std::string_view dos_name_marks = "_-!#$%&'()@^{}~";

bool is_separator(uint8_t byte) {
#ifdef _WIN32
  return byte == '/' || byte == '\\' || byte == ':';
#else
  return byte == '/';
#endif
}

// Where the file name starts: after the folder.
int file_name_start(const path_text& name) {
  int start = 0;
  for (int i = 0; i < name.length; ++i) {
    if (is_separator(name.bytes[i])) {
      start = i + 1;
    }
  }
  return start;
}

uint8_t dos_character(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') {
    return static_cast<uint8_t>(byte - 'a' + 'A');
  }
  const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                    dos_name_marks.find(static_cast<char>(byte)) != std::string_view::npos;
  return kept ? byte : 0;
}

// Appends the DOS characters of `name`[from, to), at most `most` of them.
void append_dos(dos_name& into, const path_text& name, int from, int to, int most) {
  int taken = 0;
  for (int i = from; i < to && taken < most; ++i) {
    const uint8_t c = dos_character(name.bytes[i]);
    if (c != 0) {
      append_byte(into, c);
      ++taken;
    }
  }
}

}  // namespace

dos_name dos_name_of_part(const path_text& listing, int part) {
  const int start = file_name_start(listing);
  int first_dot = listing.length;
  int last_dot = -1;
  for (int i = start; i < listing.length; ++i) {
    if (listing.bytes[i] == '.') {
      first_dot = first_dot == listing.length ? i : first_dot;
      last_dot = i;
    }
  }
  const machine& row = target_machine();
  dos_name name;
  append_dos(name, listing, start, first_dot, row.part_stem_width);
  if (name.length == 0) {
    append_chars(name, empty_stem);
  }
  append_byte(name, static_cast<uint8_t>('0' + part / 10 % 10));
  append_byte(name, static_cast<uint8_t>('0' + part % 10));
  if (!row.part_extension) {
    return name;
  }
  append_byte(name, '.');
  const uint8_t stem_end = name.length;
  if (last_dot >= 0) {
    append_dos(name, listing, last_dot + 1, listing.length, extension_width);
  }
  if (name.length == stem_end) {
    append_chars(name, default_extension);
  }
  return name;
}

path_text name_of_part(const path_text& listing, int part) {
  if (part == 1) {
    return listing;
  }
  path_text name;
  append_bytes(name, listing.bytes.data(), static_cast<size_t>(file_name_start(listing)));
  const dos_name dos = dos_name_of_part(listing, part);
  append_bytes(name, dos.bytes.data(), dos.length);
  return name;
}

bool part_name_is_the_listing(const path_text& listing, int part) {
  const int start = file_name_start(listing);
  const dos_name dos = dos_name_of_part(listing, part);
  if (listing.length - start != dos.length) {
    return false;
  }
  for (int i = 0; i < dos.length; ++i) {
    if (upper_case(listing.bytes[start + i]) != dos.bytes[i]) {
      return false;
    }
  }
  return true;
}
