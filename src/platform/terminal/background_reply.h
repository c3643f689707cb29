// The terminal's answer to the background query (OSC 11 ; ? ST): the text between
// ESC ] and the string terminator, "11;rgb:R/G/B" with one to four hex digits for each
// component ("rgba:R/G/B/A" and "#RGB" with 1-4 digits a component are taken too).
// The background is light when its relative luminance is above one half.
#pragma once

#include <string_view>

enum class background_kind : unsigned char {
  unknown,
  dark,
  light,
};

// The background that a whole answer names; `unknown` for anything else.
background_kind background_from_reply(std::string_view text);

// The relative luminance (0 black to 1 white) of an sRGB colour whose components are
// given from 0 to 1.
double relative_luminance(double red, double green, double blue);
