// What the POSIX file services and the directory search share: a typed name as the
// system wants it, and errno turned into the program's error numbers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/bounded_text.h"

enum class os_operation : uint8_t { open, create, read, write, close };

// A typed name as the operating system wants it: CP437 codes 127-255 as their glyphs in
// UTF-8 (127 is the house, U+2302), and a terminating NUL. The longest typed name (255
// bytes of 3 UTF-8 bytes each) fits, and so does the longest name of the command line,
// whose bytes go to the system as they are.
constexpr int os_path_width = name_width * 3 > path_width ? name_width * 3 : path_width;
struct os_path {
  std::array<char, os_path_width + 1> chars{};
};

os_path path_of_name(const path_text& name);
os_path path_of_name(const name_text& name);

// The error number for a failed call's errno. `path` is the name the call was given,
// used to tell "file not found" (2) from "path not found" (3).
int error_number(int errno_value, os_operation operation, const char* path);
