// Console writes of the console device on a real Win32 console: the title screen as the
// program draws it, and one key read from the console's input and echoed as line input
// echoes it. Run it in a console whose output it does not print to: wine_startup_bench
// starts it in Wine's console in a pseudo-terminal, with standard output a pipe. It
// prints; it tests nothing.
#include <windows.h>

#include <cstdio>

#include "converter/dialogue.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/windows/win32_console.h"

namespace {

double now_ms() {
  LARGE_INTEGER ticks{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&ticks);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The key as a keyboard gives it: down, then up.
void type_key(char16_t character, WORD virtual_key, WORD scan) {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    key.bKeyDown = i == 0 ? TRUE : FALSE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtual_key;
    key.wVirtualScanCode = scan;
    key.uChar.UnicodeChar = static_cast<WCHAR>(character);
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records, 2, &written);
  CloseHandle(input);
}

}  // namespace

int main() {
  runtime_startup();
  terminal_device_startup();
  const double start = now_ms();
  show_title_screen();
  win32_console_flush();
  const double drawn = now_ms();
  const win32_console_counts title = win32_console_figures();

  move_cursor(36, 9);
  win32_console_flush();
  const win32_console_counts before_key = win32_console_figures();
  type_key(u'a', 'A', 0x1E);
  write_char(read_key());
  win32_console_flush();
  const win32_console_counts echo = win32_console_figures();

  std::printf("title screen, as the program draws it: %ld shows, %ld console writes, %ld cells\n",
              title.shows, title.writes, title.cells);
  std::printf("title screen drawn and painted in:     %.2f ms\n", drawn - start);
  std::printf("echoed key 'a':                        %ld console writes, %ld cells\n",
              echo.writes - before_key.writes, echo.cells - before_key.cells);
  std::fflush(stdout);
  end_program(0);
}
