// A real terminal emulator (libvterm) for the terminal's tests: it reads the bytes the
// painter writes, and the tests compare its screen with the console model as text dumps.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

struct VTerm;

class vterm_screen {
 public:
  vterm_screen(int columns, int rows);
  ~vterm_screen();
  vterm_screen(const vterm_screen&) = delete;
  vterm_screen& operator=(const vterm_screen&) = delete;

  void feed(std::string_view bytes);
  void resize(int columns, int rows);

  // 1-based cell: its character (a blank for an empty cell) and its foreground SGR.
  char32_t glyph(int column, int row) const;
  int sgr(int column, int row) const;
  int cursor_column() const;
  int cursor_row() const;
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  int scrolled_lines() const { return scrolled_; }
  int bells() const { return bells_; }
  void count_scrolled_line() { ++scrolled_; }  // the emulator's callbacks
  void count_bell() { ++bells_; }

  // Row by row: the characters, and a colour code per cell (see colour_dump_char).
  std::string text_dump() const;
  std::string colour_dump() const;

 private:
  VTerm* vt_;
  int scrolled_ = 0;
  int bells_ = 0;
  int columns_;
  int rows_;
};

// The same dumps of the console model, as a terminal of `columns` x `rows` shows it.
std::string model_text_dump(const console_model& model, int columns, int rows);
std::string model_colour_dump(const console_model& model, int columns, int rows);

// ' ' for a blank; '-' for SGR 39; '0'-'7' for SGR 30-37; 'A'-'H' for SGR 90-97.
char colour_dump_char(int sgr);
