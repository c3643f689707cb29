// The key decoder's control strings and the terminal's answers: a string runs to its ST
// or BEL and is dropped, unless it is the background's answer (OSC 11); the attributes'
// answer (DA1) is a sequence, handed out with its numbers. An answer is never a key.
#include <algorithm>
#include <string_view>

#include "platform/terminal/background_reply.h"
#include "platform/terminal/key_decoder_steps.h"

namespace key_decoding {

// ESC [ ? n ; n ... c: the terminal's attributes (DA1), its numbers handed out.
bool is_attributes_answer(const key_decoder& decoder, uint8_t final_byte) {
  return decoder.attributes_form && final_byte == 'c';
}

void take_attributes(key_decoder& decoder) {
  terminal_answer& answer = decoder.completed_answer;
  answer = {};
  answer.kind = answer_kind::attributes;
  answer.attribute_count =
      static_cast<uint8_t>(std::min<size_t>(decoder.parameter_count, decoder.parameters.size()));
  answer.attributes = decoder.parameters;
  decoder.answer_ready = true;
}

// A whole string: the background's answer (OSC "11;...") is handed out; every other
// string, and one too long to be an answer, is dropped.
int end_string(key_decoder& decoder) {
  const std::string_view text{decoder.answer.data(), decoder.answer_length};
  if (decoder.introducer == ']' && !decoder.answer_overflowed && is_background_answer(text)) {
    terminal_answer& answer = decoder.completed_answer;
    answer = {};
    answer.kind = answer_kind::background;
    answer.background = background_colour_from_reply(text);
    decoder.answer_ready = true;
  }
  enter_ground(decoder);
  return key_none;
}

bool is_control(uint8_t byte) {
  return byte < 0x20 || byte == byte_delete;
}

// Inside a string, to its end: ST (ESC \) or BEL ends it, CAN or SUB cancels it, and any
// other control byte ends it too and is a key of its own (no terminal puts one in a
// string, and a typed Enter or Backspace must not vanish into a string cut short). An OSC
// string's first `answer_capacity` bytes are kept, to read the background from.
int feed_string(key_decoder& decoder, uint8_t byte) {
  if (byte == '\a' || (byte == byte_c1_st && decoder.high_byte_keys != nullptr)) {
    return end_string(decoder);
  }
  if (byte == byte_escape) {
    decoder.state = key_decoder_state::string_escape;
    return key_none;
  }
  if (byte == byte_cancel || byte == byte_substitute) {
    enter_ground(decoder);
    return key_none;
  }
  if (is_control(byte)) {
    enter_ground(decoder);
    return feed_ground(decoder, byte);
  }
  if (decoder.introducer == ']') {
    if (decoder.answer_length < decoder.answer.size()) {
      decoder.answer[decoder.answer_length++] = static_cast<char>(byte);
    } else {
      decoder.answer_overflowed = true;
    }
  }
  return key_none;
}

// The first byte after ESC and a string's letter, within the Esc timeout: a string
// begins, unless it is an ESC (then the letter was Alt and it, and a new key begins) or
// a control byte (a key of its own).
int feed_string_start(key_decoder& decoder, uint8_t byte) {
  if (byte == byte_escape) {
    const int key = alt_key(decoder.introducer);
    enter_ground(decoder);
    decoder.state = key_decoder_state::escape;
    return key;
  }
  if (is_control(byte)) {
    enter_ground(decoder);
    return feed_ground(decoder, byte);
  }
  decoder.state = key_decoder_state::string;
  return feed_string(decoder, byte);
}

// ESC \ ends the string; an ESC before anything else ends it unfinished and begins a key
// or a sequence.
int feed_string_escape(key_decoder& decoder, uint8_t byte) {
  if (byte == '\\') {
    return end_string(decoder);
  }
  enter_ground(decoder);
  decoder.state = key_decoder_state::escape;
  return feed_escape(decoder, byte);
}

}  // namespace key_decoding
