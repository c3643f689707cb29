// The key decoder's tables: the bytes it knows by name, and each key that a byte, an Alt
// key or a sequence's final byte or number stands for, as the PC's key codes (keys.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console/keys.h"

namespace key_decoding {

constexpr uint8_t byte_escape = 0x1B;
constexpr uint8_t byte_delete = 0x7F;
constexpr uint8_t byte_cancel = 0x18;       // CAN and SUB cancel a control string
constexpr uint8_t byte_substitute = 0x1A;   // (and are no key then)
constexpr uint8_t byte_c1_st = 0x9C;        // ST as one byte, on a terminal of an 8-bit set
constexpr int mouse_report_characters = 3;  // ESC [ M and the button, column, row
constexpr int scan_ctrl_at = 3;             // Ctrl-@ (NUL) on the PC
constexpr int scan_back_tab = 15;
constexpr int scan_alt_unmapped = 0;  // Alt and a key that the PC gives no code
constexpr uint16_t parameter_limit = 9999;

// A table of 128 keys indexed by a 7-bit byte, filled from (bytes, key) groups.
struct key_group {
  std::string_view bytes;
  int key;
};
using byte_table = std::array<int, 128>;

template <size_t n>
constexpr byte_table make_table(int otherwise, const std::array<key_group, n>& groups) {
  byte_table table{};
  table.fill(otherwise);
  for (const key_group& group : groups) {
    for (const char c : group.bytes) {
      table[static_cast<uint8_t>(c)] = group.key;
    }
  }
  return table;
}

// Single bytes outside escape sequences; every byte not listed is its own code.
constexpr byte_table plain_keys = [] {
  byte_table table{};
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<int>(i);
  }
  table['\r'] = key_enter;
  table['\n'] = key_enter;
  table[byte_delete] = key_backspace;
  table['\b'] = key_backspace;
  table[0] = extended_key(scan_ctrl_at);
  return table;
}();

// Alt and a key: the scan code that the PC's keyboard gives, by the byte that follows ESC.
// Shifted and control forms share their key's code.
constexpr byte_table alt_scan_codes =
    make_table(scan_alt_unmapped,
               std::array<key_group, 51>{{
                   {"qQ\x11", 16}, {"wW\x17", 17},  {"eE\x05", 18}, {"rR\x12", 19},  {"tT\x14", 20},
                   {"yY\x19", 21}, {"uU\x15", 22},  {"iI", 23},     {"oO\x0F", 24},  {"pP\x10", 25},
                   {"aA\x01", 30}, {"sS\x13", 31},  {"dD\x04", 32}, {"fF\x06", 33},  {"gG\x07", 34},
                   {"hH", 35},     {"jJ", 36},      {"kK\x0B", 37}, {"lL\x0C", 38},  {"zZ\x1A", 44},
                   {"xX\x18", 45}, {"cC\x03", 46},  {"vV\x16", 47}, {"bB\x02", 48},  {"nN\x0E", 49},
                   {"mM", 50},     {"1!", 120},     {"2@", 121},    {"3#", 122},     {"4$", 123},
                   {"5%", 124},    {"6^", 125},     {"7&", 126},    {"8*", 127},     {"9(", 128},
                   {"0)", 129},    {"-_\x1F", 130}, {"=+", 131},    {"[{", 26},      {"]}\x1D", 27},
                   {";:", 39},     {"'\"", 40},     {"`~", 41},     {"\\|\x1C", 43}, {",<", 51},
                   {".>", 52},     {"/?", 53},      {" ", 57},      {"\b\x7F", 14},  {"\r\n", 28},
                   {"\t", 165},
               }});

// The final byte of ESC [ ... and ESC O ...: cursor keys and F1-F4, in every form.
// A final whose key depends on the first parameter is `by_number`.
constexpr int by_number = -2;
constexpr byte_table final_keys = make_table(
    key_none,
    std::array<key_group, 12>{{
        {"Aa", extended_key(scan_up)},    // xterm/VT220 Up; rxvt's Shift and Ctrl forms are a
        {"Bb", extended_key(scan_down)},  // lower-case final
        {"Cc", extended_key(scan_right)},
        {"Dd", extended_key(scan_left)},
        {"H", extended_key(scan_home)},
        {"F", extended_key(scan_end)},
        {"P", extended_key(scan_f1)},
        {"Q", extended_key(scan_f1 + 1)},
        {"R", extended_key(scan_f1 + 2)},
        {"S", extended_key(scan_f1 + 3)},
        {"Z", extended_key(scan_back_tab)},  // Shift-Tab
        {"~^@$", by_number},                 // VT220 ESC [ n ~; rxvt's ^ @ $ forms
    }});

// ESC O and a keypad key in application mode: the character it types.
constexpr byte_table keypad_keys = make_table(key_none, std::array<key_group, 18>{{
                                                            {"M", key_enter},
                                                            {"j", '*'},
                                                            {"k", '+'},
                                                            {"l", ','},
                                                            {"m", '-'},
                                                            {"n", '.'},
                                                            {"o", '/'},
                                                            {"p", '0'},
                                                            {"q", '1'},
                                                            {"r", '2'},
                                                            {"s", '3'},
                                                            {"t", '4'},
                                                            {"u", '5'},
                                                            {"v", '6'},
                                                            {"w", '7'},
                                                            {"x", '8'},
                                                            {"y", '9'},
                                                            {"X", '='},
                                                        }});

// ESC [ n ~ by its number n (VT220, xterm, rxvt and the Linux console).
constexpr std::array<int, 25> numbered_keys = {
    key_none,                      // 0
    extended_key(scan_home),       // 1 Home (Find)
    extended_key(scan_insert),     // 2 Insert
    extended_key(scan_delete),     // 3 Delete
    extended_key(scan_end),        // 4 End (Select)
    extended_key(scan_page_up),    // 5 Page Up
    extended_key(scan_page_down),  // 6 Page Down
    extended_key(scan_home),       // 7 rxvt Home
    extended_key(scan_end),        // 8 rxvt End
    key_none,                      // 9
    key_none,                      // 10
    extended_key(scan_f1),         // 11 F1
    extended_key(scan_f1 + 1),     // 12 F2
    extended_key(scan_f1 + 2),     // 13 F3
    extended_key(scan_f1 + 3),     // 14 F4
    extended_key(scan_f1 + 4),     // 15 F5
    key_none,                      // 16
    extended_key(scan_f1 + 5),     // 17 F6
    extended_key(scan_f1 + 6),     // 18 F7
    extended_key(scan_f1 + 7),     // 19 F8
    extended_key(scan_f1 + 8),     // 20 F9
    extended_key(scan_f1 + 9),     // 21 F10
    key_none,                      // 22
    extended_key(scan_f11),        // 23 F11
    extended_key(scan_f12),        // 24 F12
};

}  // namespace key_decoding
