// The operating system's file services over Win32 handles. Names go to the wide-character
// calls whole; every failure is the system's error code as the program's error number.
#include "platform/files/os_files.h"

#include <windows.h>

#include <csignal>

#include "platform/base/error_numbers.h"
#include "platform/files/windows/windows_files.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/pending_signals.h"
#include "platform/runtime/windows/break_wakeup.h"

namespace {

// A pipe's writer has gone: for a reader that is the end of the data, not a failure.
bool is_end_of_data(DWORD code) {
  return code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF;
}

// Every service may keep the program waiting (a pipe that stays silent or full, a share
// that does not answer): the screen goes out first, and a pending break ends the program
// before the call. A break during the call cancels it (runtime/windows/): it comes back
// as aborted, and ends the program as the break does.
template <typename system_call>
BOOL waiting_call(system_call call) {
  before_file_wait();
  begin_file_call();
  if (break_pending()) {
    end_file_call();
    end_at_break();
  }
  const BOOL done = call();
  end_file_call();
  if (done == 0 && GetLastError() == ERROR_OPERATION_ABORTED && break_pending()) {
    end_at_break();
  }
  return done;
}

// The listing under way beside the file it replaces.
wide_name temporary_name;
wide_name replaced_name;
volatile sig_atomic_t temporary_exists = 0;
bool replaced_exists = false;  // the name stood for a file: its attributes are kept

// The replacements kept aside until they are renamed together.
struct kept_replacement {
  wide_name temporary;
  wide_name replaced;
  bool replaced_exists = false;
};
kept_replacement kept[most_kept_replacements];
volatile sig_atomic_t kept_count = 0;

void discard_temporary() {
  if (temporary_exists != 0) {
    temporary_exists = 0;
    DeleteFileW(temporary_name.chars.data());
  }
  while (kept_count > 0) {
    kept_count = kept_count - 1;
    DeleteFileW(kept[kept_count].temporary.chars.data());
  }
}

constexpr wchar_t temporary_suffix[] = L".basify-";
constexpr size_t temporary_suffix_length = sizeof temporary_suffix / sizeof(wchar_t) - 1;
constexpr int temporary_tries = 100;

// The temporary's name: the name, ".basify-" and a number tried until a new file is made.
bool temporary_name_for(const wide_name& name, unsigned number) {
  size_t at = 0;
  while (name.chars[at] != L'\0') {
    temporary_name.chars[at] = name.chars[at];
    ++at;
  }
  if (at + temporary_suffix_length + 4 >= temporary_name.chars.size()) {
    return false;
  }
  for (size_t i = 0; i < temporary_suffix_length; ++i) {
    temporary_name.chars[at++] = temporary_suffix[i];
  }
  for (int shift = 12; shift >= 0; shift -= 4) {
    temporary_name.chars[at++] = L"0123456789abcdef"[(number >> shift) & 0xF];
  }
  temporary_name.chars[at] = L'\0';
  return true;
}

}  // namespace

