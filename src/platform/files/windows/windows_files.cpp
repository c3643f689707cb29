// Names, error numbers and handles between the program and the Windows file services.
#include "platform/files/windows/windows_files.h"

#include <windows.h>

#include <cstdint>

#include "platform/base/cp437.h"
#include "platform/base/error_numbers.h"
#include "platform/base/utf8.h"
#include "platform/files/os_files.h"

namespace {

constexpr uint32_t dos_codes_end = 100;  // the codes the DOS itself gave lie below this
constexpr uint32_t first_critical = 19;  // ERROR_WRITE_PROTECT: critical error 0
constexpr uint32_t last_critical = 31;   // ERROR_GEN_FAILURE: critical error 12

struct code_number {
  uint32_t code;
  int number;
};

// Codes above the DOS's own whose meaning the program has a number for.
constexpr code_number later_codes[] = {
    {ERROR_HANDLE_DISK_FULL, error_disk_full},  {ERROR_DISK_FULL, error_disk_full},
    {ERROR_BAD_PATHNAME, error_path_not_found}, {ERROR_FILENAME_EXCED_RANGE, error_path_not_found},
    {ERROR_DIRECTORY, error_path_not_found},
};

bool system_names = false;

// A name of the command line: its UTF-8 (a lone surrogate of the wide command line kept
// in its three-byte form) back to UTF-16. A byte that begins no character stays as the
// code point of its own value.
wide_name wide_name_of_utf8(const path_text& name) {
  wide_name wide;
  size_t at = 0;
  int i = 0;
  while (i < name.length) {
    const uint8_t lead = name.bytes[static_cast<size_t>(i)];
    const int length = utf8_announced_length(lead);
    char32_t code_point = utf8_lead_bits(lead, length);
    bool whole = length > 1 && i + length <= name.length;
    for (int k = 1; whole && k < length; ++k) {
      const uint8_t next = name.bytes[static_cast<size_t>(i) + static_cast<size_t>(k)];
      whole = utf8_is_continuation(next);
      code_point = utf8_add_continuation(code_point, next);
    }
    if (!whole) {
      code_point = lead;
      i += 1;
    } else {
      i += length;
    }
    if (code_point >= 0x10000) {
      wide.chars[at++] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
      wide.chars[at++] = static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
      wide.chars[at++] = static_cast<wchar_t>(code_point);
    }
  }
  wide.chars[at] = L'\0';
  return wide;
}

}  // namespace

void use_system_names() {
  system_names = true;
}

wide_name wide_name_of(const name_text& name) {
  path_text whole;
  copy_text(whole, name);
  return wide_name_of(whole);
}

wide_name wide_name_of(const path_text& name) {
  if (system_names) {
    return wide_name_of_utf8(name);
  }
  wide_name wide;
  for (int i = 0; i < name.length; ++i) {
    const uint8_t byte = name.bytes[static_cast<size_t>(i)];
    wide.chars[static_cast<size_t>(i)] =
        static_cast<wchar_t>(byte < 0x7F ? char32_t{byte} : cp437_to_unicode(byte));
  }
  wide.chars[name.length] = L'\0';
  return wide;
}

int error_number(uint32_t system_code, os_operation operation) {
  if (system_code >= first_critical && system_code <= last_critical) {
    return error_write_protected + static_cast<int>(system_code - first_critical);
  }
  if (system_code == ERROR_INVALID_NAME) {
    return operation == os_operation::create ? error_path_not_found : error_file_not_found;
  }
  for (const code_number& entry : later_codes) {
    if (entry.code == system_code) {
      return entry.number;
    }
  }
  if (system_code > 0 && system_code < dos_codes_end) {
    return static_cast<int>(system_code);
  }
  return error_general_failure;
}

void* system_handle(int handle) {
  if (handle == os_standard_input) {
    return GetStdHandle(STD_INPUT_HANDLE);
  }
  if (handle == os_standard_output) {
    return GetStdHandle(STD_OUTPUT_HANDLE);
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the program keeps handles as numbers
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
}

int handle_number(void* system) {
  return static_cast<int>(reinterpret_cast<intptr_t>(system));
}
