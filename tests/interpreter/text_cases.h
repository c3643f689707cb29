// The texts whose listings the real interpreters run, each with the lines it prints, and
// what a listing prints for them page by page: the same table for every dialect.
#pragma once

#include <string>
#include <vector>

#include "temp_folder.h"

inline const std::string page_prompt = "\r\npress any key to continue...\r\n";
inline const std::string end_prompt = "\r\npress any key to end...\r\n";

// Where a dialect's listing pauses: its pages are cut in rows of an 80-column screen,
// `first` rows of text on the first page and `later` on every other; a line of 81 to 160
// characters takes two. A line that fills its last row takes one row more where the
// cursor goes on to the next row at once and the listing does not end the line with
// ";" (the qbasic one). A double quote in a line (only the --quotes cases hold one)
// splits it into PRINT items: an item that does not fit in the rest of a row that
// already holds a cell starts on the next row, as the PC's BASICs print them.
// `moved_item_ends_the_row_in_output`: the interpreter that runs the listing writes a
// line end before an item it moves (PC-BASIC); qbjc writes the item on where the row
// ends, so its screens have room to spare, but the pauses come where QBasic needs them.
struct pages {
  size_t first;
  size_t later;
  bool full_row_takes_one_more;
  bool moved_item_ends_the_row_in_output;
};
constexpr pages gwbasic_pages{21, 21, false, true};  // the text area is rows 1 to 24
constexpr pages qbasic_pages{21, 22, true, false};   // rows 1 to 25

struct text_case {
  const char* name;
  std::string source;
  std::vector<std::string> lines;      // what the program prints, line by line
  std::vector<std::string> arguments;  // basify's options beside --dialect
  // Where `arguments` is empty: what it prints with an option given, where that differs
  // (an option keeps lines longer than the plain listing's 100-character statement whole).
  std::vector<std::string> lines_with_an_option = {};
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

// The rows of the screen that `line` takes, its items laid out as `rows_of` counts them
// (an empty last row is not among them).
std::vector<std::string> screen_rows_of(const std::string& line);

// "line N" for N from `first` to `last`.
std::vector<std::string> lines_from(int first, int last);
