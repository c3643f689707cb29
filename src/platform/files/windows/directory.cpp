// The directory search on Windows: the system's own search (FindFirstFileW), which takes
// the wild cards "*" and "?" itself and matches names as the system does (without regard
// to case). The attribute filter 0x20 admits ordinary files only: folders, hidden and
// system files and devices are passed over.
#include "platform/files/directory.h"

#include <windows.h>

#include "platform/base/cp437.h"
#include "platform/base/error_numbers.h"
#include "platform/files/windows/windows_files.h"
#include "platform/runtime/endings.h"

int16_t search_error = 0;
search_record search_result;

namespace {

constexpr DWORD not_ordinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

bool is_ordinary(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & not_ordinary) == 0;
}

// The entry's name in code page 437; a character the code page lacks becomes "?".
void record_found(const WIN32_FIND_DATAW& entry) {
  clear_text(search_result.found);
  for (const wchar_t* c = entry.cFileName; *c != L'\0'; ++c) {
    const int byte = *c < 0x80 ? static_cast<int>(*c) : cp437_from_unicode(*c);
    append_byte(search_result.found, static_cast<uint8_t>(byte == cp437_none ? '?' : byte));
  }
  search_error = 0;
}

int16_t search_failure(os_operation operation) {
  return static_cast<int16_t>(error_number(GetLastError(), operation));
}

bool standard_input_is_console() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace

// A folder on a slow or unanswering share keeps the search waiting: the screen goes out
// first.
void search_directory(const name_text& name, uint8_t /*attributes*/) {
  before_file_wait();
  clear_text(search_result.found);
  // An empty name stands for standard input, which can be read when it is redirected.
  if (name.length == 0) {
    search_error = standard_input_is_console() ? error_file_not_found : 0;
    return;
  }
  const wide_name wide = wide_name_of(name);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(wide.chars.data(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    search_error = search_failure(os_operation::open);
    return;
  }
  for (;;) {
    if (is_ordinary(entry)) {
      record_found(entry);
      break;
    }
    if (FindNextFileW(search, &entry) == 0) {
      search_error = search_failure(os_operation::open);  // 18: no more files
      break;
    }
  }
  FindClose(search);
}
