// The wild cards: which names a pattern takes, among them the patterns whose stars made
// a backtracking matcher take for ever.
#include "platform/files/name_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct pattern_case {
  std::string pattern;
  std::string name;
  bool matches;
};

void PrintTo(const pattern_case& c, std::ostream* out) {
  *out << '"' << c.pattern << "\" against \"" << c.name.substr(0, 40)
       << (c.name.size() > 40 ? "...\"" : "\"");
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

const std::string two_hundred_a = repeated("a", 200);

class name_pattern : public testing::TestWithParam<pattern_case> {};

TEST_P(name_pattern, takes_exactly_the_names_it_describes) {
  const pattern_case& c = GetParam();
  EXPECT_EQ(name_matches_pattern(c.pattern.c_str(), c.name.c_str()), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    wild_cards, name_pattern,
    testing::Values(
        pattern_case{"", "", true}, pattern_case{"", "a", false}, pattern_case{"*", "", true},
        pattern_case{"?", "", false}, pattern_case{"notes.txt", "notes.txt", true},
        pattern_case{"notes.txt", "notes.tx", false}, pattern_case{"notes.tx", "notes.txt", false},
        pattern_case{"*.txt", "notes.txt", true}, pattern_case{"*.txt", "notes.txt.bak", false},
        pattern_case{"n*s*.t?t", "notes.txt", true}, pattern_case{"**", "x", true},
        pattern_case{"a*b*c", "abxbc", true}, pattern_case{"a*b*c", "acb", false},
        pattern_case{"*ab", "aab", true}, pattern_case{"*aab", "aaab", true},
        pattern_case{"*a?", "ab", true}, pattern_case{"*?*?*", "a", false},
        pattern_case{"*x*", "abc", false},
        // "?" takes one character, however many bytes it has; a stray byte is one too
        pattern_case{"caf?.txt", "caf\xC3\xA9.txt", true},
        pattern_case{"caf??.txt", "caf\xC3\xA9.txt", false},
        pattern_case{"a?b",
                     "a\xE2\x8C\x82"
                     "b",
                     true},
        pattern_case{"*\xE2\x8C\x82*",
                     "a\xE2\x8C\x82"
                     "b",
                     true},
        pattern_case{"?", "\xA9", true},
        // many stars against a long name: a backtracking matcher never ends on these
        pattern_case{repeated("*a", 6) + "*b", two_hundred_a, false},
        pattern_case{repeated("*a", 20) + "*b", two_hundred_a, false},
        pattern_case{repeated("*a", 20) + "*", two_hundred_a, true},
        pattern_case{repeated("*a", 20) + "*b", two_hundred_a + "b", true},
        pattern_case{repeated("*a", 201), two_hundred_a, false},
        pattern_case{repeated("?", 200), two_hundred_a, true}));

}  // namespace
