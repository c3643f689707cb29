// Shell-style quoting of names in messages, as GNU tools quote file names.
#include "converter/quoted_name.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/utf8.h"

namespace {

bool plain_byte(uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return true;
  }
  return std::string_view("%+,-./:=@_^").find(static_cast<char>(c)) != std::string_view::npos;
}

// Characters that a terminal shows as nothing or that move text: C1 controls, the line
// and paragraph separators, the marks and overrides of bidirectional text, the BOM.
bool shown_safely(char32_t c) {
  if (c < 0xA0 || c == 0xAD) {
    return false;
  }
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
      (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF) {
    return false;
  }
  return true;
}

// The length of a well-formed, safely shown UTF-8 character at `at`, or 0.
size_t safe_character_length(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (!utf8_starts_sequence(lead)) {
    return 0;
  }
  const int length = utf8_announced_length(lead);
  if (at + static_cast<size_t>(length) > text.size()) {
    return 0;
  }
  char32_t code_point = utf8_lead_bits(lead, length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[at + static_cast<size_t>(k)]);
    if (!utf8_is_continuation(next)) {
      return 0;
    }
    code_point = utf8_add_continuation(code_point, next);
  }
  if (!utf8_is_character(code_point, length) || !shown_safely(code_point)) {
    return 0;
  }
  return static_cast<size_t>(length);
}

// How much of the text at `at` is one unit: a printable ASCII byte or a safe character
// (its length), or 0 for a byte that must be escaped.
size_t shown_length(std::string_view text, size_t at, bool utf8_out) {
  const auto c = static_cast<uint8_t>(text[at]);
  if (c >= 0x20 && c < 0x7F) {
    return 1;
  }
  return c >= 0x80 && utf8_out ? safe_character_length(text, at) : 0;
}

bool needs_quotes(std::string_view text, bool utf8_out) {
  if (text.empty()) {
    return true;
  }
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c < 0x80 && !plain_byte(c)) {
      return true;
    }
    const size_t length = c < 0x80 ? 1 : shown_length(text, at, utf8_out);
    if (length == 0) {
      return true;
    }
    at += length;
  }
  return false;
}

void put_escape(quoted_name& out, uint8_t c) {
  switch (c) {
    case '\n':
      put(out, "\\n");
      return;
    case '\t':
      put(out, "\\t");
      return;
    case '\r':
      put(out, "\\r");
      return;
    default:
      put(out, '\\');
      put(out, static_cast<char>('0' + (c >> 6)));
      put(out, static_cast<char>('0' + ((c >> 3) & 7)));
      put(out, static_cast<char>('0' + (c & 7)));
  }
}

// Where the writing stands: inside '...', inside $'...', or between them.
enum class quote_state : uint8_t { outside, plain, escapes };

void enter(quoted_name& out, quote_state& state, quote_state wanted) {
  if (state == wanted) {
    return;
  }
  if (state != quote_state::outside) {
    put(out, '\'');
  }
  if (wanted == quote_state::plain) {
    put(out, '\'');
  } else if (wanted == quote_state::escapes) {
    put(out, "$'");
  }
  state = wanted;
}

}  // namespace

void put_quoted(quoted_name& out, std::string_view text, quoting how, bool utf8_out) {
  if (how == quoting::when_needed && !needs_quotes(text, utf8_out)) {
    put(out, text);
    return;
  }
  put(out, '\'');
  quote_state state = quote_state::plain;
  for (size_t at = 0; at < text.size();) {
    const size_t length = shown_length(text, at, utf8_out);
    if (length == 0) {
      enter(out, state, quote_state::escapes);
      put_escape(out, static_cast<uint8_t>(text[at]));
      ++at;
    } else if (text[at] == '\'') {
      enter(out, state, quote_state::outside);
      put(out, "\\'");
      ++at;
    } else {
      enter(out, state, quote_state::plain);
      put(out, text.substr(at, length));
      at += length;
    }
  }
  if (state != quote_state::outside) {
    put(out, '\'');
  }
}

bool beyond_ascii(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}
