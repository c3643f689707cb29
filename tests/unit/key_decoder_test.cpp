// The key decoder: byte sequences as terminals send them, and the keys they must give.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"

namespace {

// Feeds byte sequences to a key decoder and compares the key codes that come out with a table.
// Bytes go in one at a time through key_decoder_feed, and the passing of time is played by
// key_decoder_timeout, so no test really sleeps. The decoder object carries the unfinished
// sequence and its wait from call to call, which is why each case starts with a fresh one. The
// tables run through one fixture twice, without pauses and with short ones; the tests after them
// drive the decoder step by step to check the wait itself.
std::vector<int> decode(key_decoder& decoder, std::string_view bytes, int pause_ms = 0) {
  std::vector<int> keys;
  for (const char c : bytes) {
    // The pause comes before the byte, so a key that the silence completes is stored ahead of the
    // byte's own key. Before the first byte of a fresh decoder nothing waits and the pause gives
    // no key.
    if (pause_ms > 0) {
      const int key = key_decoder_timeout(decoder, pause_ms);
      if (key != key_none) {
        keys.push_back(key);
      }
    }
    // The cast matters where char is signed: 0xc3 would otherwise reach the decoder as a negative
    // number. key_none means that the byte completed no key, as with the first two bytes of
    // "\x1b[A".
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
  // A trailing Esc may still be the start of a sequence, so feeding alone does not report it.
  // Without this last wait the row "\x1b" would give an empty list instead of key_escape.
  const int last = key_decoder_timeout(decoder, escape_timeout_ms);
  if (last != key_none) {
    keys.push_back(last);
  }
  return keys;
}

// Cursor keys have no character, so the expected value is built from the scan code by
// extended_key. The modified forms in the tables expect these same values.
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
// Counts on from the scan code of F1: f(5) is extended_key(scan_f1 + 4). The tables call it for 1
// to 10; F11 and F12 have constants of their own.
constexpr int f(int n) {
  return extended_key(scan_f1 + n - 1);
}
// Gives the same value as extended_key; the separate name marks the rows where Alt is held, as
// alt(45) for Alt and x.
constexpr int alt(int scan) {
  return extended_key(scan);
}

// A row is one input and the keys it must give, in order. The bytes are a string_view made from a
// literal, so a row that holds a NUL needs the sv suffix, or the view would end before it.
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

// With no pauses, only the final silence can complete a waiting Esc.
TEST_P(decoded_keys, all_bytes_at_once) {
  EXPECT_EQ(decode_all(GetParam().bytes), GetParam().keys);
}

// A sequence split over reads that arrive 10 ms apart decodes the same.
TEST_P(decoded_keys, a_byte_at_a_time) {
  // 10 ms is well below the 50 ms wait, so a gap inside a sequence must not turn its Esc into a
  // key.
  EXPECT_EQ(decode_all(GetParam().bytes, 10), GetParam().keys);
}

using namespace std::string_view_literals;

// Characters come out as their code page 437 numbers: U+00E9 is 130 and U+2554 is 201. A character
// without a number there gives nothing, and neither do the pictures of codes 1 and 13, which would
// pass for control keys. In the house row the literal is split because "\x82b" would be read as
// one longer hex escape.
const key_case plain_cases[] = {
    {"ascii", "aZ9 ~", {'a', 'Z', '9', ' ', '~'}},
    {"cr_and_lf_are_enter", "\r\n", {key_enter, key_enter}},
    {"del_and_bs_are_backspace", "\x7f\b", {key_backspace, key_backspace}},
    {"control_keys", "\x01\x04\x06\x13\x1a\x03\t", {1, 4, 6, 19, 26, 3, 9}},
    {"nul_is_ctrl_at", "\0"sv, {extended_key(3)}},
    {"utf8_latin", "\xc3\xa9\xc3\x87", {130, 128}},
    {"utf8_box_drawing", "\xe2\x95\x94\xe2\x96\x91", {201, 176}},
    {"utf8_no_break_space", "\xc2\xa0", {255}},
    {"utf8_outside_the_code_page", "\xe2\x82\xac\xf0\x9f\x98\x80x", {'x'}},
    {"utf8_picture_of_a_control_code", "\xe2\x98\xba\xe2\x99\xaax", {'x'}},
    // The house is character 127, a character like any other; the DEL byte is Backspace.
    {"utf8_house_is_127",
     "a\xe2\x8c\x82"
     "b\x7f",
     {'a', 127, 'b', key_backspace}},
    {"utf8_broken_character", "\xc3x\x80y", {'x', 'y'}},
    {"utf8_overlong_and_surrogate", "\xc0\x80\xe0\x80\x80\xed\xa0\x80z", {'z'}},
};
// The text in what becomes part of the test's name, so GoogleTest needs it unique within the suite
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(plain, decoded_keys, testing::ValuesIn(plain_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// The number before "~" does not run in step with the function keys: 15 is F5, but 17 is F6 and 23
// is F11. A modifier is read and dropped, so "\x1b[1;5A" is plain up.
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

// Several spellings lead to one key: 1 and 7 are both Home. In the "[[" rows the second bracket
// must not end the sequence, since the letter after it names the key.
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
// The trailing x in many of these rows shows where the sequence ended: swallowing a byte too many
// would lose it, and stopping too early would put other characters before it.
INSTANTIATE_TEST_SUITE_P(unknown_sequences, decoded_keys, testing::ValuesIn(unknown_cases),
                         [](const auto& info) { return std::string(info.param.what); });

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
// With three escapes the final silence can add only one key, so in the run without pauses the
// other key_escape has to come from the feeding.
INSTANTIATE_TEST_SUITE_P(alt, decoded_keys, testing::ValuesIn(alt_cases),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- The Esc wait -------------------------------------------------------------------

TEST(escape_timeout, a_lone_escape_is_esc_after_50_ms_and_not_at_49) {
  key_decoder decoder;
  EXPECT_EQ(key_decoder_feed(decoder, 0x1b).key, key_none);
  EXPECT_EQ(key_decoder_wait_ms(decoder), 50);
  // Elapsed time adds up over calls: 49 ms leave 1 of the 50, and the next call uses it up. A wait
  // of -1 means that none is running.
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

// The two silences make 98 ms together. If '[' did not restart the wait, the second one would end
// it and give Alt and '[' instead of up.
TEST(escape_timeout, a_byte_within_the_wait_makes_a_sequence) {
  key_decoder decoder;
  key_decoder_feed(decoder, 0x1b);
  EXPECT_EQ(key_decoder_timeout(decoder, 49), key_none);
  EXPECT_EQ(key_decoder_feed(decoder, '[').key, key_none);
  EXPECT_EQ(key_decoder_timeout(decoder, 49), key_none);  // the wait starts again
  EXPECT_EQ(key_decoder_feed(decoder, 'A').key, up);
}

// Both bytes can open a sequence or be a key pressed with Alt, and only the silence after them
// decides. 26 and 24 are the scan codes expected for '[' and 'O'.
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
  // 1000 ms is twenty times the wait, and the sequence must still be open for the 'C' that
  // completes it.
  EXPECT_EQ(key_decoder_timeout(decoder, 1000), key_none);
  EXPECT_EQ(key_decoder_feed(decoder, 'C').key, right);
}

TEST(escape_timeout, nothing_waits_between_keys) {
  key_decoder decoder;
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
  EXPECT_EQ(key_decoder_timeout(decoder, 1000), key_none);
  decode(decoder, "\xc3");  // half a character waits for the next byte, not for time
  EXPECT_EQ(key_decoder_wait_ms(decoder), -1);
}

TEST(key_decoder_reset, drops_the_sequence_under_way) {
  key_decoder decoder;
  decode(decoder, "\x1b[1;");
  // Without the reset the 'A' would be taken as the final byte of the open sequence instead of a
  // letter.
  key_decoder_reset(decoder);
  EXPECT_EQ(decode(decoder, "A"), std::vector<int>{'A'});
}

}  // namespace
