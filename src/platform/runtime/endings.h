// The program's endings and the start-up that prepares them. Every ending runs the same
// steps first: the console is closed (a break (Ctrl-C) still pending then turns the ending
// into the break ending), the terminal is put back, and every signal handler taken at
// start-up is restored. The endings are the same on every system (runtime.cpp); the hooks
// are the system's own (posix/signal_hooks.cpp).
#pragma once

#include "platform/runtime/ending_cursor.h"
#include "platform/runtime/io_result.h"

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

// The run-time error report: exit status `number`, console closed, hooks put back,
// "Runtime error NNN at SSSS:OOOO." CR LF written a byte at a time to standard output.
[[noreturn]] void runtime_error(int number, code_place place);

// The normal ending: no message, the screen left as it is.
[[noreturn]] void end_program(int status);

// The ending for the break (Ctrl-C) once "^C" has been written: status 255, no report.
[[noreturn]] void end_after_break();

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
