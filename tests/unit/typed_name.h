// A name as the console's line input would deliver it.
#pragma once

#include <string>

#include "platform/base/bounded_text.h"

inline name_text name_of(const std::string& text) {
  name_text name;
  append_chars(name, text);
  return name;
}
