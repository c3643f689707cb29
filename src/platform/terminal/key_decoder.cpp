// The key decoder: a small state machine over bytes, with the keys kept in tables
// (key_tables.h). This file holds the keys' sequences and the state machine; the control
// strings and the terminal's answers are in key_decoder_answers.cpp.
//
// Rules of this file: every function takes the decoder and at most one byte; a byte that
// cannot continue the sequence in hand ends it and is then decoded afresh, so one
// stray byte never swallows the key that follows it.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/utf8.h"
#include "platform/console/keys.h"
#include "platform/terminal/key_decoder_steps.h"

namespace key_decoding {

void enter_ground(key_decoder& decoder) {
  decoder.state = key_decoder_state::ground;
  decoder.alt = false;
  decoder.waited_ms = 0;
}

int alt_key(uint8_t byte) {
  return extended_key(byte < 0x80 ? alt_scan_codes[byte] : scan_alt_unmapped);
}

// A complete character: its code page 437 byte, or Alt and it. A picture of a control
// code (a typed U+263A) is not that control key. The house (U+2302) is character 127 like
// any other character from 32 to 255; only the DEL byte itself is the Backspace key. A
// character that the code page has no glyph for, a picture of a control code, and any
// character past ASCII on an ASCII terminal are refused (key_refused): the console rings
// the bell for it.
int finish_character(key_decoder& decoder, char32_t code_point) {
  const bool alt = decoder.alt;
  enter_ground(decoder);
  if (alt) {
    return extended_key(scan_alt_unmapped);
  }
  const int byte = decoder.seven_bit ? cp437_none : cp437_from_unicode(code_point);
  static_assert(cp437_none < ' ');
  return byte < ' ' ? key_refused : byte;
}

// The lead byte of a UTF-8 character: 2 to 4 bytes; other bytes cannot start one.
int start_utf8(key_decoder& decoder, uint8_t byte) {
  if (!utf8_starts_sequence(byte)) {
    return finish_character(decoder, 0);  // a stray byte: refused (or Alt and it)
  }
  const int length = utf8_announced_length(byte);
  decoder.state = key_decoder_state::utf8;
  decoder.utf8_length = static_cast<uint8_t>(length);
  decoder.utf8_remaining = static_cast<uint8_t>(length - 1);
  decoder.code_point = utf8_lead_bits(byte, length);
  return key_none;
}

int start_string(key_decoder& decoder, uint8_t introducer);
void start_sequence(key_decoder& decoder, uint8_t introducer);

// The C1 controls that begin a control string or a sequence as one byte (DCS, SOS, OSC,
// PM, APC, CSI), which a terminal of an 8-bit set may send for ESC and a letter.
uint8_t c1_introducer(uint8_t byte) {
  switch (byte) {
    case 0x90:
      return 'P';
    case 0x98:
      return 'X';
    case 0x9B:
      return '[';
    case 0x9D:
      return ']';
    case 0x9E:
      return '^';
    case 0x9F:
      return '_';
    default:
      return 0;
  }
}

// A byte 0x80-0xFF of an 8-bit set: its character's code, or Alt and it; a C1 control
// that begins a string or a sequence begins it, as its ESC form does.
int feed_high_byte(key_decoder& decoder, uint8_t byte) {
  const uint8_t introducer = c1_introducer(byte);
  if (introducer == '[') {
    const bool was_alt = decoder.alt;  // an ESC before it was the Esc key
    start_sequence(decoder, introducer);
    decoder.alt = false;
    return was_alt ? key_escape : key_none;
  }
  if (introducer != 0) {
    const int key = start_string(decoder, introducer);
    decoder.state = key_decoder_state::string;  // one byte: no Alt and a letter to tell apart
    return key;
  }
  const int code = (*decoder.high_byte_keys)[byte - 0x80U];
  const bool alt = decoder.alt;
  enter_ground(decoder);
  if (alt) {
    return extended_key(scan_alt_unmapped);
  }
  return code == charset_no_key ? key_refused : code;
}

int feed_character_byte(key_decoder& decoder, uint8_t byte) {
  return decoder.high_byte_keys != nullptr ? feed_high_byte(decoder, byte)
                                           : start_utf8(decoder, byte);
}

// A character broken off by a byte that cannot continue it is refused, unless that byte is
// a key itself: a byte completes one key at most, and the typed key is the one kept.
int feed_utf8(key_decoder& decoder, uint8_t byte) {
  if (!utf8_is_continuation(byte)) {
    const bool alt = decoder.alt;
    enter_ground(decoder);
    const int key = feed_ground(decoder, byte);
    if (key != key_none) {
      return key;
    }
    return alt ? extended_key(scan_alt_unmapped) : key_refused;
  }
  decoder.code_point = utf8_add_continuation(decoder.code_point, byte);
  if (--decoder.utf8_remaining > 0) {
    return key_none;
  }
  // Overlong forms and surrogates are not characters.
  if (!utf8_is_character(decoder.code_point, decoder.utf8_length)) {
    return finish_character(decoder, 0);  // refused, as no character
  }
  return finish_character(decoder, decoder.code_point);
}

void start_sequence(key_decoder& decoder, uint8_t introducer) {
  decoder.state = key_decoder_state::sequence;
  decoder.introducer = introducer;
  decoder.sequence_length = 0;
  decoder.private_or_intermediate = false;
  decoder.parameter_count = 0;
  decoder.parameters = {};
  decoder.attributes_form = false;
  decoder.waited_ms = 0;
}

// The letters after ESC that begin a control string: DCS, SOS, OSC, PM and APC.
bool is_string_introducer(uint8_t byte) {
  return byte == 'P' || byte == 'X' || byte == ']' || byte == '^' || byte == '_';
}

// ESC and a string's letter: a control string, or Alt and that letter (the first byte of
// the string or the Esc timeout tells). After ESC ESC the first ESC was the Esc key: no
// terminal puts Alt before a string.
int start_string(key_decoder& decoder, uint8_t introducer) {
  const bool was_alt = decoder.alt;
  decoder.state = key_decoder_state::string_start;
  decoder.alt = false;
  decoder.introducer = introducer;
  decoder.answer_length = 0;
  decoder.answer_overflowed = false;
  decoder.waited_ms = 0;
  return was_alt ? key_escape : key_none;
}

// ESC [ M: an X10 mouse report, whose three characters follow as they are.
void start_mouse_report(key_decoder& decoder) {
  decoder.state = key_decoder_state::mouse;
  decoder.mouse_characters_left = mouse_report_characters;
  decoder.mouse_bytes_left = 0;
}

int feed_escape(key_decoder& decoder, uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    start_sequence(decoder, byte);
    return key_none;
  }
  if (is_string_introducer(byte)) {
    return start_string(decoder, byte);
  }
  if (byte == byte_escape) {
    // ESC ESC: Alt and Esc, or rxvt's Alt before a whole sequence (ESC ESC [ A).
    const bool was_alt = decoder.alt;
    decoder.alt = true;
    decoder.waited_ms = 0;
    return was_alt ? key_escape : key_none;
  }
  if (byte >= 0x80) {
    decoder.alt = true;
    return feed_character_byte(decoder, byte);
  }
  enter_ground(decoder);
  return alt_key(byte);
}

