// The terminal's answers among the keys: the background (OSC 11) and the attributes
// (DA1) are handed out as answers wherever they come, and no key around them is lost;
// and keys on a terminal with an 8-bit or 7-bit character set.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "platform/terminal/background_reply.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/posix/locale_charset.h"
#include "platform/terminal/terminal_charset.h"

namespace {

// Answers in the lists of what was decoded, beside the keys (which are 0 and above).
constexpr int light = -10;
constexpr int dark = -11;
constexpr int no_colour = -12;   // a background answer in a form that names no colour
constexpr int attributes = -20;  // DA1, whatever its numbers

int answer_code(const terminal_answer& answer) {
  if (answer.kind == answer_kind::attributes) {
    return attributes;
  }
  switch (background_of(answer.background)) {
    case background_kind::light:
      return light;
    case background_kind::dark:
      return dark;
    case background_kind::unknown:
      break;
  }
  return no_colour;
}
constexpr int up = extended_key(scan_up);
constexpr int alt_unmapped = extended_key(0);
constexpr std::string_view white_answer = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";

// Feeds the bytes in pieces (a pause of `pause_ms` before each piece but the first), then
// lets any Esc wait run out.
std::vector<int> decode(const std::vector<std::string_view>& pieces, int pause_ms = 0,
                        const terminal_charset& set = utf8_charset()) {
  key_decoder decoder;
  key_decoder_use_charset(decoder, set);
  std::vector<int> out;
  const auto take = [&out](int key) {
    if (key != key_none) {
      out.push_back(key);
    }
  };
  const auto take_input = [&out](const decoded_input& in) {
    if (in.kind == decoded_kind::key) {
      out.push_back(in.key);
    } else if (in.kind == decoded_kind::answer) {
      out.push_back(answer_code(in.answer));
    }
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      take(key_decoder_timeout(decoder, pause_ms));
    }
    for (const char c : pieces[i]) {
      take_input(key_decoder_feed(decoder, static_cast<uint8_t>(c)));
    }
  }
  take(key_decoder_timeout(decoder, escape_timeout_ms));
  return out;
}

struct answer_case {
  const char* label;
  std::vector<std::string_view> pieces;
  std::vector<int> codes;
  int pause_ms = 0;
};

void PrintTo(const answer_case& c, std::ostream* out) {
  *out << c.label;
}

class answers : public testing::TestWithParam<answer_case> {};

TEST_P(answers, are_taken_out_of_the_keys) {
  EXPECT_EQ(decode(GetParam().pieces, GetParam().pause_ms), GetParam().codes);
}

