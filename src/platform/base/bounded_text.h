// Bounded byte strings: a length and at most `capacity` bytes, no terminator.
// Storing more than fits keeps the first `capacity` bytes; nothing is ever allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

constexpr int name_width = 255;   // bytes of a typed file name that fit
constexpr int path_width = 4095;  // bytes of a file's name as the system takes it

template <int capacity>
struct bounded_text {
  std::conditional_t<(capacity > 255), uint16_t, uint8_t> length = 0;
  std::array<uint8_t, capacity> bytes{};
};

using name_text = bounded_text<name_width>;
// The file's name that the file services are given: a typed name, or a name of the
// command line, which may be as long as a path the system takes.
using path_text = bounded_text<path_width>;

template <int capacity>
void clear_text(bounded_text<capacity>& text) {
  text.length = 0;
}

// Appends one byte when there is room; a full text stays as it is.
template <int capacity>
void append_byte(bounded_text<capacity>& text, uint8_t byte) {
  if (text.length < capacity) {
    text.bytes[text.length] = byte;
    ++text.length;
  }
}

// Appends as many of the bytes as there is room for, in one copy.
template <int capacity>
void append_bytes(bounded_text<capacity>& text, const uint8_t* bytes, size_t count) {
  const auto room = static_cast<size_t>(capacity - text.length);
  const size_t taken = count < room ? count : room;
  if (taken > 0) {
    std::memcpy(text.bytes.data() + text.length, bytes, taken);
    text.length = static_cast<decltype(text.length)>(text.length + taken);
  }
}

template <int capacity>
void append_chars(bounded_text<capacity>& text, std::string_view chars) {
  for (char c : chars) {
    append_byte(text, static_cast<uint8_t>(c));
  }
}

// Copies another bounded text, keeping as much of it as fits.
template <int capacity, int other>
void copy_text(bounded_text<capacity>& into, const bounded_text<other>& from) {
  clear_text(into);
  append_bytes(into, from.bytes.data(), from.length);
}

template <int capacity>
std::string_view text_view(const bounded_text<capacity>& text) {
  return {reinterpret_cast<const char*>(text.bytes.data()), text.length};
}

// a to z become A to Z; every other byte comes back unchanged.
constexpr uint8_t upper_case(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