// The key a complete sequence names, or key_none for a form that names none.
int sequence_key(const key_decoder& decoder, uint8_t final_byte) {
  if (decoder.private_or_intermediate) {
    return key_none;
  }
  const int key = final_keys[final_byte];
  if (decoder.introducer == 'O' && key == key_none) {
    return keypad_keys[final_byte];
  }
  if (key != by_number) {
    return key;
  }
  if (decoder.introducer != '[' || decoder.parameter_count == 0) {
    return key_none;
  }
  const uint16_t number = decoder.parameters[0];
  return number < numbered_keys.size() ? numbered_keys[number] : key_none;
}

// A parameter byte: digits, the separators ; and :, and the private markers < = > ?.
void take_parameter_byte(key_decoder& decoder, uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (decoder.parameter_count == 0) {
      decoder.parameter_count = 1;
    }
    const size_t index = decoder.parameter_count - 1U;
    if (index < decoder.parameters.size()) {
      const int value = decoder.parameters[index] * 10 + (byte - '0');
      decoder.parameters[index] =
          static_cast<uint16_t>(value > parameter_limit ? parameter_limit : value);
    }
  } else if (byte == ';' || byte == ':') {
    // An empty parameter counts as one too: "ESC [ ; 5 ~" has two.
    const int begun = decoder.parameter_count == 0 ? 1 : decoder.parameter_count;
    decoder.parameter_count = static_cast<uint8_t>(begun < 255 ? begun + 1 : begun);
  } else {
    decoder.private_or_intermediate = true;
  }
}

