// A listing that the command line writes to a terminal: shown as the console shows a
// text, each byte as its code page 437 glyph in the locale's character set, so that no
// byte of a text drives the terminal. Anything else that is not a terminal (a file, a
// pipe) gets the listing's bytes as they are.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/files/posix/posix_files.h"
#include "platform/files/text_file.h"
#include "platform/runtime/io_result.h"
#include "platform/terminal/cp437_fallbacks.h"
#include "platform/terminal/posix/locale_charset.h"
#include "platform/terminal/terminal_device.h"

namespace {

terminal_charset charset_storage;
const terminal_charset* charset = nullptr;
int listing_terminal = -1;

// The codes that the console acts on rather than shows: bell, backspace, line feed and
// carriage return, none of which can start a control sequence.
bool acted_on(uint8_t c) {
  return c == 7 || c == 8 || c == 10 || c == 13;
}

// A glyph that an 8-bit set shows only in DEC Special Graphics goes as its ASCII
// stand-in: the command line switches no character sets.
constexpr size_t chunk = 256;  // bytes of the listing turned into glyphs at a time
using glyph_bytes = std::array<char, 3 * chunk>;

void put_glyph(glyph_bytes& out, size_t& at, uint8_t c) {
  if (acted_on(c)) {
    out[at++] = static_cast<char>(c);
    return;
  }
  const charset_glyph& glyph = charset->glyphs[c];
  if (glyph.line_drawing || glyph.length == 0) {
    out[at++] = cp437_fallback(c).stand_in;
    return;
  }
  for (uint8_t i = 0; i < glyph.length; ++i) {
    out[at++] = glyph.bytes[i];
  }
}

bool write_all(const char* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = write(listing_terminal, bytes + done, length - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      set_io_result(error_number(n < 0 ? errno : EIO, os_operation::write, ""));
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void write_glyphs(std::string_view bytes) {
  for (size_t start = 0; start < bytes.size(); start += chunk) {
    glyph_bytes out{};
    size_t length = 0;
    for (const char byte : bytes.substr(start, chunk)) {
      put_glyph(out, length, static_cast<uint8_t>(byte));
    }
    if (!write_all(out.data(), length)) {
      return;
    }
  }
}

// The locale is asked only here, once a listing is known to go to a terminal: a listing
// written to a file or a pipe never needs it.
bool is_listing_terminal(int handle) {
  if (isatty(handle) == 0) {
    return false;
  }
  listing_terminal = handle;
  if (charset == nullptr) {
    charset = &locale_charset(charset_storage);
  }
  return true;
}

}  // namespace

void command_line_terminal_startup() {
  static const console_output output = {write_glyphs, is_listing_terminal};
  bind_console_output(&output);
}
