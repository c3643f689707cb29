// A name as the console's line input would deliver it.
#pragma once

#include <string>

#include "platform/base/bounded_text.h"

inline name_text name_of(const std::string& text) {
  name_text name;
  append_chars(name, text);
  return name;
}

// The same name as the file services take it.
inline path_text path_of(const std::string& text) {
  path_text name;
  append_chars(name, text);
  return name;
}
