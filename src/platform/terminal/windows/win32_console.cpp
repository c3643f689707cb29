// The Win32 console device: the console's own buffer shows the model, its input
// events are the keys, and its modes, colours and cursor are put back at every ending.
//
// Rules of this file: the model's cell (1, 1) is the top left cell of the console's
// window as it stood at start-up; the device opens the console itself (CONIN$, CONOUT$),
// so standard input and output stay free for data. Ctrl-C and Ctrl-Break reach the run
// time's control handler (runtime/windows/), which sets the pending break and wakes the
// wait for a key here.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/console/console.h"
#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/files/text_file.h"
#include "platform/files/windows/windows_files.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/windows/break_wakeup.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/windows/cell_painter.h"
#include "platform/terminal/windows/console_keys.h"
#include "platform/terminal/windows/win32_console.h"

namespace {

constexpr long long paint_interval_ms = 20;  // a frame of a fast-moving screen

// What the console was at start-up, put back at every ending.
struct saved_console {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  WORD attributes = 0x07;
  CONSOLE_CURSOR_INFO cursor{};
};

// Keys decoded from input events and not yet handed out (a held key repeats).
struct key_queue {
  std::array<int, 64> keys{};
  size_t next = 0;
  size_t end = 0;
};

struct win32_console_state {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  saved_console saved;
  bool taken = false;              // the modes were changed: a restore is due
  bool lost = false;               // the console went away: nothing more is written
  COORD origin{};                  // the buffer cell that shows the model's (1, 1)
  int buffer_rows = console_rows;  // the buffer's rows from the origin down
  console_colours colours;
  shown_cells shown;
  cell_paint paint;
  key_queue queue;
  bool paint_due = false;
  long long last_paint_ms = 0;
  win32_console_counts counts;
};

win32_console_state device;

long long now_ms() {
  LARGE_INTEGER ticks{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&ticks);
  QueryPerformanceFrequency(&frequency);
  return ticks.QuadPart / (frequency.QuadPart / 1000);
}

COORD buffer_cell(int column, int row) {
  return {static_cast<SHORT>(device.origin.X + column - 1),
          static_cast<SHORT>(device.origin.Y + row - 1)};
}

// The part of the model that the buffer can show from the origin on.
void learn_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(device.output, &info) == 0) {
    forget_cells(device.shown, console_columns, console_rows);
    return;
  }
  device.buffer_rows = info.dwSize.Y - device.origin.Y;
  forget_cells(device.shown, info.dwSize.X - device.origin.X, device.buffer_rows);
}

void write_cells() {
  const cell_paint& p = device.paint;
  const int width = p.right - p.left + 1;
  const int height = p.bottom - p.top + 1;
  std::array<CHAR_INFO, size_t{console_columns} * console_rows> cells{};
  for (int i = 0; i < width * height; ++i) {
    cells[static_cast<size_t>(i)].Char.UnicodeChar =
        static_cast<WCHAR>(p.cells[static_cast<size_t>(i)].character);
    cells[static_cast<size_t>(i)].Attributes = p.cells[static_cast<size_t>(i)].attributes;
  }
  const COORD from = buffer_cell(p.left, p.top);
  const COORD to = buffer_cell(p.right, p.bottom);
  SMALL_RECT region{from.X, from.Y, to.X, to.Y};
  ++device.counts.writes;
  device.counts.cells += width * height;
  if (WriteConsoleOutputW(device.output, cells.data(),
                          {static_cast<SHORT>(width), static_cast<SHORT>(height)}, {0, 0},
                          &region) == 0) {
    device.lost = true;
  }
}

void ring_bells(int count) {
  for (int i = 0; i < count; ++i) {
    DWORD written = 0;
    ++device.counts.writes;
    WriteConsoleW(device.output, L"\a", 1, &written, nullptr);
  }
}

// Paints every change since the last paint: one write of the changed rectangle, a
// cursor move when the cursor moved, and the bells.
void paint_now() {
  device.paint_due = false;
  device.last_paint_ms = now_ms();
  if (device.lost) {
    console.beeps = 0;
    return;
  }
  plan_cell_paint(console, device.colours, device.shown, device.paint);
  console.beeps = 0;
  if (device.paint.right != 0) {
    write_cells();
  }
  if (device.paint.cursor_column != 0) {
    ++device.counts.writes;
    SetConsoleCursorPosition(device.output,
                             buffer_cell(device.paint.cursor_column, device.paint.cursor_row));
  }
  ring_bells(device.paint.bells);
}

