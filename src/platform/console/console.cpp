// The console model: 80 x 25 cells, a cursor and a current colour, changed only by the
// operations below and by the PC console's rules for control codes, wrap and scroll.
//
// Rules of this file: coordinates are 1-based (column, row), as the converter gives them;
// the cursor always stands on a cell of the screen (the PC console wraps as soon as column
// 80 is written, so it never waits past the edge); nothing here knows a terminal. Each
// operation ends with one `show` of the attached device (a character after a beep shows
// first, so that the bell comes between what was written before and after it); each
// write and each key read ends with the test of the pending break.
#include "platform/console/console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/pending_signals.h"

console_model console;

namespace {

constexpr uint8_t code_beep = 7;
constexpr uint8_t code_backspace = 8;
constexpr uint8_t code_line_feed = 10;
constexpr uint8_t code_carriage_return = 13;
constexpr uint8_t blank = ' ';

const console_device* attached_device = nullptr;

// read_key returns 0 for an extended key and holds its scan code for the next call.
bool scan_held = false;
uint8_t held_scan = 0;

// The line that read_typed_line last returned: Ctrl-D and Ctrl-F copy from it.
bounded_text<line_input_limit> previous_line;

console_cell& cell_at(int column, int row) {
  return console.cells[row - 1][column - 1];
}

console_cell blank_cell() {
  return {blank, console.colour};
}

// Beeps since the last show. The device rings them after the cells that changed before
// them, so a character that comes after a beep shows what came before it first; every
// other change of the model comes in an operation of its own, after the show that ends
// the write with the beep.
bool beeped_since_show = false;

void show() {
  beeped_since_show = false;
  if (attached_device != nullptr) {
    attached_device->show();
  }
}

// The whole screen moves up one row; the new bottom row is blank in the current colour.
void scroll_up() {
  for (int row = 1; row < console_rows; ++row) {
    console.cells[row - 1] = console.cells[row];
  }
  console.cells[console_rows - 1].fill(blank_cell());
}

// Code 10, and the second half of a wrap: one row down, scrolling on the bottom row.
// Returns whether the screen scrolled.
bool line_feed() {
  if (console.row == console_rows) {
    scroll_up();
    return true;
  }
  ++console.row;
  return false;
}

// A cell written in column 80 sends the cursor to column 1 of the next row at once.
bool wrap_to_next_row() {
  console.column = 1;
  return line_feed();
}

// Stores a glyph under the cursor in the current colour and moves right.
// Returns whether the screen scrolled.
bool put_glyph(uint8_t glyph) {
  cell_at(console.column, console.row) = {glyph, console.colour};
  if (console.column == console_columns) {
    return wrap_to_next_row();
  }
  ++console.column;
  return false;
}

// One character under the PC console's rules. Returns whether the screen scrolled.
bool apply_char(uint8_t c) {
  if (c == code_beep) {
    ++console.beeps;
    beeped_since_show = true;
    return false;
  }
  if (beeped_since_show) {
    show();  // the bells go out before the character that follows them
  }
  switch (c) {
    case code_backspace:
      if (console.column > 1) {
        --console.column;
      }
      return false;
    case code_line_feed:
      return line_feed();
    case code_carriage_return:
      console.column = 1;
      return false;
    default:
      return put_glyph(c);
  }
}

void discard_typed_ahead() {
  if (attached_device != nullptr) {
    attached_device->discard_input();
  }
  scan_held = false;
}

// The break (Ctrl-C): "^C" and a line end at the cursor, then the break ending.
[[noreturn]] void break_ending() {
  discard_typed_ahead();
  for (const uint8_t c : {uint8_t{'^'}, uint8_t{'C'}, code_carriage_return, code_line_feed}) {
    apply_char(c);
  }
  show();
  end_after_break();
}

void test_break() {
  if (take_pending_break()) {
    break_ending();
  }
}

void finish_write() {
  show();
  test_break();
}

// A key that cannot be taken rings the bell once and is not a key: line input adds
// nothing, and read_key waits on for one it can return.
void refuse_key() {
  ++console.beeps;
  show();
}

// Waits for one key. A wait woken by a signal tests the break and waits again. With no
// device there is no keyboard: a key read then is a fault of the program.
int wait_for_key() {
  if (attached_device == nullptr) {
    std::fputs("console: a key was read with no device attached\n", stderr);
    std::abort();
  }
  for (;;) {
    const int key = attached_device->wait_key();
    if (key == key_refused) {
      refuse_key();
    } else if (key != key_none) {
      return key;
    }
    test_break();
  }
}

// One key read, ended, as every key read is, by the break test.
int read_one_key() {
  const int key = wait_for_key();
  test_break();
  return key;
}

// ---- Line input ----------------------------------------------------------------------

struct cell_position {
  int column;
  int row;
};

// The line being typed and where its first character is echoed. The echo is one cell per
// character with no control codes, so character i stands i cells after the origin,
// running on across rows; when the echo scrolls the screen, the origin moves up with it.
// A line of 126 characters spans at most three rows and the echo only scrolls once it
// reaches row 25, so the origin never leaves the screen.
struct line_edit {
  name_text& text;
  cell_position origin;
};

cell_position echo_cell(const line_edit& edit, int index) {
  const int offset = edit.origin.column - 1 + index;
  return {offset % console_columns + 1, edit.origin.row + offset / console_columns};
}

void store_and_echo(line_edit& edit, uint8_t c) {
  if (edit.text.length >= line_input_limit) {
    return;
  }
  append_byte(edit.text, c);
  if (put_glyph(c)) {
    --edit.origin.row;
  }
}

// Erases the last character where it was echoed, which may be column 80 of the row above
// the cursor, and leaves the cursor on that cell. The screen is not scrolled back.
void erase_last(line_edit& edit) {
  if (edit.text.length == 0) {
    return;
  }
  --edit.text.length;
  const cell_position at = echo_cell(edit, edit.text.length);
  if (at.row < 1) {
    return;  // not reachable: see line_edit
  }
  cell_at(at.column, at.row) = blank_cell();
  console.column = static_cast<uint8_t>(at.column);
  console.row = static_cast<uint8_t>(at.row);
}

void erase_all(line_edit& edit) {
  while (edit.text.length > 0) {
    erase_last(edit);
  }
}

void copy_one(line_edit& edit) {
  if (edit.text.length < previous_line.length) {
    store_and_echo(edit, previous_line.bytes[edit.text.length]);
  }
}

void copy_rest(line_edit& edit) {
  while (edit.text.length < previous_line.length && edit.text.length < line_input_limit) {
    store_and_echo(edit, previous_line.bytes[edit.text.length]);
  }
}

void ignore_key(line_edit& /*edit*/) {}

// Enter: the line is kept for Ctrl-D and Ctrl-F, and the cursor goes to the next row.
void accept_line(line_edit& edit) {
  copy_text(previous_line, edit.text);
  apply_char(code_carriage_return);
  apply_char(code_line_feed);
}

using line_key_action = void (*)(line_edit&);

// What each control code does in line input; every one not named is ignored.
constexpr std::array<line_key_action, 32> control_key_actions = [] {
  std::array<line_key_action, 32> actions{};
  actions.fill(ignore_key);
  actions[1] = erase_all;     // Ctrl-A
  actions[4] = copy_one;      // Ctrl-D
  actions[6] = copy_rest;     // Ctrl-F
  actions[8] = erase_last;    // Backspace
  actions[13] = accept_line;  // Enter
  actions[19] = erase_last;   // Ctrl-S
  actions[27] = erase_all;    // Esc
  return actions;
}();

void apply_line_key(line_edit& edit, int key) {
  if (is_extended(key) || key < 0) {
    return;
  }
  if (key < static_cast<int>(control_key_actions.size())) {
    control_key_actions[static_cast<size_t>(key)](edit);
    return;
  }
  store_and_echo(edit, static_cast<uint8_t>(key));
}

}  // namespace

