// Names, options and values as the command line's messages show them: quoted the way a
// shell would take them back, so that no control byte reaches standard error and a
// message stays on its one line.
#pragma once

#include <string_view>

#include "platform/base/bounded_text.h"
#include "platform/base/byte_buffer.h"

// The most a quoted name of `path_width` bytes takes: five characters a byte at worst
// (a byte, then an escape: x'$'\ooo'').
constexpr size_t quoted_name_capacity = 6 * path_width + 16;
using quoted_name = byte_buffer<quoted_name_capacity>;

enum class quoting : uint8_t {
  when_needed,  // a plain name (letters, digits, %+,-./:=@_^) goes as it is
  always,       // in quotes whatever it holds
};

// Appends `text` to `out`, quoted. Inside single quotes every byte is itself but the
// quote, which is written \'; a control byte, a byte that begins no character, and a
// character that reorders or breaks a line are written $'\ooo' in octal ($'\n', $'\t',
// $'\r' for those three). Characters beyond ASCII go as they are only when
// `utf8_out` holds (the locale's set is UTF-8); otherwise every such byte is escaped.
// The empty text is ''.
void put_quoted(quoted_name& out, std::string_view text, quoting how, bool utf8_out);

// Whether the text holds a byte from 0x80 up: only then does its quoting depend on the
// locale's set, so that the locale is asked for no plain name.
bool beyond_ascii(std::string_view text);
