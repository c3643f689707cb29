// The key decoder: byte sequences as terminals send them, and the keys they must give.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"

namespace {

std::vector<int> decode(key_decoder& decoder, std::string_view bytes, int pause_ms = 0) {
  std::vector<int> keys;
  for (const char c : bytes) {
    if (pause_ms > 0) {
      const int key = key_decoder_timeout(decoder, pause_ms);
      if (key != key_none) {
        keys.push_back(key);
      }
    }
    const int key = key_decoder_feed(decoder, static_cast<uint8_t>(c)).key;
    if (key != key_none) {
      keys.push_back(key);
    }
  }
  return keys;
}

// Feeds the bytes, then lets the Esc wait run out, as a terminal falls silent.
std::vector<int> decode_all(std::string_view bytes, int pause_ms = 0) {
  key_decoder decoder;
  std::vector<int> keys = decode(decoder, bytes, pause_ms);
  const int last = key_decoder_timeout(decoder, escape_timeout_ms);
  if (last != key_none) {
    keys.push_back(last);
  }
  return keys;
}

constexpr int up = extended_key(scan_up);
constexpr int down = extended_key(scan_down);
constexpr int left = extended_key(scan_left);
constexpr int right = extended_key(scan_right);
constexpr int home = extended_key(scan_home);
constexpr int end = extended_key(scan_end);
constexpr int page_up = extended_key(scan_page_up);
constexpr int page_down = extended_key(scan_page_down);
constexpr int insert = extended_key(scan_insert);
constexpr int del = extended_key(scan_delete);
constexpr int f11 = extended_key(scan_f11);
constexpr int f12 = extended_key(scan_f12);
constexpr int f(int n) {
  return extended_key(scan_f1 + n - 1);
}
constexpr int alt(int scan) {
  return extended_key(scan);
}

struct key_case {
  const char* what;
  std::string_view bytes;
  std::vector<int> keys;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const key_case& c, std::ostream* os) {
  *os << c.what;
}

class decoded_keys : public testing::TestWithParam<key_case> {};

TEST_P(decoded_keys, all_bytes_at_once) {
  EXPECT_EQ(decode_all(GetParam().bytes), GetParam().keys);
}

// A sequence split over reads that arrive 10 ms apart decodes the same.
TEST_P(decoded_keys, a_byte_at_a_time) {
  EXPECT_EQ(decode_all(GetParam().bytes, 10), GetParam().keys);
}

using namespace std::string_view_literals;

const key_case plain_cases[] = {
    {"ascii", "aZ9 ~", {'a', 'Z', '9', ' ', '~'}},
    // An LF or a NUL right after a CR is part of that Enter; every other CR or LF is one.
    {"cr_lf_is_one_enter", "a\r\nb", {'a', key_enter, 'b'}},
    {"cr_nul_is_one_enter", "\r\0"sv, {key_enter}},
    {"cr_and_lf_alone_are_enter",
     "\r\ra\nb\n",
     {key_enter, key_enter, 'a', key_enter, 'b', key_enter}},
    {"lf_cr_is_two_enters", "\n\r", {key_enter, key_enter}},
    {"only_the_first_lf_belongs_to_the_cr", "\r\n\n\r\n", {key_enter, key_enter, key_enter}},
    {"pasted_dos_lines", "one\r\ntwo\r\n", {'o', 'n', 'e', key_enter, 't', 'w', 'o', key_enter}},
    {"del_and_bs_are_backspace", "\x7f\b", {key_backspace, key_backspace}},
    {"control_keys", "\x01\x04\x06\x13\x1a\x03\t", {1, 4, 6, 19, 26, 3, 9}},
    {"nul_is_ctrl_at", "\0"sv, {extended_key(3)}},
    {"utf8_latin", "\xc3\xa9\xc3\x87", {130, 128}},
    {"utf8_box_drawing", "\xe2\x95\x94\xe2\x96\x91", {201, 176}},
    {"utf8_no_break_space", "\xc2\xa0", {255}},
    // A character that cannot be taken is refused once, however many bytes it has.
    {"utf8_outside_the_code_page",
     "\xe2\x82\xac\xf0\x9f\x98\x80x",
     {key_refused, key_refused, 'x'}},
    {"utf8_not_in_the_code_page_inside_a_name", "S\xc3\xa3o", {'S', key_refused, 'o'}},
    {"utf8_picture_of_a_control_code",
     "\xe2\x98\xba\xe2\x99\xaax",
     {key_refused, key_refused, 'x'}},
    // The house is character 127, a character like any other; the DEL byte is Backspace.
    {"utf8_house_is_127",
     "a\xe2\x8c\x82"
     "b\x7f",
     {'a', 127, 'b', key_backspace}},
    // A stray or broken byte is refused; broken off by a key, that key is the one kept.
    {"utf8_broken_character", "\xc3x\x80y", {'x', key_refused, 'y'}},
    {"utf8_broken_by_another_character", "\xc3\xc3\xa9", {key_refused, 130}},
    {"utf8_cut_off_at_the_end", "a\xe2\x95", {'a', key_refused}},
    {"utf8_overlong_and_surrogate",
     "\xc0\x80\xe0\x80\x80\xed\xa0\x80z",
     {key_refused, key_refused, key_refused, key_refused, 'z'}},
};
INSTANTIATE_TEST_SUITE_P(plain, decoded_keys, testing::ValuesIn(plain_cases),
                         [](const auto& info) { return std::string(info.param.what); });

const key_case xterm_cases[] = {
    {"csi_cursor", "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F", {up, down, right, left, home, end}},
    {"ss3_cursor", "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF", {up, down, right, left, home, end}},
    {"ss3_f1_to_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {f(1), f(2), f(3), f(4)}},
    {"f5_to_f12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {f(5), f(6), f(7), f(8), f(9), f(10), f11, f12}},
    {"editing_keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {insert, del, page_up, page_down}},
    {"modified_cursor", "\x1b[1;5A\x1b[1;2D\x1b[1;3H\x1b[1;6F", {up, left, home, end}},
    {"modified_function", "\x1b[1;2P\x1b[15;5~\x1b[24;2~\x1b[3;3~", {f(1), f(5), f12, del}},
    {"old_xterm_ss3_modifier", "\x1bO5A\x1bO2P", {up, f(1)}},
    {"shift_tab", "\x1b[Z", {extended_key(15)}},
    {"keypad_application_mode", "\x1bOM\x1bOp\x1bOy\x1bOk", {key_enter, '0', '9', '+'}},
};
INSTANTIATE_TEST_SUITE_P(xterm, decoded_keys, testing::ValuesIn(xterm_cases),
                         [](const auto& info) { return std::string(info.param.what); });

const key_case other_terminal_cases[] = {
    {"vt220_find_select_and_f1_to_f4",
     "\x1b[1~\x1b[4~\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
     {home, end, f(1), f(2), f(3), f(4)}},
    {"rxvt_home_end", "\x1b[7~\x1b[8~", {home, end}},
    {"rxvt_ctrl_shift_forms", "\x1b[2^\x1b[3$\x1b[5@\x1b[6^", {insert, del, page_up, page_down}},
    {"rxvt_shift_and_ctrl_arrows", "\x1b[a\x1b[d\x1bOb\x1bOc", {up, left, down, right}},
    {"rxvt_alt_before_a_sequence", "\x1b\x1b[A\x1b\x1bOP", {up, f(1)}},
    {"linux_console_f1_to_f5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {f(1), f(2), f(3), f(4), f(5)}},
};
INSTANTIATE_TEST_SUITE_P(other_terminals, decoded_keys, testing::ValuesIn(other_terminal_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// Nothing of a sequence that names no key leaks out as characters.
const key_case unknown_cases[] = {
    {"bracketed_paste_marks", "\x1b[200~ab\x1b[201~", {'a', 'b'}},
    {"unknown_numbers", "\x1b[99~\x1b[25~\x1b[0~\x1b[~x", {'x'}},
    {"sgr_mouse_report", "\x1b[<0;10;20Mx", {'x'}},
    {"device_attributes_reply", "\x1b[?1;2cx", {'x'}},
    {"many_parameters", "\x1b[1;2;3;4;5;6;7Xx", {'x'}},
    {"intermediate_byte", "\x1b[1 qx", {'x'}},
    {"huge_parameter", "\x1b[99999999999~x", {'x'}},
    {"keypad_begin", "\x1b[E\x1bOEx", {'x'}},
    {"linux_console_unknown", "\x1b[[Zx", {'x'}},
    {"kitty_key", "\x1b[97;5ux", {'x'}},
    {"control_code_ends_a_sequence", "\x1b[1\r\x1b[2\x7f", {key_enter, key_backspace}},
    {"escape_restarts_a_sequence", "\x1b[1;\x1b[B", {down}},
};
INSTANTIATE_TEST_SUITE_P(unknown_sequences, decoded_keys, testing::ValuesIn(unknown_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// What a terminal sends unasked: control strings of any length and mouse reports of every
// encoding are taken out whole, and the keys around them stay.
const std::string clipboard_answer =
    "\x1b]52;c;" + std::string(400, 'Q') + "\x1b\\";  // OSC 52, far longer than any answer

const key_case unasked_cases[] = {
    {"dcs_status_answer", "a\x1bP1$r0m\x1b\\b", {'a', 'b'}},
    {"dcs_ended_by_bel", "\x1bP>|xterm(390)\ax", {'x'}},
    {"osc_clipboard_answer_of_400_bytes", clipboard_answer, {}},
    {"osc_title_with_utf8", "\x1b]l caf\xc3\xa9 \xe2\x95\x94\x1b\\x", {'x'}},
    {"apc_kitty_graphics_answer", "\x1b_Gi=31;OK\x1b\\x", {'x'}},
    {"pm_and_sos", "\x1b^private\x1b\\\x1bXstring\x1b\\x", {'x'}},
    {"can_and_sub_cancel_a_string", "\x1bPabc\x18x\x1b_def\x1ay", {'x', 'y'}},
    {"an_esc_ends_a_string_and_begins_a_key", "\x1bP1$r\x1b[A", {extended_key(scan_up)}},
    {"enter_ends_a_string_cut_short", "\x1bPabc\r", {key_enter}},
    {"backspace_ends_a_string_cut_short", "\x1b_abc\x7f", {key_backspace}},
    {"x10_mouse_report", "a\x1b[M !!b", {'a', 'b'}},
    {"x10_mouse_report_of_every_byte", "\x1b[M\x7f\x1b\rx", {'x'}},
    {"x10_mouse_report_in_utf8_form", "\x1b[M \xc3\xa1\xc4\x80x", {'x'}},
    {"sgr_mouse_press_and_release", "\x1b[<0;10;20M\x1b[<0;10;20mx", {'x'}},
    {"urxvt_mouse_report", "\x1b[32;10;20Mx", {'x'}},
    // Alt and a string's letter, then the Esc timeout or a new ESC: that key.
    {"alt_p_alone", "\x1bP", {extended_key(25)}},
    {"alt_p_repeated", "\x1bP\x1bP\x1bP", {extended_key(25), extended_key(25), extended_key(25)}},
    {"alt_x_underscore_caret_bracket",
     "\x1bX\x1b_\x1b^\x1b]",
     {extended_key(45), extended_key(130), extended_key(125), extended_key(27)}},
    {"esc_then_a_string", "\x1b\x1bPabc\x1b\\x", {key_escape, 'x'}},
};
INSTANTIATE_TEST_SUITE_P(unasked, decoded_keys, testing::ValuesIn(unasked_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// Alt and a string's letter is that key when the next key comes after the Esc timeout,
// as a typed one does.
TEST(unasked_strings, alt_and_a_strings_letter_then_a_key_later_stay_keys) {
  for (const char letter : {'P', 'X', ']', '^', '_'}) {
    key_decoder decoder;
    EXPECT_EQ(decode(decoder, std::string{'\x1b', letter}), std::vector<int>{}) << letter;
    EXPECT_NE(key_decoder_timeout(decoder, escape_timeout_ms), key_none) << letter;
    EXPECT_EQ(decode(decoder, "ab"), (std::vector<int>{'a', 'b'})) << letter;
  }
}

// A string that never ends is over once no byte came for the string timeout: the keys
// typed after it are keys. Until then its bytes, however slow, are the string's.
TEST(unasked_strings, a_string_that_stalls_is_dropped_after_the_string_timeout) {
  key_decoder decoder;
  EXPECT_EQ(decode(decoder, "\x1bP1$r"), std::vector<int>{});
  EXPECT_EQ(key_decoder_wait_ms(decoder), string_timeout_ms);
  EXPECT_EQ(key_decoder_timeout(decoder, string_timeout_ms - 1), key_none);
  EXPECT_EQ(decode(decoder, "0m"), std::vector<int>{});  // still the string's
  EXPECT_EQ(key_decoder_timeout(decoder, string_timeout_ms), key_none);
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
  EXPECT_EQ(decode(decoder, "ab"), (std::vector<int>{'a', 'b'}));
}

// Alt and a key is one key, 0 and the PC's Alt code, which line input ignores.
const key_case alt_cases[] = {
    {"letters_either_case", "\x1bx\x1bX\x1bq\x1bm", {alt(45), alt(45), alt(16), alt(50)}},
    {"digits_and_shifted_digits",
     "\x1b"
     "1\x1b"
     "0\x1b!",
     {alt(120), alt(129), alt(120)}},
    {"punctuation", "\x1b-\x1b=\x1b;\x1b/", {alt(130), alt(131), alt(39), alt(53)}},
    {"enter_backspace_tab", "\x1b\r\x1b\x7f\x1b\t", {alt(28), alt(14), alt(165)}},
    {"ctrl_alt_letter", "\x1b\x01", {alt(30)}},
    {"non_ascii_character", "\x1b\xc3\xa9x", {alt(0), 'x'}},
    {"lone_escape", "\x1b", {key_escape}},
    {"escape_then_escape_waits_once", "\x1b\x1b", {key_escape}},
    {"three_escapes", "\x1b\x1b\x1b", {key_escape, key_escape}},
};
INSTANTIATE_TEST_SUITE_P(alt, decoded_keys, testing::ValuesIn(alt_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- The Esc wait -------------------------------------------------------------------

TEST(escape_timeout, a_lone_escape_is_esc_after_50_ms_and_not_at_49) {
  key_decoder decoder;
  EXPECT_EQ(key_decoder_feed(decoder, 0x1b).key, key_none);
  EXPECT_EQ(key_decoder_wait_ms(decoder), 50);
  EXPECT_EQ(key_decoder_timeout(decoder, 49), key_none);
  EXPECT_EQ(key_decoder_wait_ms(decoder), 1);
  EXPECT_EQ(key_decoder_timeout(decoder, 1), key_escape);
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
}

TEST(escape_timeout, fifty_ms_at_once_complete_the_escape) {
  key_decoder decoder;
  key_decoder_feed(decoder, 0x1b);
  EXPECT_EQ(key_decoder_timeout(decoder, 50), key_escape);
}

TEST(escape_timeout, a_byte_within_the_wait_makes_a_sequence) {
  key_decoder decoder;
  key_decoder_feed(decoder, 0x1b);
  EXPECT_EQ(key_decoder_timeout(decoder, 49), key_none);
  EXPECT_EQ(key_decoder_feed(decoder, '[').key, key_none);
  EXPECT_EQ(key_decoder_timeout(decoder, 49), key_none);  // the wait starts again
  EXPECT_EQ(key_decoder_feed(decoder, 'A').key, up);
}

TEST(escape_timeout, escape_and_an_introducer_alone_are_alt_and_that_key) {
  for (const auto& [introducer, scan] : {std::pair{'[', 26}, std::pair{'O', 24}}) {
    key_decoder decoder;
    key_decoder_feed(decoder, 0x1b);
    key_decoder_feed(decoder, static_cast<uint8_t>(introducer));
    EXPECT_EQ(key_decoder_timeout(decoder, 50), alt(scan)) << introducer;
  }
}

// Once a sequence has its parameters, no wait cuts it: its rest would leak as text.
TEST(escape_timeout, a_sequence_under_way_waits_for_its_final_byte) {
  key_decoder decoder;
  decode(decoder, "\x1b[1;5");
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
  EXPECT_EQ(key_decoder_timeout(decoder, 1000), key_none);
  EXPECT_EQ(key_decoder_feed(decoder, 'C').key, right);
}

TEST(escape_timeout, nothing_waits_between_keys) {
  key_decoder decoder;
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
  EXPECT_EQ(key_decoder_timeout(decoder, 1000), key_none);
  decode(decoder, "\x1b[1;");  // a sequence under way waits for its final byte, not for time
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
}

// Half a character waits the Esc timeout for the rest, then is refused.
TEST(escape_timeout, half_a_character_is_refused_after_it) {
  key_decoder decoder;
  decode(decoder, "\xc3");
  EXPECT_EQ(key_decoder_wait_ms(decoder), escape_timeout_ms);
  EXPECT_EQ(key_decoder_timeout(decoder, escape_timeout_ms - 1), key_none);
  EXPECT_EQ(key_decoder_timeout(decoder, 1), key_refused);
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
}

// An LF belongs to the CR before it only within the Esc timeout; the CR's Enter is
// handed out at once, and the wait after it completes nothing.
TEST(escape_timeout, an_lf_long_after_a_cr_is_an_enter_of_its_own) {
  key_decoder decoder;
  EXPECT_EQ(decode(decoder, "\r"), std::vector<int>{key_enter});
  EXPECT_EQ(key_decoder_wait_ms(decoder), escape_timeout_ms);
  EXPECT_EQ(key_decoder_timeout(decoder, escape_timeout_ms - 1), key_none);
  EXPECT_EQ(decode(decoder, "\n"), std::vector<int>{});  // 49 ms: the same Enter
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
  EXPECT_EQ(decode(decoder, "\r"), std::vector<int>{key_enter});
  EXPECT_EQ(key_decoder_timeout(decoder, escape_timeout_ms), key_none);
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
  EXPECT_EQ(decode(decoder, "\n"), std::vector<int>{key_enter});  // 50 ms: a new Enter
}

TEST(key_decoder_reset, drops_the_sequence_under_way) {
  key_decoder decoder;
  decode(decoder, "\x1b[1;");
  key_decoder_reset(decoder);
  EXPECT_EQ(decode(decoder, "A"), std::vector<int>{'A'});
}

}  // namespace