int end_sequence(key_decoder& decoder, uint8_t final_byte) {
  if (is_attributes_answer(decoder, final_byte)) {
    take_attributes(decoder);
    enter_ground(decoder);
    return key_none;
  }
  const int key = sequence_key(decoder, final_byte);
  enter_ground(decoder);
  return key;
}

int feed_sequence(key_decoder& decoder, uint8_t byte) {
  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of any sequence: the sequence is dropped and the byte is a key of its own.
    enter_ground(decoder);
    return feed_ground(decoder, byte);
  }
  const bool first = decoder.sequence_length == 0;
  if (decoder.sequence_length < 255) {
    ++decoder.sequence_length;
  }
  if (first && byte == '[' && decoder.introducer == '[') {
    decoder.state = key_decoder_state::linux_function;
    return key_none;
  }
  if (first && byte == 'M' && decoder.introducer == '[') {
    start_mouse_report(decoder);
    return key_none;
  }
  if (byte >= 0x40) {
    return end_sequence(decoder, byte);
  }
  if (first && byte == '?' && decoder.introducer == '[') {
    decoder.attributes_form = true;
  }
  if (byte >= 0x30) {
    take_parameter_byte(decoder, byte);
    return key_none;
  }
  // rxvt ends Shift and a numbered key with '$', which is otherwise an intermediate byte.
  if (byte == '$' && decoder.parameter_count > 0 && !decoder.private_or_intermediate) {
    return end_sequence(decoder, byte);
  }
  decoder.private_or_intermediate = true;
  decoder.attributes_form = false;
  return key_none;
}

// ESC [ [ A to ESC [ [ E are F1-F5 on the Linux console.
int feed_linux_function(key_decoder& decoder, uint8_t byte) {
  if (byte < 0x20 || byte >= 0x7F) {
    enter_ground(decoder);
    return feed_ground(decoder, byte);
  }
  enter_ground(decoder);
  return (byte >= 'A' && byte <= 'E') ? extended_key(scan_f1 + (byte - 'A')) : key_none;
}

// An LF or a NUL right after a CR (within the Esc timeout) belongs to the Enter: CR LF
// from telnet, serial terminals and pasted DOS text, CR NUL from telnet, are one Enter.
int feed_ground(key_decoder& decoder, uint8_t byte) {
  const bool after_return = decoder.after_return;
  decoder.after_return = false;
  if (after_return && (byte == '\n' || byte == 0)) {
    return key_none;
  }
  if (byte == '\r') {
    decoder.after_return = true;
    return key_enter;
  }
  if (byte == byte_escape) {
    decoder.state = key_decoder_state::escape;
    decoder.alt = false;
    decoder.waited_ms = 0;
    return key_none;
  }
  if (byte >= 0x80) {
    return feed_character_byte(decoder, byte);
  }
  return plain_keys[byte];
}

// ESC [ M's three characters: any bytes, a UTF-8 character counting as one (xterm's
// extended form for columns past 223). The report is dropped whole.
int feed_mouse(key_decoder& decoder, uint8_t byte) {
  if (decoder.mouse_bytes_left > 0) {
    --decoder.mouse_bytes_left;
  } else {
    --decoder.mouse_characters_left;
    if (decoder.high_byte_keys == nullptr && utf8_starts_sequence(byte)) {
      decoder.mouse_bytes_left = static_cast<uint8_t>(utf8_announced_length(byte) - 1);
    }
  }
  if (decoder.mouse_characters_left == 0 && decoder.mouse_bytes_left == 0) {
    enter_ground(decoder);
  }
  return key_none;
}

