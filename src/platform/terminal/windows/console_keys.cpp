// The Windows console's key events as the console's keys: a few rules over the event's
// character, its virtual key and its scan code.
#include "platform/terminal/windows/console_keys.h"

#include <array>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"

namespace {

constexpr uint16_t virtual_escape = 0x1B;
constexpr uint16_t virtual_f11 = 0x7A;
constexpr uint16_t virtual_f12 = 0x7B;
constexpr char16_t character_delete = 0x7F;
constexpr char16_t character_line_feed = 0x0A;
constexpr uint16_t scan_one = 2;  // the row of digits: 1 to 9, 0, - and =
constexpr uint16_t scan_equals = 13;
constexpr uint16_t scan_tab = 15;
constexpr int alt_digit_offset = 118;  // Alt+1 is 120 on the PC
constexpr int alt_tab = 165;

// Shift, Ctrl, Alt (either side), Pause, the locks, the Windows and menu keys: pressed
// alone, the PC gives no key for them.
constexpr std::array<uint16_t, 14> modifier_keys = {0x10, 0x11, 0x12, 0x13, 0x14, 0x90, 0x91,
                                                    0x5B, 0x5C, 0x5D, 0xA0, 0xA1, 0xA4, 0xA5};

bool is_modifier(uint16_t virtual_key) {
  for (const uint16_t key : modifier_keys) {
    if (key == virtual_key) {
      return true;
    }
  }
  return virtual_key == 0xA2 || virtual_key == 0xA3;  // left and right Ctrl
}

bool alt_alone(uint32_t state) {
  const bool alt = (state & (left_alt_pressed | right_alt_pressed)) != 0;
  const bool ctrl = (state & (left_ctrl_pressed | right_ctrl_pressed)) != 0;
  return alt && !ctrl;
}

int alt_code(uint16_t scan) {
  if (scan >= scan_one && scan <= scan_equals) {
    return scan + alt_digit_offset;
  }
  return scan == scan_tab ? alt_tab : scan;
}

// A key that carries a character.
int character_key(const console_key_event& event) {
  if (alt_alone(event.control_state)) {
    return extended_key(alt_code(event.scan_code));
  }
  if (event.character == character_line_feed) {
    return key_enter;
  }
  if (event.character < 0x20 || event.character == character_delete) {
    return event.character;
  }
  if (event.character >= 0xD800 && event.character <= 0xDBFF) {
    return key_none;  // the first half of a character past the plane: the second is refused
  }
  // No glyph in the code page (a low surrogate among them), or a picture of a control
  // code: refused, and the console rings the bell.
  const int byte = cp437_from_unicode(event.character);
  static_assert(cp437_none < 0x20);
  return byte < 0x20 ? key_refused : byte;
}

// A key without a character: Esc, a function, cursor or editing key, or a modifier.
int plain_key(const console_key_event& event) {
  if (event.virtual_key == virtual_escape) {
    return key_escape;  // Wine gives Esc no character; Windows gives it 27
  }
  if (is_modifier(event.virtual_key) || event.scan_code == 0) {
    return key_none;
  }
  if (event.virtual_key == virtual_f11) {
    return extended_key(scan_f11);
  }
  if (event.virtual_key == virtual_f12) {
    return extended_key(scan_f12);
  }
  return extended_key(event.scan_code);
}

}  // namespace

int console_key_of(const console_key_event& event) {
  if (!event.down) {
    return key_none;
  }
  return event.character != 0 ? character_key(event) : plain_key(event);
}
