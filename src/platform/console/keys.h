// Decoded keys as the console sees them. Codes 0-255 are character codes (CP437 bytes);
// keys that are not one byte (function keys, cursor keys, Alt and a key) are
// `key_extended` plus their PC scan code, which `read_key` hands out as 0 followed by the
// held scan code.
#pragma once

constexpr int key_extended = 256;
constexpr int key_none = -1;  // a wait for a key that was woken by a signal
// A key that the console cannot take (a character with no glyph in code page 437, a byte
// the terminal's character set does not decode): the console rings the bell for it and
// takes nothing.
constexpr int key_refused = -2;

constexpr int key_enter = 13;
constexpr int key_backspace = 8;
constexpr int key_escape = 27;

constexpr int scan_f1 = 59;  // F1-F10 are 59-68
constexpr int scan_f11 = 133;
constexpr int scan_f12 = 134;
constexpr int scan_home = 71;
constexpr int scan_up = 72;
constexpr int scan_page_up = 73;
constexpr int scan_left = 75;
constexpr int scan_right = 77;
constexpr int scan_end = 79;
constexpr int scan_down = 80;
constexpr int scan_page_down = 81;
constexpr int scan_insert = 82;
constexpr int scan_delete = 83;

constexpr int extended_key(int scan) {
  return key_extended + scan;
}
constexpr bool is_extended(int key) {
  return key >= key_extended;
}
