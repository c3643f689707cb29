// The Win32 console device: the console (console_device.h) shown in the Win32 console;
// terminal_device_startup (terminal_device.h) starts it. What else it offers: painting at
// once what it holds back, and its counts, which the benchmark prints.
#pragma once

struct win32_console_counts {
  long shows = 0;   // console operations shown
  long writes = 0;  // console calls that changed the console: cells, cursor, bells
  long cells = 0;   // cells written
};

const win32_console_counts& win32_console_figures();

// Paints at once what the device is holding back, as a wait for a key does.
void win32_console_flush();
