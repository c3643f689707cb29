// The operating system's file services over Win32 handles. Names go to the wide-character
// calls whole; every failure is the system's error code as the program's error number.
#include "platform/files/os_files.h"

#include <windows.h>

#include "platform/files/windows/windows_files.h"
#include "platform/runtime/runtime.h"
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

}  // namespace

int os_open_read(const name_text& name, int& handle) {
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

int os_create(const name_text& name, int& handle) {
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
