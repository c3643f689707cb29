// The operating system's file services, each answering with an error number: 0 for
// success, otherwise the DOS-style number that the run-time error report shows. Each
// system folder implements them (posix/os_files.cpp over descriptors).
#pragma once

#include <cstdint>

#include "platform/base/bounded_text.h"

constexpr int os_standard_input = 0;
constexpr int os_standard_output = 1;

// Every file service brings the screen up to date first (before_file_wait), since any of
// them may keep the program waiting: on a pipe that stays silent or full, on a FIFO that
// nobody opens. A break during such a wait ends the program as the break does
// (end_at_break).
int os_open_read(const name_text& name, int& handle);
int os_create(const name_text& name, int& handle);
int os_read(int handle, uint8_t* into, int want, int& got);
int os_write(int handle, const uint8_t* bytes, int count, int& taken);
bool os_is_device(int handle);
int os_close(int handle);
