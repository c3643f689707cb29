// What the Windows file services and the directory search share: a typed name as the
// wide-character calls want it, the system's error codes as the program's error numbers,
// and the program's handle numbers as the system's handles.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/bounded_text.h"

enum class os_operation : uint8_t { open, create, read, write, close };

// A typed name in UTF-16, whole, with a terminating NUL: bytes below 127 as they are,
// 127 (the house) and 128-255 as the code page 437 characters they show.
struct wide_name {
  std::array<wchar_t, path_width + 1> chars{};
};

wide_name wide_name_of(const path_text& name);
wide_name wide_name_of(const name_text& name);

// The error number for a system error code (GetLastError). The DOS codes pass unchanged
// (2 file not found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid
// handle, ...); the critical errors 19-31 become 150-162; a full disk is 101; a name the
// system cannot take is 2 when opening and 3 when creating, as a missing file and a
// missing folder are; any other code is 162, general failure.
int error_number(uint32_t system_code, os_operation operation);

// The program keeps handles as numbers: 0 and 1 stand for standard input and output,
// any other number is the system's handle (which 64-bit Windows keeps to 32 bits).
void* system_handle(int handle);
int handle_number(void* system);
