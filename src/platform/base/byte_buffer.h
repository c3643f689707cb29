// A bounded byte buffer: at most `capacity` bytes and their count, nothing allocated.
// A byte that does not fit is not stored, and the buffer says so: `put` answers false and
// `overflowed` stays set until the buffer is cleared, so a caller never sends a cut-off
// sequence believing it whole.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

template <size_t capacity>
struct byte_buffer {
  std::array<char, capacity> bytes{};
  size_t length = 0;
  bool overflowed = false;  // some byte did not fit since the last clear

  std::string_view view() const { return {bytes.data(), length}; }
};

template <size_t capacity>
void clear_buffer(byte_buffer<capacity>& buffer) {
  buffer.length = 0;
  buffer.overflowed = false;
}

// Appends one byte; false (and `overflowed` set) when the buffer is full.
template <size_t capacity>
bool put(byte_buffer<capacity>& buffer, char c) {
  if (buffer.length == capacity) {
    buffer.overflowed = true;
    return false;
  }
  buffer.bytes[buffer.length++] = c;
  return true;
}

// Appends bytes until one does not fit; false when any was left out.
template <size_t capacity>
bool put(byte_buffer<capacity>& buffer, std::string_view chars) {
  for (const char c : chars) {
    if (!put(buffer, c)) {
      return false;
    }
  }
  return true;
}

// Appends a number in decimal, without leading zeros.
template <size_t capacity>
bool put_number(byte_buffer<capacity>& buffer, int n) {
  if (n >= 10 && !put_number(buffer, n / 10)) {
    return false;
  }
  return put(buffer, static_cast<char>('0' + n % 10));
}