void paint_if_due() {
  if (device.paint_due) {
    paint_now();
  }
}

// Console operations that follow each other quickly are painted together: a change goes
// out at once when the last paint is a frame interval old, and in any case before a wait
// for a key or on a file and at every ending. Start-up counts as a paint, so that the
// first screen, drawn in well under a frame, goes out whole. A beep is painted at once,
// after the cells written before it and before those written after it.
void console_show() {
  ++device.counts.shows;
  device.paint_due = true;
  if (console.beeps > 0 || now_ms() - device.last_paint_ms >= paint_interval_ms) {
    paint_now();
  }
}

// ---- Keys ----------------------------------------------------------------------------

void queue_key(int key, int times) {
  for (int i = 0; i < times && device.queue.end < device.queue.keys.size(); ++i) {
    device.queue.keys[device.queue.end++] = key;
  }
}

void take_event(const INPUT_RECORD& record) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    learn_size();
    paint_now();
    return;
  }
  if (record.EventType != KEY_EVENT) {
    return;
  }
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const console_key_event event = {key.bKeyDown != 0,
                                   key.wRepeatCount,
                                   key.wVirtualKeyCode,
                                   key.wVirtualScanCode,
                                   static_cast<char16_t>(key.uChar.UnicodeChar),
                                   key.dwControlKeyState};
  const int decoded = console_key_of(event);
  if (decoded != key_none) {
    queue_key(decoded, key.wRepeatCount == 0 ? 1 : key.wRepeatCount);
  }
}

// The console went away: the program ends as on a hang-up, writing nothing more.
[[noreturn]] void console_lost() {
  device.lost = true;
  end_program(exit_terminal_lost);  // the console went away
}

void read_events() {
  std::array<INPUT_RECORD, 32> records{};
  DWORD count = 0;
  if (ReadConsoleInputW(device.input, records.data(), records.size(), &count) == 0) {
    console_lost();
  }
  device.queue.next = 0;
  device.queue.end = 0;
  for (DWORD i = 0; i < count; ++i) {
    take_event(records[i]);
  }
}

// The next key; key_none when the break woke the wait (the console tests the break).
int console_wait_key() {
  paint_if_due();
  for (;;) {
    if (device.queue.next < device.queue.end) {
      return device.queue.keys[device.queue.next++];
    }
    // Events left over from the last read are read at once: Wine signals the input
    // handle only when new events arrive, not while older ones wait.
    DWORD pending = 0;
    if (GetNumberOfConsoleInputEvents(device.input, &pending) != 0 && pending > 0) {
      read_events();
      continue;
    }
    const std::array<HANDLE, 2> waited = {device.input, break_wakeup_event()};
    const DWORD ready =
        WaitForMultipleObjects(waited[1] != nullptr ? 2 : 1, waited.data(), FALSE, INFINITE);
    if (ready == WAIT_OBJECT_0 + 1) {
      return key_none;
    }
    if (ready != WAIT_OBJECT_0) {
      console_lost();
    }
    read_events();
  }
}

void console_discard_input() {
  FlushConsoleInputBuffer(device.input);
  device.queue.next = 0;
  device.queue.end = 0;
}

// ---- Endings -------------------------------------------------------------------------

// The cursor at the hand-back: where the model has it, or at column 1 below what the
// screen shows, after a line feed at the buffer's last row when there is no row below.
void place_hand_back_cursor(ending_cursor cursor) {
  if (cursor == ending_cursor::at_cursor) {
    SetConsoleCursorPosition(device.output,
                             buffer_cell(std::min<int>(console.column, device.shown.columns),
                                         std::min<int>(console.row, device.shown.rows)));
    return;
  }
  const hand_back_cell below = plan_hand_back(console, device.shown, device.buffer_rows);
  SetConsoleCursorPosition(device.output, buffer_cell(1, below.row));
  if (below.line_feed) {
    DWORD written = 0;
    WriteConsoleW(device.output, L"\n", 1, &written, nullptr);
  }
}