void console_attach(const console_device* device) {
  attached_device = device;
}

void console_reset() {
  for (auto& row : console.cells) {
    row.fill(console_cell{});
  }
  console.column = 1;
  console.row = 1;
  console.colour = startup_colour;
  console.beeps = 0;
  scan_held = false;
  clear_text(previous_line);
}

void clear_screen() {
  for (auto& row : console.cells) {
    row.fill(blank_cell());
  }
  console.column = 1;
  console.row = 1;
  finish_write();
}

void move_cursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > console_columns || row < 1 || row > console_rows) {
    return;
  }
  console.column = column;
  console.row = row;
  show();
}

// Only the foreground's four bits: a larger number (the PC's blink bit) cannot name a
// colour the device has no entry for.
void set_text_colour(uint8_t colour) {
  console.colour = static_cast<uint8_t>(colour & 0x0F);
  show();
}

void write_char(uint8_t c) {
  apply_char(c);
  finish_write();
}

void write_text(std::string_view text) {
  for (const char c : text) {
    apply_char(static_cast<uint8_t>(c));
  }
  finish_write();
}

uint8_t read_key() {
  uint8_t code = 0;
  if (scan_held) {
    scan_held = false;
    code = held_scan;
  } else {
    const int key = wait_for_key();
    if (is_extended(key)) {
      scan_held = true;
      held_scan = static_cast<uint8_t>(key - key_extended);
    } else {
      code = static_cast<uint8_t>(key);
    }
  }
  test_break();
  return code;
}

void read_typed_line(name_text& into) {
  scan_held = false;
  clear_text(into);
  line_edit edit{into, {console.column, console.row}};
  for (;;) {
    const int key = read_one_key();
    apply_line_key(edit, key);
    finish_write();
    if (key == key_enter) {
      return;
    }
  }
}

void console_close() {
  test_break();
}
