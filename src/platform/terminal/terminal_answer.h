// What the terminal says about itself when the program asks (painter.h sends the
// questions): the background colour (OSC 11) and its attributes (DA1). The key decoder
// hands an answer out on its own, never as a key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/terminal/background_reply.h"

enum class answer_kind : uint8_t {
  background,  // OSC 11 ; colour: the colour the terminal paints its background in
  attributes,  // DA1, ESC [ ? n ; n ... c: its class and features; also the last answer
};

// The attribute numbers kept; a DA1 answer holds ten or so (xterm: 64;1;2;6;9;15;18;21;22).
constexpr size_t attributes_capacity = 16;

struct terminal_answer {
  answer_kind kind = answer_kind::attributes;
  background_colour background;                            // kind background: the colour it named
  std::array<uint16_t, attributes_capacity> attributes{};  // kind attributes: its numbers,
  uint8_t attribute_count = 0;                             // the first attributes_capacity
};
