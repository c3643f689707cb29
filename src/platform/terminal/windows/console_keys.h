// The Windows console's key events as the console's keys (keys.h). Pure: it does no I/O,
// so that its table is tested on its own.
//
// - A key with a character is that character's code page 437 byte; characters outside
//   the code page are ignored. Control characters (Enter 13, Backspace 8, Tab, Ctrl and
//   a letter) are their own codes, but for LF (Ctrl+Enter, or Enter itself where Wine's
//   console got it through the terminal's line discipline), which is Enter as well, as a
//   terminal's LF is.
// - Alt and a key (not AltGr, which is Ctrl and Alt together) is 0 + the PC's Alt code:
//   the key's scan code, 120-131 for the row of digits, 165 for Tab.
// - A key with no character is 0 + its scan code: the function keys (F11 and F12 as the
//   PC's 133 and 134), the cursor and editing keys, Ctrl-@. Modifier and lock keys alone
//   are no key. Esc is 27 with or without a character.
// - A key going up is no key; a key held down counts as often as it repeated.
#pragma once

#include <cstdint>

struct console_key_event {
  bool down = true;
  uint16_t repeat = 1;
  uint16_t virtual_key = 0;
  uint16_t scan_code = 0;
  char16_t character = 0;
  uint32_t control_state = 0;  // the console's flags: Alt, Ctrl, Shift and the locks
};

// The console's flags for the modifier keys (as the Windows headers give them).
constexpr uint32_t right_alt_pressed = 0x0001;
constexpr uint32_t left_alt_pressed = 0x0002;
constexpr uint32_t right_ctrl_pressed = 0x0004;
constexpr uint32_t left_ctrl_pressed = 0x0008;

// The key an event stands for, or key_none.
int console_key_of(const console_key_event& event);
