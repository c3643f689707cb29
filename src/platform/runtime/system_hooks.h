// What the run time's endings need from the operating system, and what the system's
// hooks need from the endings. The run time's own logic (runtime.cpp) is the same on
// every system; each system folder (posix/) implements the first half.
#pragma once

#include <string_view>

#include "platform/base/byte_buffer.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/io_result.h"
#include "platform/runtime/messages.h"

// ---- Given by the system's hooks (posix/signal_hooks.cpp, posix/standard_streams.cpp) --

// Takes over the signal hooks (runtime_startup).
void take_system_hooks();

// Takes over every other signal whose default ends the program and that a program may
// catch (SIGABRT, SIGSEGV, SIGIO, SIGPWR, the real-time signals, ...): each then ends it
// as SIGTERM does, to the end of the run.
void take_ending_hooks();

// Puts back every hook taken at start-up. SIGPIPE stays ignored while `keep_pipe_ignored`
// holds, until the run-time error report is out.
void restore_system_hooks(bool keep_pipe_ignored);

// Writes the run-time error report to standard output, one byte a call; a byte the stream
// refuses is skipped and the rest still go out. Async-signal-safe: the division-by-zero
// handler writes its report with it.
void write_standard_output(std::string_view bytes);

// Whether the locale's character set is UTF-8 (messages_take_utf8).
bool system_messages_take_utf8();

// Writes the bytes whole (as few calls as the stream takes) to standard output or error.
void write_standard_stream(standard_stream stream, std::string_view bytes);

// ---- Given by the run time (runtime.cpp) ---------------------------------------------

// "Runtime error NNN at SSSS:OOOO." CR LF: 33 bytes.
using report_text = byte_buffer<40>;

report_text format_report(int number, code_place place);

// The terminal put back from inside a signal handler (async-signal-safe).
void emergency_restore_terminal(ending_cursor cursor);

// An unfinished listing removed from inside a signal handler (async-signal-safe).
void emergency_discard_output();
