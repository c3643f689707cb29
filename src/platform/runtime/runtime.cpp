// The run time: the pending I/O result, the run-time error report and the endings. What
// the operating system does for them (its hooks, its standard output) is behind
// system_hooks.h.
#include "platform/runtime/endings.h"
#include "platform/runtime/io_result.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/pending_signals.h"

#include <cstdlib>
#include <string_view>

#include "platform/runtime/system_hooks.h"

namespace {

int io_result = 0;

const terminal_steps* terminal = nullptr;
void (*discard_step)() = nullptr;
void (*report_step)(int, code_place) = nullptr;
bool console_closed = false;
int messages_utf8 = -1;  // the locale is asked once: -1 until then

void put_hex(report_text& out, uint16_t value) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    put(out, hex[(value >> shift) & 0xF]);
  }
}

void write_report(int number, code_place place) {
  const report_text report = format_report(number, place);
  write_standard_output(report.view());
}

// Every ending: the console's last write, the terminal put back, the hooks put back.
// The report and the break's "^C" are written at the cursor; any other ending hands the
// terminal back below the screen's contents.
void close_down(bool report_follows, ending_cursor cursor) {
  emergency_discard_output();
  if (!console_closed) {
    console_closed = true;
    if (terminal != nullptr) {
      terminal->close_console();
    }
  }
  if (terminal != nullptr) {
    terminal->restore_terminal(cursor);
  }
  restore_system_hooks(report_follows);
}

}  // namespace

report_text format_report(int number, code_place place) {
  report_text out;
  put(out, "Runtime error ");
  for (const int unit : {100, 10, 1}) {
    put(out, static_cast<char>('0' + (number / unit) % 10));  // three digits, zeros kept
  }
  put(out, " at ");
  put_hex(out, place.segment);
  put(out, ':');
  put_hex(out, place.offset);
  put(out, ".\r\n");
  return out;
}

void emergency_restore_terminal(ending_cursor cursor) {
  if (terminal != nullptr) {
    terminal->emergency_restore(cursor);
  }
}

void emergency_discard_output() {
  if (discard_step != nullptr) {
    discard_step();
  }
}

void runtime_on_abandon(void (*discard_unfinished_output)()) {
  discard_step = discard_unfinished_output;
}

void runtime_catch_every_ending() {
  take_ending_hooks();
}

void runtime_on_report(void (*report)(int number, code_place place)) {
  report_step = report;
}

void write_message(standard_stream stream, std::string_view text) {
  write_standard_stream(stream, text);
}

bool messages_take_utf8() {
  if (messages_utf8 < 0) {
    messages_utf8 = system_messages_take_utf8() ? 1 : 0;
  }
  return messages_utf8 != 0;
}

void runtime_startup() {
  take_system_hooks();
}

void runtime_attach_terminal(const terminal_steps* steps) {
  terminal = steps;
}

void before_file_wait() {
  if (terminal != nullptr) {
    terminal->bring_screen_up_to_date();
  }
}

// The console's close, run with the break still pending, is the break ending itself; with
// no console to write "^C" the program still ends with the break's status.
void end_at_break() {
  close_down(false, ending_cursor::at_cursor);
  std::exit(exit_break);
}

void set_io_result(int number) {
  if (io_result == 0) {
    io_result = number;
  }
}

int pending_io_result() {
  return io_result;
}

void io_check(code_place place) {
  if (io_result != 0) {
    runtime_error(io_result, place);
  }
}

void runtime_error(int number, code_place place) {
  close_down(true, ending_cursor::at_cursor);
  if (report_step != nullptr) {
    report_step(number, place);
  } else {
    write_report(number, place);
  }
  restore_system_hooks(false);
  std::exit(number);
}

void end_program(int status) {
  close_down(false, ending_cursor::below_contents);
  std::exit(status);
}

void end_after_break() {
  console_closed = true;
  close_down(false, ending_cursor::at_cursor);
  std::exit(exit_break);
}
