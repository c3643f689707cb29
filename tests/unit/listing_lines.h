// The lines of a listing and of a source, as the listing tests build and take them apart.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// The lines of a listing, each without its CR LF; bytes after the last CR LF fail the test.
inline std::vector<std::string> split_lines(const std::string& listing) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = listing.find("\r\n"); end != std::string::npos;
       end = listing.find("\r\n", start)) {
    lines.push_back(listing.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, listing.size()) << "bytes after the last CR LF";
  return lines;
}

// A source of `count` lines "s1", "s2", ..., each ended by CR LF.
inline std::string lines_called_s(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += 's';  // piece by piece: GCC 12 -O3 warns of a false overlap in "s" + string&&
    text += std::to_string(i);
    text += "\r\n";
  }
  return text;
}
