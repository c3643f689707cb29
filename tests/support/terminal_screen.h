// A terminal emulator's screen (libvterm) fed with what a program writes to its terminal.
// All coordinates here are 1-based (column, row), as the program's own screen is.
// Colours come back as PC colour numbers 0-15, or `default_colour` for the terminal's own
// default foreground, or `other_colour` for anything the 16-colour palette does not hold;
// or, for the painter's tests, as the SGR code that sets the foreground.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

constexpr int default_colour = -1;
constexpr int other_colour = -2;

struct screen_position {
  int column = 0;
  int row = 0;
  bool operator==(const screen_position&) const = default;
};

class terminal_screen {
 public:
  // A UTF-8 terminal, or (utf8 false) one of 8-bit bytes, as libvterm's non-UTF-8 mode
  // has it: 7-bit text in the character set that G0 holds, C1 controls obeyed.
  terminal_screen(int columns, int rows, bool utf8 = true);
  ~terminal_screen();
  terminal_screen(const terminal_screen&) = delete;
  terminal_screen& operator=(const terminal_screen&) = delete;

  // What the program wrote; replies to the terminal's queries go to `reply`.
  void feed(std::string_view bytes);
  void on_reply(std::function<void(std::string_view)> reply);
  void resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // The character a cell shows (an empty cell shows U+0020), and its foreground.
  char32_t glyph(int column, int row) const;
  int colour(int column, int row) const;
  // The foreground as SGR 30-37 or 90-97 for a palette colour, else 39.
  int sgr(int column, int row) const;
  // The foreground's number among the 256 colours (0-255), or -1 for the default.
  int colour_index(int column, int row) const;
  // The same for the background.
  int background_index(int column, int row) const;
  screen_position cursor() const;

  // `length` cells from (column, row) as UTF-8; a whole row; every row with its number,
  // trailing blanks dropped, and the cursor, for failure messages.
  std::string text(int column, int row, int length) const;
  std::string row_text(int row) const;
  std::string dump() const;

  // Every cell, row by row with a newline after each: its character, any blank (also
  // U+00A0) as a space; and its colour as `colour_dump_char`, a space for a blank.
  std::string text_dump() const;
  std::string colour_dump() const;

  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen_used() const { return alternate_screen_used_; }
  // Rows that what was fed pushed off the top; a resize's own pushing does not count.
  int scrolled_rows() const { return scrolled_rows_; }
  int bells() const { return bells_; }

 private:
  friend struct terminal_screen_events;

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int columns_;
  int rows_;
  bool cursor_visible_ = true;
  bool alternate_screen_used_ = false;
  bool resizing_ = false;
  int scrolled_rows_ = 0;
  int bells_ = 0;
  std::function<void(std::string_view)> reply_;
};

// A colour dump's code for a foreground: '0'-'7' for SGR 30-37, 'A'-'H' for SGR 90-97,
// '-' for SGR 39 or anything else.
char colour_dump_char(int sgr);

// UTF-8 of one character / of a run of characters.
std::string utf8(char32_t c);
std::string utf8(std::u32string_view text);
