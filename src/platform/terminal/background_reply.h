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

// A colour as the terminal names it, each component from 0 to 1.
struct background_colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool known = false;  // false: the answer named no colour in a form that is read
};

// True for the background's answer ("11;" and what follows), whatever colour it names.
bool is_background_answer(std::string_view text);

// The colour that a whole answer names; not `known` for anything else.
background_colour background_colour_from_reply(std::string_view text);

// Light or dark by the colour's luminance; `unknown` for a colour not known.
background_kind background_of(const background_colour& colour);

// The relative luminance (0 black to 1 white) of an sRGB colour whose components are
// given from 0 to 1.
double relative_luminance(double red, double green, double blue);

// The background that COLORFGBG names ("15;0", "0;default;15": rxvt's form, the last
// field the background's PC colour): 0-6 and 8 dark, 7 and 9-15 light; `unknown` for
// anything else ("default", no number).
background_kind background_from_colorfgbg(std::string_view value);