const answer_case answer_cases[] = {
    {"white_with_st", {white_answer}, {light}},
    {"black_with_bel", {"\x1b]11;rgb:0000/0000/0000\a"}, {dark}},
    {"two_digit_components", {"\x1b]11;rgb:fd/f6/e3\a"}, {light}},
    {"xterm_answer_then_its_attributes",
     {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
     {light, attributes}},
    {"attributes_alone", {"\x1b[?1;2c"}, {attributes}},
    {"attributes_first_then_the_answer_as_screen_sends_them",
     {"\x1b[?1;2c\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
     {attributes, light}},
    {"attributes_between_keys_split", {"a\x1b[?6", "2;22cb"}, {'a', attributes, 'b'}, 5},
    {"a_private_form_that_is_not_attributes_is_dropped", {"\x1b[?1;2x\x1b[>0;95;0cz"}, {'z'}},
    {"between_typed_keys", {"ab\x1b]11;rgb:ffff/ffff/ffff\x1b\\cd"}, {'a', 'b', light, 'c', 'd'}},
    {"right_after_a_key_in_one_read", {"n\x1b]11;rgb:0/0/0\a"}, {'n', dark}},
    {"split_across_reads",
     {"x\x1b]11;rgb:ff", "ff/ffff/ff", "ff\x1b", "\\y"},
     {'x', light, 'y'},
     5},
    {"split_after_esc_bracket", {"\x1b]", "11;rgb:ffff/ffff/ffff\x1b\\"}, {light}, 10},
    {"after_a_cursor_key", {"\x1b[A\x1b]11;rgb:ffff/ffff/ffff\a"}, {up, light}},
    {"esc_typed_just_before_it", {"\x1b\x1b]11;rgb:ffff/ffff/ffff\a"}, {key_escape, light}},
    {"a_cut_off_answer_gives_way_to_enter", {"\x1b]11;rgb:ff\r"}, {key_enter}},
    {"an_answer_in_an_unknown_form_names_no_colour", {"\x1b]11;rgbi:1/1/1\ax"}, {no_colour, 'x'}},
    {"an_overlong_string_is_dropped_whole_and_keys_follow",
     {"\x1b]11;", "0123456789012345678901234567890123456789012345678901234567890ab\aab"},
     {'a', 'b'}},
    {"a_cut_off_answer_gives_way_to_a_key_sequence", {"\x1b]11;rgb:ff\x1b[A"}, {up}},
    {"alt_bracket_alone_after_the_wait", {"\x1b]"}, {extended_key(27)}},
    {"alt_bracket_then_a_letter_later_keeps_both", {"\x1b]", "k"}, {extended_key(27), 'k'}, 50},
    {"alt_bracket_then_digits_later_keep_them",
     {"\x1b]", "12k"},
     {extended_key(27), '1', '2', 'k'},
     50},
    {"a_string_that_is_no_answer_is_dropped_whole", {"\x1b]12k;x\x1b\\y"}, {'y'}},
    {"another_osc_is_dropped_and_keys_stay", {"\x1b]10;rgb:0/0/0\ax"}, {'x'}},
    {"a_malformed_colour_names_no_colour", {"\x1b]11;rgb:ffff/ffff\ax"}, {no_colour, 'x'}},
};

// What the decoder hands out for the last of these bytes, fed one by one.
decoded_input last_decoded(key_decoder& decoder, std::string_view bytes) {
  decoded_input last;
  for (const char c : bytes) {
    last = key_decoder_feed(decoder, static_cast<uint8_t>(c));
  }
  return last;
}

// DA1's numbers come out as the terminal sent them, the first 16 of a longer list.
TEST(attributes_answer, keeps_its_numbers) {
  key_decoder decoder;
  decoded_input last = last_decoded(decoder, "\x1b[?64;1;2;6;9;15;18;21;22c");
  ASSERT_EQ(last.kind, decoded_kind::answer);
  ASSERT_EQ(last.answer.kind, answer_kind::attributes);
  const std::vector<int> numbers(last.answer.attributes.begin(),
                                 last.answer.attributes.begin() + last.answer.attribute_count);
  EXPECT_EQ(numbers, (std::vector<int>{64, 1, 2, 6, 9, 15, 18, 21, 22}));

  std::string many = "\x1b[?";
  for (int i = 1; i <= 20; ++i) {
    many += std::to_string(i) + (i < 20 ? ";" : "c");
  }
  last = last_decoded(decoder, many);
  ASSERT_EQ(last.kind, decoded_kind::answer);
  EXPECT_EQ(last.answer.attribute_count, attributes_capacity);
  EXPECT_EQ(last.answer.attributes[15], 16);
}

// The background answer carries the colour itself, not only its lightness.
TEST(background_answer_colour, is_handed_out) {
  key_decoder decoder;
  const decoded_input last = last_decoded(decoder, "\x1b]11;rgb:ffff/8000/0000\a");
  ASSERT_EQ(last.kind, decoded_kind::answer);
  ASSERT_EQ(last.answer.kind, answer_kind::background);
  EXPECT_TRUE(last.answer.background.known);
  EXPECT_DOUBLE_EQ(last.answer.background.red, 1.0);
  EXPECT_NEAR(last.answer.background.green, 0.5, 0.001);
  EXPECT_DOUBLE_EQ(last.answer.background.blue, 0.0);
}

INSTANTIATE_TEST_SUITE_P(cases, answers, testing::ValuesIn(answer_cases),
                         [](const testing::TestParamInfo<answer_case>& info) {
                           return std::string(info.param.label);
                         });

// An answer is whole whichever byte it is cut at, when the rest follows at once.
TEST(answers_split, at_every_byte_give_the_same_codes) {
  const std::string bytes = std::string("a") + std::string(white_answer) + "b";
  for (size_t at = 1; at < bytes.size(); ++at) {
    const std::string first = bytes.substr(0, at);
    const std::string rest = bytes.substr(at);
    EXPECT_EQ(decode({first, rest}), (std::vector<int>{'a', light, 'b'})) << "cut at " << at;
  }
}

// ---- The colour an answer names -------------------------------------------------------

struct colour_case {
  std::string_view text;
  background_kind background;
};

class background_answer : public testing::TestWithParam<colour_case> {};

TEST_P(background_answer, names_its_background) {
  EXPECT_EQ(background_of(background_colour_from_reply(GetParam().text)), GetParam().background)
      << GetParam().text;
}

// Light is a relative luminance above one half: #c0c0c0 is 0.527, #bbbbbb 0.497.
const colour_case colour_cases[] = {
    {"11;rgb:ffff/ffff/ffff", background_kind::light},
    {"11;rgb:0000/0000/0000", background_kind::dark},
    {"11;rgb:c0c0/c0c0/c0c0", background_kind::light},
    {"11;rgb:bbbb/bbbb/bbbb", background_kind::dark},
    {"11;rgb:fdfd/f6f6/e3e3", background_kind::light},  // a cream light theme
    {"11;rgb:0000/2b2b/3636", background_kind::dark},   // a deep blue-green dark theme
    {"11;rgb:f/f/f", background_kind::light},
    {"11;rgb:0/0/0", background_kind::dark},
    {"11;rgba:ffff/ffff/ffff/0000", background_kind::light},
    {"11;#ffffff", background_kind::light},
    {"11;#000", background_kind::dark},
    {"11;rgb:ffff/ffff", background_kind::unknown},
    {"11;rgb:fffff/ffff/ffff", background_kind::unknown},
    {"11;rgb:ffff/ffff/ffff/ffff", background_kind::unknown},
    {"11;rgb:gggg/0/0", background_kind::unknown},
    {"11;#ffff", background_kind::unknown},
    {"10;rgb:ffff/ffff/ffff", background_kind::unknown},
    {"11;?", background_kind::unknown},
    {"", background_kind::unknown},
};

INSTANTIATE_TEST_SUITE_P(cases, background_answer, testing::ValuesIn(colour_cases));

// COLORFGBG's last field is the background's PC colour: 0-6 and 8 dark, 7 and 9-15 light.
TEST(colorfgbg, names_the_background_by_its_last_field) {
  const std::pair<std::string_view, background_kind> cases[] = {
      {"0;default;15", background_kind::light}, {"15;0", background_kind::dark},
      {"0;7", background_kind::light},          {"7;8", background_kind::dark},
      {"0;9", background_kind::light},          {"15;6", background_kind::dark},
      {"12", background_kind::light},           {"15;default", background_kind::unknown},
      {"0;16", background_kind::unknown},       {"0;", background_kind::unknown},
      {"", background_kind::unknown},           {"0;1x", background_kind::unknown},
      {"0;-1", background_kind::unknown},       {"0;015", background_kind::unknown},
  };
  for (const auto& [value, background] : cases) {
    EXPECT_EQ(background_from_colorfgbg(value), background) << value;
  }
}

TEST(relative_luminance, of_white_black_and_grey) {
  EXPECT_DOUBLE_EQ(relative_luminance(1, 1, 1), 1.0);
  EXPECT_DOUBLE_EQ(relative_luminance(0, 0, 0), 0.0);
  EXPECT_NEAR(relative_luminance(0.5, 0.5, 0.5), 0.214, 0.001);
  EXPECT_NEAR(relative_luminance(0, 1, 0), 0.7152, 1e-9);  // green weighs most
}

// ---- Keys in an 8-bit or a 7-bit set ---------------------------------------------------

TEST(eight_bit_keys, are_decoded_in_the_terminals_set) {
  terminal_charset latin1;
  upper_half_characters upper{};
  for (size_t i = 0; i < upper.size(); ++i) {
    upper[i] = static_cast<char32_t>(charset_upper_half + i);  // Latin-1: byte = character
  }
  make_eight_bit_charset(upper, latin1);
  EXPECT_EQ(decode({"caf\xE9"}, 0, latin1), (std::vector<int>{'c', 'a', 'f', 0x82}));
  EXPECT_EQ(decode({"\xC9\xFF\xA3"}, 0, latin1), (std::vector<int>{0x90, 0x98, 0x9C}));
  // ¤ (no glyph in the code page) and the C1 byte NEL are refused.
  EXPECT_EQ(decode({"a\xA4\x85z"}, 0, latin1),
            (std::vector<int>{'a', key_refused, key_refused, 'z'}));
  EXPECT_EQ(decode({"\x1b\xE9"}, 0, latin1), (std::vector<int>{alt_unmapped}));
  // UTF-8 bytes on a Latin-1 terminal are Latin-1 characters, as it shows them: A with
  // tilde and the copyright sign, neither of them in the code page; then Ä.
  EXPECT_EQ(decode({"\xC3\xA9\xC4"}, 0, latin1),
            (std::vector<int>{key_refused, key_refused, 0x8E}));
  EXPECT_EQ(decode({"\x1b[A\xE9\x1b]11;rgb:0/0/0\a"}, 0, latin1),
            (std::vector<int>{up, 0x82, dark}));
  // The one-byte C1 forms of CSI, DCS, OSC and APC, ended by the one-byte ST.
  EXPECT_EQ(decode({"\x9b"
                    "A\x90"
                    "1$r0m\x9c\x9d"
                    "11;rgb:0/0/0\x9c\x9f"
                    "Gi=1\x1b\\z"},
                   0, latin1),
            (std::vector<int>{up, dark, 'z'}));
  // An ESC just before one of them is the Esc key.
  EXPECT_EQ(decode({"\x1b\x9b"
                    "A\x1b\x90"
                    "1$r\x9cz"},
                   0, latin1),
            (std::vector<int>{key_escape, up, key_escape, 'z'}));
}

// A UTF-8 terminal's é in a C locale is one refusal; so is a Latin-1 terminal's when the
// next key comes after the Esc timeout, as a typed one does (in one read, the key kept).
TEST(seven_bit_keys, take_no_byte_above_127) {
  EXPECT_EQ(decode({"a\xC3\xA9\xE9z"}, 0, ascii_charset()),
            (std::vector<int>{'a', key_refused, 'z'}));
  EXPECT_EQ(decode({"a\xC3\xA9", "\xE9", "z"}, escape_timeout_ms, ascii_charset()),
            (std::vector<int>{'a', key_refused, key_refused, 'z'}));
  EXPECT_EQ(decode({"\x1b[A"}, 0, ascii_charset()), (std::vector<int>{up}));
}

TEST(charset_keys, survive_a_reset) {
  terminal_charset storage;
  const terminal_charset& latin1 = codeset_charset("ISO-8859-1", false, storage);
  key_decoder decoder;
  key_decoder_use_charset(decoder, latin1);
  key_decoder_reset(decoder);
  EXPECT_EQ(key_decoder_feed(decoder, 0xE9).key, 0x82);
}

}  // namespace
