// The operating system's file services, each answering with an error number: 0 for
// success, otherwise the DOS-style number that the run-time error report shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bounded_text.h"

constexpr int os_standard_input = 0;
constexpr int os_standard_output = 1;

enum class os_operation : uint8_t { open, create, read, write, close };

// A typed name as the operating system wants it: CP437 bytes 128-255 in UTF-8, and a
// terminating NUL. The longest name (255 bytes of 3 UTF-8 bytes each) fits.
struct os_path {
  std::array<char, name_width * 3 + 1> chars{};
};

os_path path_of_name(const name_text& name);

// The error number for a failed call's errno. `path` is the name the call was given,
// used to tell "file not found" (2) from "path not found" (3).
int error_number(int errno_value, os_operation operation, const char* path);

int os_open_read(const name_text& name, int& handle);
int os_create(const name_text& name, int& handle);
int os_read(int handle, uint8_t* into, int want, int& got);
int os_write(int handle, const uint8_t* bytes, int count, int& taken);
bool os_is_device(int handle);
int os_close(int handle);