bool os_names_folder(const path_text& name) {
  const DWORD attributes = GetFileAttributesW(wide_name_of(name).chars.data());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int os_create_replacement(const path_text& name, int& handle) {
  replaced_name = wide_name_of(name);
  const DWORD attributes = GetFileAttributesW(replaced_name.chars.data());
  replaced_exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A folder fails at the create as in the dialogue; a device (CON, NUL, a printer) or a
  // pipe has no folder entry to replace: both are created in place.
  if (replaced_exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return os_create(name, handle);
  }
  {
    HANDLE probe = CreateFileW(replaced_name.chars.data(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      const DWORD type = GetFileType(probe);
      CloseHandle(probe);
      if (type != FILE_TYPE_DISK) {
        return os_create(name, handle);
      }
    }
  }
  const unsigned start = GetCurrentProcessId() & 0xFFFF;
  for (int i = 0; i < temporary_tries; ++i) {
    if (!temporary_name_for(replaced_name, (start + static_cast<unsigned>(i)) & 0xFFFF)) {
      return error_path_not_found;
    }
    HANDLE created = INVALID_HANDLE_VALUE;
    waiting_call([&] {
      created = CreateFileW(temporary_name.chars.data(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      return created != INVALID_HANDLE_VALUE ? TRUE : FALSE;
    });
    if (created != INVALID_HANDLE_VALUE) {
      temporary_exists = 1;
      runtime_on_abandon(discard_temporary);
      handle = handle_number(created);
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      handle = -1;
      return error_number(GetLastError(), os_operation::create);
    }
  }
  return error_access_denied;
}

// The temporary is moved over the name; a replaced file's attributes (hidden, system,
// archive) go to the new one. Its security is the folder's, as for any new file.
int os_commit_replacement() {
  if (temporary_exists == 0) {
    return 0;
  }
  const DWORD attributes =
      replaced_exists ? GetFileAttributesW(replaced_name.chars.data()) : INVALID_FILE_ATTRIBUTES;
  if (MoveFileExW(temporary_name.chars.data(), replaced_name.chars.data(),
                  MOVEFILE_REPLACE_EXISTING) == 0) {
    const DWORD code = GetLastError();
    discard_temporary();
    return error_number(code, os_operation::create);
  }
  temporary_exists = 0;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(replaced_name.chars.data(), attributes);
  }
  return 0;
}

int os_open_read(const path_text& name, int& handle) {
  const wide_name wide = wide_name_of(name);
  HANDLE opened = INVALID_HANDLE_VALUE;
  waiting_call([&] {
    opened = CreateFileW(wide.chars.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return opened != INVALID_HANDLE_VALUE ? TRUE : FALSE;
  });
  if (opened == INVALID_HANDLE_VALUE) {
    handle = -1;
    return error_number(GetLastError(), os_operation::open);
  }
  handle = handle_number(opened);
  return 0;
}

int os_create(const path_text& name, int& handle) {
  const wide_name wide = wide_name_of(name);
  HANDLE created = INVALID_HANDLE_VALUE;
  waiting_call([&] {
    created = CreateFileW(wide.chars.data(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    return created != INVALID_HANDLE_VALUE ? TRUE : FALSE;
  });
  if (created == INVALID_HANDLE_VALUE) {
    handle = -1;
    return error_number(GetLastError(), os_operation::create);
  }
  handle = handle_number(created);
  return 0;
}

int os_read(int handle, uint8_t* into, int want, int& got) {
  DWORD read = 0;
  got = 0;
  if (waiting_call([&] {
        return ReadFile(system_handle(handle), into, static_cast<DWORD>(want), &read, nullptr);
      }) == 0) {
    const DWORD code = GetLastError();
    return is_end_of_data(code) ? 0 : error_number(code, os_operation::read);
  }
  got = static_cast<int>(read);
  return 0;
}

int os_write(int handle, const uint8_t* bytes, int count, int& taken) {
  DWORD written = 0;
  taken = 0;
  if (waiting_call([&] {
        return WriteFile(system_handle(handle), bytes, static_cast<DWORD>(count), &written,
                         nullptr);
      }) == 0) {
    return error_number(GetLastError(), os_operation::write);
  }
  taken = static_cast<int>(written);
  return 0;
}

// A character device (the console, a printer, NUL) takes every line as it is written;
// so does a pipe, whose reader wants each line as it comes.
bool os_is_device(int handle) {
  const DWORD type = GetFileType(system_handle(handle));
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

int os_close(int handle) {
  if (waiting_call([&] { return CloseHandle(system_handle(handle)); }) == 0) {
    return error_number(GetLastError(), os_operation::close);
  }
  return 0;
}

int os_keep_replacement() {
  if (temporary_exists == 0) {
    return 0;  // a device or a pipe, written in place
  }
  if (kept_count == most_kept_replacements) {
    return error_too_many_open_files;
  }
  kept[kept_count] = {temporary_name, replaced_name, replaced_exists};
  kept_count = kept_count + 1;
  temporary_exists = 0;
  runtime_on_abandon(discard_temporary);
  return 0;
}

int os_commit_kept_replacements() {
  for (sig_atomic_t i = 0; i < kept_count; ++i) {
    const kept_replacement& entry = kept[i];
    const DWORD attributes = entry.replaced_exists ? GetFileAttributesW(entry.replaced.chars.data())
                                                   : INVALID_FILE_ATTRIBUTES;
    if (MoveFileExW(entry.temporary.chars.data(), entry.replaced.chars.data(),
                    MOVEFILE_REPLACE_EXISTING) == 0) {
      const DWORD code = GetLastError();
      for (sig_atomic_t j = i; j < kept_count; ++j) {
        DeleteFileW(kept[j].temporary.chars.data());
      }
      kept_count = 0;
      return error_number(code, os_operation::create);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      SetFileAttributesW(entry.replaced.chars.data(), attributes);
    }
  }
  kept_count = 0;
  return 0;
}
