// The wild-card matcher: one pass over the name with a single point to go back to, the
// character after the last star seen. Going back further is never needed: whatever an
// earlier star would take, the last one can take as well, so the first way found for
// the rest of the pattern is as good as any.
#include "platform/files/name_pattern.h"

#include <cstring>

#include "platform/base/utf8.h"

namespace {

// The bytes of the UTF-8 character at `text` (a stray byte counts as one), never past
// the end of the text.
int next_character(const char* text) {
  const int length = utf8_announced_length(static_cast<unsigned char>(*text));
  int n = 1;
  while (n < length && text[n] != '\0') {
    ++n;
  }
  return n;
}

// Steps over one character of the name that the pattern's next character takes; false
// when it does not take it (or the pattern is at its end or at a star).
bool take_one(const char*& pattern, const char*& name) {
  if (*pattern == '\0' || *pattern == '*') {
    return false;
  }
  const int name_step = next_character(name);
  if (*pattern == '?') {
    ++pattern;
    name += name_step;
    return true;
  }
  const int pattern_step = next_character(pattern);
  if (pattern_step != name_step ||
      std::memcmp(pattern, name, static_cast<size_t>(name_step)) != 0) {
    return false;
  }
  pattern += pattern_step;
  name += name_step;
  return true;
}

}  // namespace

bool name_matches_pattern(const char* pattern, const char* name) {
  const char* after_star = nullptr;  // the pattern just after the last star seen
  const char* star_took = nullptr;   // where the name stood when that star began
  while (*name != '\0') {
    if (*pattern == '*') {
      after_star = ++pattern;
      star_took = name;
    } else if (!take_one(pattern, name)) {
      if (after_star == nullptr) {
        return false;
      }
      star_took += next_character(star_took);  // the last star takes one character more
      name = star_took;
      pattern = after_star;
    }
  }
  while (*pattern == '*') {
    ++pattern;
  }
  return *pattern == '\0';
}
