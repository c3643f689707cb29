// The run time: the pending I/O result and its check, the program's endings, and the
// operating-system hooks (signals) taken over at start-up and put back at every ending.
// The endings and the report are the same on every system (runtime.cpp); the hooks are
// the system's own (posix/signal_hooks.cpp).
//
// Every ending runs the same steps first: the console is closed (a break (Ctrl-C) still
// pending then turns the ending into the break ending), the terminal is put back, and
// every signal handler taken at start-up is restored.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/error_numbers.h"
#include "platform/runtime/ending_cursor.h"

// Where an I/O check stands in the program, shown in the run-time error report as
// SSSS:OOOO. Each check site has its own place; 0000:0000 is never used.
struct code_place {
  uint16_t segment;
  uint16_t offset;
};

// The place that a division by zero reports: the fault is the processor's, at no check.
constexpr code_place division_by_zero_place = {0x0340, 0x0013};

// Takes over the signal hooks: SIGINT sets the pending break, SIGTERM/SIGHUP/SIGQUIT and
// the other signals that end a program (SIGXCPU among them) put the terminal back and end
// with 128 + the signal, SIGFPE is run-time error 200, SIGPIPE and SIGXFSZ are ignored so
// that a closed pipe or a file over its size limit is a failed write, SIGTSTP hands the
// terminal back before it stops. Signals blocked at start-up are unblocked; on POSIX,
// standard streams closed at start-up are taken by /dev/null first.
void runtime_startup();

// What the run time calls back in the terminal device, which attaches them at its start-up
// (terminal_device_startup), as it attaches the console's device (console_device.h). Every
// ending runs the first three; the file services run the last before every operation that
// may block, so that the screen never lags behind while a source or a listing keeps the
// program waiting.
struct terminal_steps {
  // The last console write; a break still pending turns the ending into the break ending
  // here (it writes "^C" and calls end_after_break). Run once.
  void (*close_console)();
  // Puts the terminal back (modes, colours, cursor), screen kept.
  void (*restore_terminal)(ending_cursor cursor);
  // The same from inside a signal handler (async-signal-safe).
  void (*emergency_restore)(ending_cursor cursor);
  // Paints what is due before a wait on a file.
  void (*bring_screen_up_to_date)();
};

// From now on the endings and the waits on files call `steps` (nullptr: none).
void runtime_attach_terminal(const terminal_steps* steps);
void before_file_wait();

// A break during a wait on a file ends the program at once, as the break does: the
// console's close writes "^C" at the cursor, status 255, no report. Nothing completes or
// removes a listing under way.
[[noreturn]] void end_at_break();

// Records a failed operation. The first failure stays until the I/O check ends the
// program; while it is pending, the text file's operations do nothing.
void set_io_result(int number);
int pending_io_result();

// Ends the program with the run-time error report when an I/O result is pending.
void io_check(code_place place);

// The run-time error report: exit status `number`, console closed, hooks put back,
// "Runtime error NNN at SSSS:OOOO." CR LF written a byte at a time to standard output.
[[noreturn]] void runtime_error(int number, code_place place);

// The normal ending: no message, the screen left as it is.
[[noreturn]] void end_program(int status);

// The ending for the break (Ctrl-C) once "^C" has been written: status 255, no report.
[[noreturn]] void end_after_break();

// The pending-break flag, set by SIGINT. `take_pending_break` tests and clears it.
bool break_pending();
bool take_pending_break();
void raise_pending_break();  // what the SIGINT handler does; tests call it too

// SIGWINCH: the terminal size changed since the last call.
bool take_pending_resize();

// ---- The command line's conversion ----------------------------------------------------

// A listing written beside its name and renamed into place at the end: the file services
// register how the unfinished file is removed, and every ending, a fatal signal's too,
// removes it before anything else (the step is async-signal-safe).
void runtime_on_abandon(void (*discard_unfinished_output)());

// From this call on, every ending that a program can catch goes through the removal: the
// signals whose default ends the program and that no hook took at start-up (SIGABRT,
// SIGSEGV, SIGIO, SIGPWR, SIGSYS, the real-time signals, ...) end it as SIGTERM does,
// with 128 + the signal. The file services call it, with every signal blocked, as the
// unfinished listing comes to exist.
void runtime_catch_every_ending();

// The command line replaces the run-time error report by its own line on standard error:
// with a reporter registered, runtime_error calls it, after the console's close and the
// removal of an unfinished listing, instead of writing the report.
void runtime_on_report(void (*report)(int number, code_place place));

// Messages of the command line (its help, its version, its hints and error lines),
// each written whole to the stream it is meant for.
enum class standard_stream : uint8_t { output, error };
void write_message(standard_stream stream, std::string_view text);

// Whether the messages' reader takes UTF-8: the character set of the locale that the
// environment names (LC_ALL, LC_CTYPE, LANG) is UTF-8. Otherwise a message shows only
// ASCII.
bool messages_take_utf8();
