// The locale's character set, through nl_langinfo and iconv.
#include "platform/terminal/posix/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace {

// "UTF-8", and the spellings of it that systems use ("utf8", "UTF8").
bool is_utf8_name(std::string_view codeset) {
  constexpr std::string_view letters = "utf8";
  size_t matched = 0;
  for (const char c : codeset) {
    if (c == '-' || c == '_') {
      continue;
    }
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (matched == letters.size() || lower != letters[matched]) {
      return false;
    }
    ++matched;
  }
  return matched == letters.size();
}

// A codeset's name as iconv takes it: with its terminator; empty when too long for one.
using codeset_name = std::array<char, 64>;

codeset_name terminated(std::string_view codeset) {
  codeset_name name{};
  if (codeset.size() < name.size()) {
    std::copy(codeset.begin(), codeset.end(), name.begin());
  }
  return name;
}

// The character one byte stands for, as UTF-32 from iconv; 0 when it stands for none.
char32_t character_of(iconv_t converter, uint8_t byte) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  char in = static_cast<char>(byte);
  std::array<unsigned char, 8> out{};
  char* in_at = &in;
  size_t in_left = 1;
  char* out_at = reinterpret_cast<char*>(out.data());
  size_t out_left = out.size();
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) ||
      in_left != 0 || out.size() - out_left != 4) {
    return 0;
  }
  return static_cast<char32_t>(out[0]) << 24 | static_cast<char32_t>(out[1]) << 16 |
         static_cast<char32_t>(out[2]) << 8 | out[3];
}

// The characters of the set's upper half; false when iconv does not know the set.
bool read_upper_half(const codeset_name& codeset, upper_half_characters& upper_half) {
  if (codeset[0] == '\0') {
    return false;
  }
  const iconv_t converter = iconv_open("UTF-32BE", codeset.data());
  if (reinterpret_cast<intptr_t>(converter) == -1) {  // iconv_open's failure: (iconv_t) -1
    return false;
  }
  for (size_t i = 0; i < upper_half.size(); ++i) {
    upper_half[i] = character_of(converter, static_cast<uint8_t>(charset_upper_half + i));
  }
  iconv_close(converter);
  return true;
}

}  // namespace

const terminal_charset& codeset_charset(std::string_view codeset, bool multi_byte,
                                        terminal_charset& storage) {
  if (is_utf8_name(codeset)) {
    return utf8_charset();
  }
  upper_half_characters upper_half{};
  if (multi_byte || !read_upper_half(terminated(codeset), upper_half)) {
    return ascii_charset();
  }
  bool any = false;
  for (const char32_t c : upper_half) {
    any = any || c != 0;
  }
  if (!any) {
    return ascii_charset();
  }
  make_eight_bit_charset(upper_half, storage);
  return storage;
}

const terminal_charset& locale_charset(terminal_charset& storage) {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset_charset(codeset != nullptr ? codeset : "", MB_CUR_MAX > 1, storage);
}
