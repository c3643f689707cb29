// Reading the answer to the background query, and the luminance of the colour it names.
#include "platform/terminal/background_reply.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace {

constexpr std::string_view answer_start = "11;";
constexpr size_t most_digits = 4;  // a component of 1 to 4 hex digits

using colour = std::array<double, 3>;  // red, green, blue from 0 to 1

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// 1 to 4 hex digits, scaled to 0-1; nothing for anything else.
std::optional<double> component(std::string_view digits) {
  if (digits.empty() || digits.size() > most_digits) {
    return std::nullopt;
  }
  double value = 0;
  double scale = 1;
  for (const char c : digits) {
    const int digit = hex_value(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value * 16 + digit;
    scale *= 16;
  }
  return value / (scale - 1);
}

// "#RGB", "#RRGGBB", ...: the same number of digits for each component.
std::optional<colour> hash_colour(std::string_view digits) {
  if (digits.empty() || digits.size() % 3 != 0) {
    return std::nullopt;
  }
  const size_t n = digits.size() / 3;
  colour out{};
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<double> value = component({digits.data() + i * n, n});
    if (!value) {
      return std::nullopt;
    }
    out[i] = *value;
  }
  return out;
}

// "R/G/B", or "R/G/B/A" with `count` 4, the alpha read and set aside.
std::optional<colour> slash_colour(std::string_view text, size_t count) {
  colour out{};
  for (size_t i = 0; i < count; ++i) {
    const size_t slash = text.find('/');
    const bool last = i + 1 == count;
    if ((slash == std::string_view::npos) != last) {
      return std::nullopt;
    }
    const std::optional<double> value = component({text.data(), last ? text.size() : slash});
    if (!value) {
      return std::nullopt;
    }
    if (i < out.size()) {
      out[i] = *value;
    }
    text.remove_prefix(last ? text.size() : slash + 1);
  }
  return out;
}

// Takes `prefix` off the front of `text` when it is there.
bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), text.begin())) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

std::optional<colour> answer_colour(std::string_view text) {
  if (!take_prefix(text, answer_start)) {
    return std::nullopt;
  }
  if (take_prefix(text, "rgb:")) {
    return slash_colour(text, 3);
  }
  if (take_prefix(text, "rgba:")) {
    return slash_colour(text, 4);
  }
  if (take_prefix(text, "#")) {
    return hash_colour(text);
  }
  return std::nullopt;
}

// a to the power 1/5, for a from 0 to 1, by halving an interval.
double fifth_root(double a) {
  double low = 0;
  double high = 1;
  for (int i = 0; i < 60; ++i) {
    const double middle = (low + high) / 2;
    (middle * middle * middle * middle * middle < a ? low : high) = middle;
  }
  return (low + high) / 2;
}

// An sRGB component (0-1) as linear light: ((c + 0.055) / 1.055) to the power 2.4, worked
// out as x² times the fifth root of x², which keeps the maths library (and its start-up
// cost) out of the program for this one power.
double linear(double c) {
  if (c <= 0.04045) {
    return c / 12.92;
  }
  const double x = (c + 0.055) / 1.055;
  return x * x * fifth_root(x * x);
}

}  // namespace

bool is_background_answer(std::string_view text) {
  return take_prefix(text, answer_start);
}

background_colour background_colour_from_reply(std::string_view text) {
  const std::optional<colour> rgb = answer_colour(text);
  if (!rgb) {
    return {};
  }
  return {(*rgb)[0], (*rgb)[1], (*rgb)[2], true};
}

background_kind background_of(const background_colour& colour) {
  if (!colour.known) {
    return background_kind::unknown;
  }
  const double luminance = relative_luminance(colour.red, colour.green, colour.blue);
  return luminance > 0.5 ? background_kind::light : background_kind::dark;
}

double relative_luminance(double red, double green, double blue) {
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

background_kind background_from_colorfgbg(std::string_view value) {
  const size_t semicolon = value.rfind(';');
  // remove_prefix, not substr: substr's range check would bring in the C++ library.
  std::string_view last = value;
  if (semicolon != std::string_view::npos) {
    last.remove_prefix(semicolon + 1);
  }
  if (last.empty() || last.size() > 2 ||
      !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return background_kind::unknown;
  }
  const int colour = last.size() == 1 ? last[0] - '0' : (last[0] - '0') * 10 + (last[1] - '0');
  if (colour > 15) {
    return background_kind::unknown;
  }
  return colour == 7 || colour >= 9 ? background_kind::light : background_kind::dark;
}
