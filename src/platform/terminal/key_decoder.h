// The key decoder: turns the bytes a terminal sends into the console's keys (keys.h).
// It does no I/O and reads no clock: it is fed bytes one at a time and told how much time
// has passed, so a caller decides where bytes come from and how long it waits.
//
// - UTF-8 characters become their code page 437 byte (the house U+2302 is 127);
//   characters outside the code page, and the code page's pictures of the control codes
//   1-31, are ignored. On a terminal with an 8-bit set (key_decoder_use_charset) a byte
//   0x80-0xFF is a character of that set instead, and ASCII terminals send none.
// - CR and LF are Enter (13), DEL and BS are Backspace (8), NUL is Ctrl-@ (0 + 3).
// - Function, cursor and editing keys in their xterm, VT220, rxvt and Linux-console forms
//   become 0 + their PC scan code; modifiers are dropped.
// - An escape sequence is read to its final byte; one that names no key is dropped whole.
// - ESC followed at once by another byte is Alt and that key: 0 + the PC's Alt scan code
//   (Alt+Q 16 ... Alt+M 50, Alt+1 ... Alt+0 120-129), or 0 + 0 where the PC has none.
// - A lone ESC becomes Esc (27) once `escape_timeout_ms` pass without a further byte.
// - The terminal's answers to the program's questions are taken out of the keys and
//   handed out as answers (terminal_answer.h), wherever they come, between any two keys:
//   the attributes (ESC [ ? ... c) and the background (ESC ] 11 ; ... BEL or ESC \).
//   A string after ESC ] is taken for an answer once it begins with a number and ';'
//   (any other byte there ends it and is decoded afresh, so Alt+] and the keys after it
//   stay keys), and is then read to its BEL or ST, a control byte or `answer_capacity`
//   bytes, whichever comes first; only "11;" is the background's, others are dropped.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console/keys.h"
#include "platform/terminal/terminal_answer.h"
#include "platform/terminal/terminal_charset.h"

constexpr int escape_timeout_ms = 50;

enum class key_decoder_state : uint8_t {
  ground,          // between keys
  utf8,            // inside a multi-byte UTF-8 character
  escape,          // after ESC
  sequence,        // after ESC [ or ESC O, reading parameters to the final byte
  linux_function,  // after ESC [ [, the Linux console's F1-F5
  answer,          // after ESC ], reading the terminal's answer up to its end (BEL, ST)
  answer_escape,   // an ESC inside that answer, which may begin ST (ESC backslash)
};

constexpr int answer_capacity = 64;  // an answer is "11;rgba:RRRR/GGGG/BBBB/AAAA" at most

struct key_decoder {
  key_decoder_state state = key_decoder_state::ground;
  bool alt = false;                      // an ESC came before this key (Alt, or rxvt's ESC ESC [ A)
  uint8_t introducer = 0;                // '[' or 'O'
  uint8_t sequence_length = 0;           // bytes after the introducer so far (counts to 255)
  bool private_or_intermediate = false;  // a form no key takes (mouse, replies)
  uint8_t parameter_count = 0;
  bool attributes_form = false;  // ESC [ ? ...: the form of the attributes' answer
  std::array<uint16_t, attributes_capacity> parameters{};
  char32_t code_point = 0;
  uint8_t utf8_remaining = 0;
  uint8_t utf8_length = 0;
  int waited_ms = 0;                           // time since the last byte, while a lone ESC waits
  std::array<char, answer_capacity> answer{};  // the answer after ESC ] so far
  uint8_t answer_length = 0;
  bool answer_ready = false;  // the byte in hand completed `completed_answer`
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
// the key that the wait completes (a lone Esc, or Alt and [, O or ]), or key_none.
int key_decoder_timeout(key_decoder& decoder, int elapsed_ms);

// How long the decoder may still wait for the next byte before `key_decoder_timeout`
// completes a key; -1 when it waits for nothing and the caller may block.
int key_decoder_wait_ms(const key_decoder& decoder);