// How long the state in hand waits for the next byte before the time decides; -1 when
// only a byte can end it. After ESC, ESC [, ESC O and a string's letter the next byte
// tells a sequence from Alt and a key; a UTF-8 character or a mouse report cut short is
// over; an LF or NUL right after a CR belongs to the Enter only within that time; a
// control string that stalls is dropped after `string_timeout_ms`.
int wait_limit_ms(const key_decoder& decoder) {
  switch (decoder.state) {
    case key_decoder_state::ground:
      return decoder.after_return ? escape_timeout_ms : -1;
    case key_decoder_state::escape:
    case key_decoder_state::string_escape:
    case key_decoder_state::string_start:
    case key_decoder_state::utf8:
    case key_decoder_state::mouse:
      return escape_timeout_ms;
    case key_decoder_state::sequence:
      return decoder.sequence_length == 0 ? escape_timeout_ms : -1;
    case key_decoder_state::string:
      return string_timeout_ms;
    case key_decoder_state::linux_function:
      return -1;
  }
  return -1;
}

// What a wait that ran its full time completes.
int end_of_wait(key_decoder& decoder) {
  const key_decoder_state state = decoder.state;
  const bool alt = decoder.alt;
  const uint8_t introducer = decoder.introducer;
  enter_ground(decoder);
  decoder.after_return = false;
  switch (state) {
    case key_decoder_state::escape:
    case key_decoder_state::string_escape:
      return key_escape;
    case key_decoder_state::sequence:
    case key_decoder_state::string_start:
      return alt_key(introducer);
    case key_decoder_state::utf8:
      return alt ? extended_key(scan_alt_unmapped) : key_refused;
    default:
      return key_none;  // a CR's wait, a mouse report or a string: nothing more comes
  }
}

}  // namespace key_decoding

void key_decoder_reset(key_decoder& decoder) {
  const auto* high_byte_keys = decoder.high_byte_keys;
  const bool seven_bit = decoder.seven_bit;
  decoder = key_decoder{};
  decoder.high_byte_keys = high_byte_keys;
  decoder.seven_bit = seven_bit;
}

// An ASCII terminal's bytes 0x80-0xFF are read as UTF-8 (what a UTF-8 terminal sends in
// a C locale), so that each typed character is refused once, not byte by byte.
void key_decoder_use_charset(key_decoder& decoder, const terminal_charset& charset) {
  decoder.high_byte_keys =
      charset.kind == charset_kind::eight_bit ? &charset.high_byte_keys : nullptr;
  decoder.seven_bit = charset.kind == charset_kind::ascii;
}

namespace key_decoding {

int feed_byte(key_decoder& decoder, uint8_t byte) {
  switch (decoder.state) {
    case key_decoder_state::ground:
      return feed_ground(decoder, byte);
    case key_decoder_state::utf8:
      return feed_utf8(decoder, byte);
    case key_decoder_state::escape:
      return feed_escape(decoder, byte);
    case key_decoder_state::sequence:
      return feed_sequence(decoder, byte);
    case key_decoder_state::linux_function:
      return feed_linux_function(decoder, byte);
    case key_decoder_state::mouse:
      return feed_mouse(decoder, byte);
    case key_decoder_state::string_start:
      return feed_string_start(decoder, byte);
    case key_decoder_state::string:
      return feed_string(decoder, byte);
    case key_decoder_state::string_escape:
      return feed_string_escape(decoder, byte);
  }
  return key_none;
}

}  // namespace key_decoding

decoded_input key_decoder_feed(key_decoder& decoder, uint8_t byte) {
  decoder.waited_ms = 0;
  decoder.answer_ready = false;
  const int key = key_decoding::feed_byte(decoder, byte);
  decoded_input out;
  if (decoder.answer_ready) {
    decoder.answer_ready = false;
    out.kind = decoded_kind::answer;
    out.answer = decoder.completed_answer;
  } else if (key != key_none) {
    out.kind = decoded_kind::key;
    out.key = key;
  }
  return out;
}

int key_decoder_timeout(key_decoder& decoder, int elapsed_ms) {
  const int limit = key_decoding::wait_limit_ms(decoder);
  if (limit < 0) {
    return key_none;
  }
  decoder.waited_ms += elapsed_ms;
  return decoder.waited_ms < limit ? key_none : key_decoding::end_of_wait(decoder);
}

int key_decoder_wait_ms(const key_decoder& decoder) {
  const int limit = key_decoding::wait_limit_ms(decoder);
  if (limit < 0) {
    return -1;
  }
  return decoder.waited_ms >= limit ? 0 : limit - decoder.waited_ms;
}
