// Runs of ASCII from a lower bound up, found eight bytes at a time: a text is mostly
// printable ASCII, and the few other bytes are the ones the converter looks at one by one.
#pragma once

#include <cstdint>
#include <cstring>

// The high bit of every byte of the word that is below `low` or from 0x80 up, and maybe of
// bytes above such a byte (a borrow runs on): with none of them, no byte borrows in the
// subtraction and no high bit is set. `low` is at most 0x80.
constexpr uint64_t bits_outside_ascii_from(uint64_t word, uint8_t low) {
  constexpr uint64_t ones = 0x0101010101010101U;
  constexpr uint64_t high_bits = 0x8080808080808080U;
  return ((word - low * ones) | word) & high_bits;
}

inline uint64_t bits_outside_ascii_from_at(const uint8_t* bytes, uint8_t low) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return bits_outside_ascii_from(word, low);
}

// How many of the first `count` bytes are from `low` to 0x7F before any other byte.
// Thirty-two bytes at a time are passed over while none of their words may hold another
// byte, then eight; from there on byte by byte.
inline int ascii_run_from(const uint8_t* bytes, int count, uint8_t low) {
  int i = 0;
  while (i + 32 <= count && (bits_outside_ascii_from_at(bytes + i, low) |
                             bits_outside_ascii_from_at(bytes + i + 8, low) |
                             bits_outside_ascii_from_at(bytes + i + 16, low) |
                             bits_outside_ascii_from_at(bytes + i + 24, low)) == 0) {
    i += 32;
  }
  while (i + 8 <= count && bits_outside_ascii_from_at(bytes + i, low) == 0) {
    i += 8;
  }
  while (i < count && bytes[i] >= low && bytes[i] < 0x80) {
    ++i;
  }
  return i;
}
