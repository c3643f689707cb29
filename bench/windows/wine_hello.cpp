// The least a console program under Wine can do: one character on its console, then
// the end. wine_startup_bench times it beside basify as Wine's own start-up cost.
#include <windows.h>

int main() {
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  WriteConsoleW(output, L"@", 1, &written, nullptr);
  return 0;
}
