// On Windows the arguments come from the wide command line, each turned into UTF-8 once
// at start-up (main's own are in the ANSI code page, which loses characters). The C run
// time that Windows brings (msvcrt) splits the command line, without wild cards.
#include "platform/runtime/command_line.h"

#include <windows.h>

// The C run time's own function, under its own name; its last argument is the start-up
// record, whose one field is the new-handler mode.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                              int expand_wild_cards, int* new_mode);

void take_command_line(int& argc, char**& argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  int new_mode = 0;
  if (__wgetmainargs(&count, &wide, &environment, 0, &new_mode) != 0 || wide == nullptr) {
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
  argc = count;
  argv = arguments;
}
