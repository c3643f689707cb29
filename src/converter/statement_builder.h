// The PRINT statements of one piece of a line, added to `basic_lines`.
#pragma once

#include <cstdint>
#include <string_view>

// The words of the statements: PRINT and its blank before the items, and the item that
// prints a double quote.
constexpr std::string_view print_word = "PRINT ";
constexpr std::string_view quote_item = "CHR$(34)";

// Adds the statements that print `count` characters (code page 437 bytes) as one line of
// the screen. Without --quotes that is PRINT, a blank and the characters in double quotes,
// cut to `line_width` characters when no option is given at all. With --quotes each
// double quote is printed through CHR$(34): PRINT "say ";CHR$(34);"hi";CHR$(34). A
// statement longer than `statement_width` is continued: each statement but the last ends
// with ";", so that BASIC prints the next one on the same line. A listing whose
// statements would outgrow the table ends the program with error 201.
void add_statements(const uint8_t* chars, int count);