// The console as it was, with the cursor placed for the ending; the screen is kept.
void put_back(bool paint_first, ending_cursor cursor) {
  if (!device.taken) {
    return;
  }
  device.taken = false;
  if (paint_first) {
    paint_if_due();
  }
  if (!device.lost) {
    place_hand_back_cursor(cursor);
  }
  SetConsoleTextAttribute(device.output, device.saved.attributes);
  SetConsoleCursorInfo(device.output, &device.saved.cursor);
  SetConsoleMode(device.output, device.saved.output_mode);
  SetConsoleMode(device.input, device.saved.input_mode);
}

void console_restore(ending_cursor cursor) {
  put_back(true, cursor);
}

// From the control handler's thread, when the console itself goes away, or from the
// exception filter of a division by zero: no paint.
void console_emergency_restore(ending_cursor cursor) {
  put_back(false, cursor);
}

// The listing goes through the console's character output when its handle is the
// console itself: standard output that is the console, or a name such as CON. A handle
// opened for writing only cannot read the console's mode; a console write of nothing
// tells it all the same, and changes nothing.
bool is_console_handle(int handle) {
  const HANDLE system = system_handle(handle);
  if (GetFileType(system) != FILE_TYPE_CHAR) {
    return false;
  }
  DWORD mode = 0;
  DWORD written = 0;
  return GetConsoleMode(system, &mode) != 0 ||
         WriteConsoleW(system, L"", 0, &written, nullptr) != 0;
}

// ---- Start-up ------------------------------------------------------------------------

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

[[noreturn]] void no_console(const char* what) {
  std::fprintf(stderr, "basify: needs a console to run on (%s: error %lu)\n", what, GetLastError());
  end_program(exit_no_terminal);
}

// The colours of the cell under the cursor become the console's start-up colours, and
// the window's top left cell the model's (1, 1).
void take_colours_and_origin() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(device.output, &info) == 0) {
    no_console("CONOUT$");
  }
  device.saved.attributes = info.wAttributes;
  device.origin = {info.srWindow.Left, info.srWindow.Top};
  WORD under_cursor = info.wAttributes;
  DWORD read = 0;
  ReadConsoleOutputAttribute(device.output, &under_cursor, 1, info.dwCursorPosition, &read);
  device.colours = {static_cast<uint8_t>(under_cursor & 0x0F),
                    static_cast<uint8_t>((under_cursor >> 4) & 0x0F)};
}

// Keys one at a time with Ctrl-C as the break (processed input), no echo, no line
// editing; window size changes arrive as events.
void take_modes() {
  if (GetConsoleMode(device.input, &device.saved.input_mode) == 0 ||
      GetConsoleMode(device.output, &device.saved.output_mode) == 0) {
    no_console("console modes");
  }
  GetConsoleCursorInfo(device.output, &device.saved.cursor);
  device.taken = true;
  const DWORD kept = device.saved.input_mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  SetConsoleMode(device.input,
                 ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | kept);
}

}  // namespace

const win32_console_counts& win32_console_figures() {
  return device.counts;
}

void win32_console_flush() {
  paint_if_due();
}

void terminal_device_startup() {
  static const console_device console_device_calls = {console_show, console_wait_key,
                                                      console_discard_input};
  static const console_output output = {write_text, is_console_handle};
  static const terminal_steps steps = {console_close, console_restore, console_emergency_restore,
                                       win32_console_flush};
  device.input = open_console(L"CONIN$");
  device.output = open_console(L"CONOUT$");
  if (device.input == INVALID_HANDLE_VALUE || device.output == INVALID_HANDLE_VALUE) {
    no_console("CONIN$, CONOUT$");
  }
  take_colours_and_origin();
  runtime_attach_terminal(&steps);
  take_modes();
  learn_size();
  device.last_paint_ms = now_ms();
  console_attach(&console_device_calls);
  bind_console_output(&output);
}

// The Windows console shows every byte that the command line writes as a glyph: basify
// turns on no virtual-terminal processing there, so no listing's byte can drive it.
void command_line_terminal_startup() {}
