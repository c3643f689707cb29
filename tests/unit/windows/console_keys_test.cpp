// The Windows console's key events, as Windows and Wine deliver them, and the keys they
// must give.
#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "platform/terminal/windows/console_keys.h"

namespace {

constexpr uint32_t shift = 0x0010;
constexpr uint32_t left_ctrl = left_ctrl_pressed;
constexpr uint32_t left_alt = left_alt_pressed;
constexpr uint32_t alt_gr = right_alt_pressed | left_ctrl_pressed;

struct event_case {
  const char* what;
  console_key_event event;
  int key;
};

console_key_event typed(uint16_t virtual_key, uint16_t scan, char16_t character,
                        uint32_t state = 0) {
  return {true, 1, virtual_key, scan, character, state};
}

class console_key_events : public testing::TestWithParam<event_case> {};

TEST_P(console_key_events, give_the_pc_key) {
  EXPECT_EQ(console_key_of(GetParam().event), GetParam().key) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    events, console_key_events,
    testing::Values(
        event_case{"a", typed(0x41, 0x1E, u'a'), 'a'},
        event_case{"shift A", typed(0x41, 0x1E, u'A', shift), 'A'},
        event_case{"e acute (CP437 130)", typed(0, 0, u'\u00E9'), 130},
        event_case{"a box corner pasted (CP437 201)", typed(0, 0, u'\u2554'), 201},
        event_case{"the house (CP437 127)", typed(0, 0, u'\u2302'), 127},
        event_case{"the euro sign, not in the code page", typed(0, 0, u'\u20AC'), key_refused},
        event_case{"a picture of a control code", typed(0, 0, u'\u263A'), key_refused},
        event_case{"first half of a character beyond the plane", typed(0, 0, u'\xD83D'), key_none},
        event_case{"second half of a character beyond the plane", typed(0, 0, u'\xDE00'),
                   key_refused},
        event_case{"Enter", typed(0x0D, 0x1C, u'\r'), key_enter},
        event_case{"Ctrl+Enter (LF)", typed(0x0D, 0x1C, u'\n', left_ctrl), key_enter},
        // Wine gives an LF from the terminal as Ctrl+J.
        event_case{"LF from the terminal", typed(0x4A, 0x24, u'\n', left_ctrl), key_enter},
        event_case{"Backspace", typed(0x08, 0x0E, u'\b'), key_backspace},
        event_case{"Ctrl-Backspace", typed(0x08, 0x0E, u'\x7F', left_ctrl), 127},
        event_case{"Tab", typed(0x09, 0x0F, u'\t'), 9},
        event_case{"Ctrl-S", typed(0x53, 0x1F, u'\x13', left_ctrl), 19},
        event_case{"Ctrl-A", typed(0x41, 0x1E, u'\x01', left_ctrl), 1},
        event_case{"Ctrl-Z", typed(0x5A, 0x2C, u'\x1A', left_ctrl), 26},
        event_case{"Esc as Windows gives it", typed(0x1B, 0x01, u'\x1B'), key_escape},
        // Wine's console gives Esc no character: it is still Esc.
        event_case{"Esc as Wine gives it", typed(0x1B, 0x01, 0), key_escape},
        event_case{"F1", typed(0x70, 0x3B, 0), extended_key(scan_f1)},
        event_case{"F10", typed(0x79, 0x44, 0), extended_key(scan_f1 + 9)},
        event_case{"F11 (scan 0x57, PC 133)", typed(0x7A, 0x57, 0), extended_key(scan_f11)},
        event_case{"F12 (scan 0x58, PC 134)", typed(0x7B, 0x58, 0), extended_key(scan_f12)},
        event_case{"Up", typed(0x26, 0x48, 0), extended_key(scan_up)},
        event_case{"Ctrl-Right is Right", typed(0x27, 0x4D, 0, left_ctrl),
                   extended_key(scan_right)},
        event_case{"Home", typed(0x24, 0x47, 0), extended_key(scan_home)},
        event_case{"Page Down", typed(0x22, 0x51, 0), extended_key(scan_page_down)},
        event_case{"Insert", typed(0x2D, 0x52, 0), extended_key(scan_insert)},
        event_case{"Delete", typed(0x2E, 0x53, 0), extended_key(scan_delete)},
        event_case{"Ctrl-@", typed(0x32, 0x03, 0, left_ctrl | shift), extended_key(3)},
        event_case{"Alt+Q", typed(0x51, 0x10, u'q', left_alt), extended_key(16)},
        event_case{"Alt+A", typed(0x41, 0x1E, u'a', left_alt), extended_key(30)},
        event_case{"Alt+1 (PC 120)", typed(0x31, 0x02, u'1', left_alt), extended_key(120)},
        event_case{"Alt+= (PC 131)", typed(0xBB, 0x0D, u'=', left_alt), extended_key(131)},
        event_case{"Alt+Tab (PC 165)", typed(0x09, 0x0F, u'\t', left_alt), extended_key(165)},
        event_case{"AltGr+Q is @ on a German keyboard", typed(0x51, 0x10, u'@', alt_gr), '@'},
        event_case{"Shift alone", typed(0x10, 0x2A, 0, shift), key_none},
        event_case{"Ctrl alone", typed(0x11, 0x1D, 0, left_ctrl), key_none},
        event_case{"Alt alone", typed(0x12, 0x38, 0, left_alt), key_none},
        event_case{"Caps Lock", typed(0x14, 0x3A, 0), key_none},
        event_case{"a key up", {false, 1, 0x41, 0x1E, u'a', 0}, key_none},
        event_case{"Esc up", {false, 1, 0x1B, 0x01, 0, 0}, key_none}));

}  // namespace
