// Where an ending leaves the terminal's cursor. The break's "^C" and the run-time error
// report are written at the cursor and end with their own line end, so the cursor stays
// there; every other ending hands the terminal back at column 1 of the row below the last
// row that shows anything (a line feed first when that row is past the terminal's last
// row), so that the shell's prompt starts on a free line.
#pragma once

#include <cstdint>

enum class ending_cursor : uint8_t {
  at_cursor,
  below_contents,
};
