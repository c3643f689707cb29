// The PRINT statements of one piece of a line, added to `basic_lines` with what each
// takes of the target machine's screen and memory.
#pragma once

#include <cstdint>
#include <string_view>

// PRINT and its blank before the items.
constexpr std::string_view print_word = "PRINT ";

// Adds the statements that print `count` characters (code page 437 bytes) as one line of
// the screen. Without --quotes that is PRINT, a blank and the characters in double quotes,
// cut to `line_width` characters when no option is given at all. With --quotes each
// double quote is printed through the machine's quote item: PRINT "say ";CHR$(34);"hi";
// CHR$(34). A statement longer than `statement_width` is continued: each statement but
// the last ends with ";", so that BASIC prints the next one on the same line. On a
// machine whose full rows join, a line that fills its last row exactly ends with ";" as
// well. A listing whose statements would outgrow the table ends the program with error
// 201.
void add_statements(const uint8_t* chars, int count);

// The next statement added is the first of a new line of the text.
void start_source_line();
