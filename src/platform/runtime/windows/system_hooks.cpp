// The run time's hooks on Windows: the console's control handler (Ctrl-C and Ctrl-Break
// set the pending break; the console closing ends the program), the critical-error mode
// (a device error fails the call at once instead of asking the user), the handler for a
// division by zero, and standard output for the report. Each is taken at start-up and
// put back at every ending.
//
// The control handler runs on a thread of its own that the system starts: it sets the
// flag and the event, and cancels a file operation that keeps the program's thread
// waiting (a pipe that stays silent or full), which then ends at the break; when the
// console goes away, it puts the console back and ends the process.
#include <windows.h>

#include <atomic>

#include "platform/runtime/endings.h"
#include "platform/runtime/io_result.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/pending_signals.h"
#include "platform/runtime/system_hooks.h"
#include "platform/runtime/windows/break_wakeup.h"

namespace {

std::atomic<bool> break_flag = false;
HANDLE wakeup_event = nullptr;
HANDLE program_thread = nullptr;  // the thread whose waits on files a break cancels
std::atomic<bool> in_file_call = false;

constexpr int cancel_tries = 100;  // at 10 ms: a call just starting to wait is caught too
constexpr DWORD cancel_pause_ms = 10;

// A file call marked as running is cancelled; one that has not begun its wait yet is
// tried again, for as long as it runs.
void cancel_file_call() {
  for (int i = 0; i < cancel_tries && in_file_call.load(); ++i) {
    if (CancelSynchronousIo(program_thread) != 0) {
      return;
    }
    Sleep(cancel_pause_ms);
  }
}

UINT saved_error_mode = 0;
LPTOP_LEVEL_EXCEPTION_FILTER saved_exception_filter = nullptr;
bool hooks_taken = false;

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      raise_pending_break();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      emergency_discard_output();
      emergency_restore_terminal(ending_cursor::below_contents);
      ExitProcess(exit_terminal_lost);  // as a hang-up
    default:
      return FALSE;
  }
}

// A division by zero is the processor's doing, in the program's own code: the report
// follows at once, because the faulting instruction cannot resume.
LONG WINAPI on_exception(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_INT_DIVIDE_BY_ZERO) {
    return saved_exception_filter != nullptr ? saved_exception_filter(exception)
                                             : EXCEPTION_CONTINUE_SEARCH;
  }
  emergency_discard_output();
  emergency_restore_terminal(ending_cursor::at_cursor);
  const report_text report = format_report(error_division_by_zero, division_by_zero_place);
  write_standard_output(report.view());
  ExitProcess(error_division_by_zero);
}

}  // namespace

void take_system_hooks() {
  if (wakeup_event == nullptr) {
    wakeup_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  if (program_thread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &program_thread,
                    0, FALSE, DUPLICATE_SAME_ACCESS);
  }
  saved_error_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  saved_exception_filter = SetUnhandledExceptionFilter(on_exception);
  SetConsoleCtrlHandler(on_control, TRUE);
  hooks_taken = true;
}

// The names of the command line are the wide command line's characters in UTF-8, and
// messages carry them so; the console acts on no byte of a character beyond ASCII.
bool system_messages_take_utf8() {
  return true;
}

// Windows has no other signals that end a program: the console's control events are
// taken at start-up, and a crash goes to the exception filter.
void take_ending_hooks() {}

// Nothing on Windows needs to stay taken while the report is written.
void restore_system_hooks(bool /*keep_pipe_ignored*/) {
  if (!hooks_taken) {
    return;
  }
  SetConsoleCtrlHandler(on_control, FALSE);
  SetUnhandledExceptionFilter(saved_exception_filter);
  SetErrorMode(saved_error_mode);
  hooks_taken = false;
}

void write_standard_output(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  for (const char& byte : bytes) {
    DWORD written = 0;
    WriteFile(output, &byte, 1, &written, nullptr);
  }
}

void write_standard_stream(standard_stream stream, std::string_view bytes) {
  const HANDLE handle =
      GetStdHandle(stream == standard_stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                  nullptr) == 0 ||
        written == 0) {
      return;  // nobody to tell: the status still says what happened
    }
    done += written;
  }
}

bool break_pending() {
  return break_flag.load();
}

bool take_pending_break() {
  return break_flag.exchange(false);
}

void raise_pending_break() {
  break_flag.store(true);
  if (wakeup_event != nullptr) {
    SetEvent(wakeup_event);
  }
  if (program_thread != nullptr) {
    cancel_file_call();
  }
}

// A new window size arrives as an event in the console's input, not as a signal.
bool take_pending_resize() {
  return false;
}

void* break_wakeup_event() {
  return wakeup_event;
}

void begin_file_call() {
  in_file_call.store(true);
}

void end_file_call() {
  in_file_call.store(false);
}
