// Whether a terminal erases in the SGR background: terminfo's `bce`, read from compiled
// entries in both formats, found where ncurses looks, and GNU screen's names where no
// entry is found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/terminal/posix/terminfo_entry.h"
#include "platform/terminal/terminfo_flags.h"
#include "temp_folder.h"

namespace {

// A compiled entry with `booleans` flags, the one at `set` on (-1: none), in the legacy
// format or the one with 32-bit numbers; the numbers and strings after them are left out.
std::string compiled_entry(int booleans, int set, bool wide_numbers = false) {
  const std::string names = "test|a terminal for the tests";
  const auto number = [](unsigned n) {
    return std::string{static_cast<char>(n & 0xFFU), static_cast<char>(n >> 8U)};
  };
  std::string entry = number(wide_numbers ? 01036 : 0432) + number(names.size() + 1) +
                      number(static_cast<unsigned>(booleans)) + number(0) + number(0) + number(0);
  entry += names + '\0';
  for (int i = 0; i < booleans; ++i) {
    entry += i == set ? '\1' : '\0';
  }
  return entry;
}

struct bce_case {
  const char* label;
  std::string term;
  std::string entry;
  bool erases;
};

void PrintTo(const bce_case& c, std::ostream* out) {
  *out << c.label;
}

class background_erase : public testing::TestWithParam<bce_case> {};

TEST_P(background_erase, follows_the_entry_else_the_name) {
  const bce_case& c = GetParam();
  EXPECT_EQ(erases_in_sgr_background(c.term, c.entry), c.erases);
}

const bce_case bce_cases[] = {
    {"entry_with_bce", "screen", compiled_entry(37, terminfo_back_color_erase), true},
    {"entry_with_bce_wide_numbers", "screen", compiled_entry(37, terminfo_back_color_erase, true),
     true},
    {"entry_without_bce", "xterm", compiled_entry(37, 27), false},
    {"entry_with_too_few_booleans", "xterm", compiled_entry(20, 3), false},
    {"cancelled_is_absent", "xterm",
     [] {
       std::string e = compiled_entry(37, -1);
       e[e.size() - 37 + terminfo_back_color_erase] = '\xFE';
       return e;
     }(),
     false},
    {"no_entry_screen", "screen", "", false},
    {"no_entry_screen_256", "screen.xterm-256color", "", false},
    {"no_entry_screen_bce", "screen-256color-bce", "", true},
    {"no_entry_xterm", "xterm-256color", "", true},
    {"no_entry_no_term", "", "", true},
    {"not_an_entry", "screen", "#!/bin/sh\necho not an entry\n", false},
    {"cut_short_before_the_flag", "xterm", compiled_entry(37, 28).substr(0, 40), true},
};

INSTANTIATE_TEST_SUITE_P(cases, background_erase, testing::ValuesIn(bce_cases),
                         [](const testing::TestParamInfo<bce_case>& info) {
                           return std::string(info.param.label);
                         });

// Entries are found under their first letter or its code in hex, in $TERMINFO first; a
// name that could leave the folder names none.
TEST(terminfo_entry, is_found_where_ncurses_looks) {
  temp_folder folder;
  const std::filesystem::path root = folder.path() / "terminfo";
  std::filesystem::create_directories(root / "b");
  std::filesystem::create_directories(root / "63");
  const std::string with_bce = compiled_entry(37, terminfo_back_color_erase);
  const std::string without = compiled_entry(37, -1);
  std::ofstream(root / "b" / "basify-test-bce", std::ios::binary) << with_bce;
  std::ofstream(root / "63" / "case-folded", std::ios::binary) << without;
  const char* saved = std::getenv("TERMINFO");
  const std::string kept = saved != nullptr ? saved : "";
  setenv("TERMINFO", root.c_str(), 1);
  EXPECT_EQ(read_terminfo_entry("basify-test-bce"), with_bce);
  EXPECT_EQ(read_terminfo_entry("case-folded"), without);
  EXPECT_EQ(read_terminfo_entry("basify-test-missing"), "");
  EXPECT_EQ(read_terminfo_entry("b/../b/basify-test-bce"), "");
  EXPECT_EQ(read_terminfo_entry(""), "");
  if (saved != nullptr) {
    setenv("TERMINFO", kept.c_str(), 1);
  } else {
    unsetenv("TERMINFO");
  }
}

}  // namespace
