// What the key decoder's two files share (key_decoder.cpp, key_decoder_answers.cpp):
// the steps of the state machine that each calls in the other. Every step takes the
// decoder and at most one byte and returns the key it completes, or key_none.
#pragma once

#include <cstdint>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_tables.h"

namespace key_decoding {

// key_decoder.cpp
void enter_ground(key_decoder& decoder);
int alt_key(uint8_t byte);
int feed_ground(key_decoder& decoder, uint8_t byte);
int feed_escape(key_decoder& decoder, uint8_t byte);

// key_decoder_answers.cpp
bool is_attributes_answer(const key_decoder& decoder, uint8_t final_byte);
void take_attributes(key_decoder& decoder);
int feed_string_start(key_decoder& decoder, uint8_t byte);
int feed_string(key_decoder& decoder, uint8_t byte);
int feed_string_escape(key_decoder& decoder, uint8_t byte);

}  // namespace key_decoding
