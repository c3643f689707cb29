// The terminal's character set, learnt from the locale: setlocale(LC_CTYPE, "") and
// nl_langinfo(CODESET). An 8-bit set is read through the system's iconv, byte by byte.
#pragma once

#include <string_view>

#include "platform/terminal/terminal_charset.h"

// The set of the locale that the environment names; an 8-bit set is built in `storage`.
const terminal_charset& locale_charset(terminal_charset& storage);

// The set of a codeset name: UTF-8; an 8-bit set, when `multi_byte` is false and iconv
// knows the name; else ASCII (the C locale's set, a multi-byte set other than UTF-8, and
// a name that iconv does not know).
const terminal_charset& codeset_charset(std::string_view codeset, bool multi_byte,
                                        terminal_charset& storage);
