// The texts whose listings the real interpreters run, each with the lines it prints, and
// what a listing prints for them page by page: the same table for every dialect.
#pragma once

#include <string>
#include <vector>

#include "temp_folder.h"

inline const std::string page_prompt = "\r\npress any key to continue...\r\n";
inline const std::string end_prompt = "\r\npress any key to end...\r\n";

// Where a dialect's listing pauses: after the first `first` lines, then after every
// `later` lines.
struct pages {
  size_t first;
  size_t later;
};
constexpr pages gwbasic_pages{21, 21};  // the text area is rows 1 to 24
constexpr pages qbasic_pages{21, 22};   // rows 1 to 25

struct text_case {
  const char* name;
  std::string source;
  std::vector<std::string> lines;      // what the program prints, line by line
  std::vector<std::string> arguments;  // basify's options beside --dialect
};

const std::vector<text_case>& text_cases();

// The listing of `source` in `dialect`, written by basify's command line with `arguments`
// before the names, as LISTING.BAS in `folder`; its path.
std::string basify_listing(const temp_folder& folder, const std::string& dialect,
                           const std::string& source, const std::vector<std::string>& arguments);

// What the program prints for these lines of text, in pages by `rule`, up to the prompt
// that waits for key `stop` (1 is the first); every prompt when `stop` is 0. A page
// prompt's key is followed by the empty line of the pause block.
std::string printed(const pages& rule, const std::vector<std::string>& lines, int stop);

// The page prompts the program shows for these lines (the end prompt comes after them).
int pauses_of(const pages& rule, const std::vector<std::string>& lines);

// Each line with CR LF after it.
std::string crlf_text(const std::vector<std::string>& lines);

// "line N" for N from `first` to `last`.
std::vector<std::string> lines_from(int first, int last);
