// The key decoder: turns the bytes a terminal sends into the console's keys (keys.h).
// It does no I/O and reads no clock: it is fed bytes one at a time and told how much time
// has passed, so a caller decides where bytes come from and how long it waits.
//
// - UTF-8 characters become their code page 437 byte (the house U+2302 is 127). On a
//   terminal with an 8-bit set (key_decoder_use_charset) a byte 0x80-0xFF is a character
//   of that set instead. A character that cannot be taken is `key_refused` (keys.h), one
//   for each typed character: one outside the code page, a picture of a control code
//   1-31, a byte the set does not decode (a broken or cut-off UTF-8 character, a C1
//   byte), and on an ASCII terminal every character past ASCII (read as UTF-8, so that
//   a UTF-8 terminal's é in a C locale is one refusal).
// - CR and LF are Enter (13), DEL and BS are Backspace (8), NUL is Ctrl-@ (0 + 3). An
//   LF or a NUL right after a CR, within `escape_timeout_ms` of it, belongs to that Enter
//   (CR LF, CR NUL); any later one is a key of its own.
// - Function, cursor and editing keys in their xterm, VT220, rxvt and Linux-console forms
//   become 0 + their PC scan code; modifiers are dropped.
// - An escape sequence is read to its final byte; one that names no key is dropped whole,
//   mouse reports among them in every form: X10 (ESC [ M and three characters), SGR
//   (ESC [ < ... M or m) and urxvt (ESC [ n ; n ; n M).
// - ESC followed at once by another byte is Alt and that key: 0 + the PC's Alt scan code
//   (Alt+Q 16 ... Alt+M 50, Alt+1 ... Alt+0 120-129), or 0 + 0 where the PC has none.
// - A lone ESC becomes Esc (27) once `escape_timeout_ms` pass without a further byte.
// - A control string (DCS ESC P, SOS ESC X, OSC ESC ], PM ESC ^, APC ESC _, or their
//   one-byte C1 forms on an 8-bit set) is taken out whole, whatever its length. It begins
//   when its first byte comes within `escape_timeout_ms` of the letter (else the letter
//   was Alt and it, and ESC and the letter is that key; an ESC or a control byte there
//   makes no string either). It ends at ST (ESC \, or 0x9C on an 8-bit set) or BEL; CAN
//   and SUB cancel it; an ESC that does not begin ST ends it and begins a key; any other
//   control byte (a typed Enter, Backspace) ends it and is its own key; and a string that
//   stalls, no byte for `string_timeout_ms`, is over, so that keys typed later are keys.
// - The terminal's answers to the program's questions are taken out of the keys and
//   handed out as answers (terminal_answer.h), wherever they come, between any two keys:
//   the attributes (ESC [ ? ... c) and the background (the OSC string "11;..."); every
//   other string is dropped.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console/keys.h"
#include "platform/terminal/terminal_answer.h"
#include "platform/terminal/terminal_charset.h"

constexpr int escape_timeout_ms = 50;
constexpr int string_timeout_ms = 500;

enum class key_decoder_state : uint8_t {
  ground,          // between keys
  utf8,            // inside a multi-byte UTF-8 character
  escape,          // after ESC
  sequence,        // after ESC [ or ESC O, reading parameters to the final byte
  linux_function,  // after ESC [ [, the Linux console's F1-F5
  mouse,           // after ESC [ M, the X10 mouse report's three characters
  string_start,    // after ESC and a control string's letter: a string, or Alt and it
  string,          // inside a control string, up to its end (ST, BEL)
  string_escape,   // an ESC inside that string, which may begin ST (ESC backslash)
};

constexpr int answer_capacity = 64;  // an answer is "11;rgba:RRRR/GGGG/BBBB/AAAA" at most

struct key_decoder {
  key_decoder_state state = key_decoder_state::ground;
  bool alt = false;                      // an ESC came before this key (Alt, or rxvt's ESC ESC [ A)
  uint8_t introducer = 0;                // '[' or 'O', or a string's letter (P X ] ^ _)
  uint8_t sequence_length = 0;           // bytes after the introducer so far (counts to 255)
  bool private_or_intermediate = false;  // a form no key takes (mouse, replies)
  uint8_t parameter_count = 0;
  bool attributes_form = false;  // ESC [ ? ...: the form of the attributes' answer
  std::array<uint16_t, attributes_capacity> parameters{};
  char32_t code_point = 0;
  uint8_t utf8_remaining = 0;
  uint8_t utf8_length = 0;
  int waited_ms = 0;                           // time since the last byte, while a lone ESC waits
  std::array<char, answer_capacity> answer{};  // an OSC string's first bytes so far
  uint8_t answer_length = 0;
  bool answer_overflowed = false;  // the OSC string is longer than any answer
  uint8_t mouse_characters_left = 0;
  uint8_t mouse_bytes_left = 0;  // of a UTF-8 character in the mouse report
  bool after_return = false;     // the last byte was a CR: an LF or NUL now is part of it
  bool seven_bit = false;        // an ASCII terminal: no character past ASCII is taken
  bool answer_ready = false;     // the byte in hand completed `completed_answer`
  terminal_answer completed_answer;
  // An 8-bit set's keys for the bytes 0x80-0xFF (terminal_charset.h); UTF-8 when null.
  const std::array<int16_t, 128>* high_byte_keys = nullptr;
};

// Back to the state between keys; the character set stays.
void key_decoder_reset(key_decoder& decoder);

// The terminal's character set, from now on.
void key_decoder_use_charset(key_decoder& decoder, const terminal_charset& charset);

// What one byte completes: nothing yet, a key, or one of the terminal's answers.
enum class decoded_kind : uint8_t {
  nothing,
  key,
  answer,
};

struct decoded_input {
  decoded_kind kind = decoded_kind::nothing;
  int key = key_none;      // kind key: the key (keys.h); key_none otherwise
  terminal_answer answer;  // kind answer: what the terminal said
};

// Takes one byte; returns what it completes.
decoded_input key_decoder_feed(key_decoder& decoder, uint8_t byte);

// Tells the decoder that `elapsed_ms` passed since the last byte or the last call; returns
// the key that the wait completes (a lone Esc, Alt and [, O or a string's letter, a
// refused character cut short), or key_none (also when the wait ends what it was for
// with no key: a CR's LF, a stalled string).
int key_decoder_timeout(key_decoder& decoder, int elapsed_ms);

// How long the decoder may still wait for the next byte before `key_decoder_timeout`
// decides; -1 when it waits for nothing and the caller may block.
int key_decoder_wait_ms(const key_decoder& decoder);
