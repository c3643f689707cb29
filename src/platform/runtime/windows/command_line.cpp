// On Windows the arguments come from the wide command line, each turned into UTF-8 once
// at start-up (main's own are in the ANSI code page, which loses characters).
#include "platform/runtime/command_line.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

void take_command_line(int& argc, char**& argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return;
  }
  auto** arguments = new char*[static_cast<size_t>(count) + 1];
  for (int i = 0; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    arguments[i] = new char[static_cast<size_t>(size > 0 ? size : 1)];
    arguments[i][0] = '\0';
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arguments[i], size, nullptr, nullptr);
  }
  arguments[count] = nullptr;
  LocalFree(static_cast<HLOCAL>(wide));
  argc = count;
  argv = arguments;
}
