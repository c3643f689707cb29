// PRINT statements from pieces of lines: the described form, or with every double quote
// printed through CHR$(34) and long statements continued.
#include "converter/statement_builder.h"

#include <string_view>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "places/check_places.h"
#include "platform/base/error_numbers.h"

namespace {

constexpr uint8_t quote = '"';
// Room kept in every statement for the ";" that continues it.
constexpr int item_room = statement_width - 1;

statement_text current;
bool has_item = false;

void start_statement() {
  clear_text(current);
  append_chars(current, print_word);
  has_item = false;
}

void store_statement() {
  if (line_count == max_statements) {
    runtime_error(error_range_check, place_of(check_site::reader_too_many_lines));
  }
  ++line_count;
  copy_text(basic_lines[line_count], current);
}

// Ends the statement with ";" and starts the next one, when `size` more characters (the
// separator counted) do not fit.
void make_room(int size) {
  if (current.length + size + (has_item ? 1 : 0) > item_room) {
    append_byte(current, ';');
    store_statement();
    start_statement();
  }
  if (has_item) {
    append_byte(current, ';');
  }
  has_item = true;
}

void add_quote_item() {
  make_room(static_cast<int>(quote_item.size()));
  append_chars(current, quote_item);
}

// A run of characters without a double quote, as string literals of as many characters
// as fit in each statement.
void add_literal(const uint8_t* chars, int count) {
  do {
    make_room(3);  // the two double quotes and at least one character
    const int room = item_room - current.length - 2;
    const int taken = count < room ? count : room;
    append_byte(current, quote);
    append_bytes(current, chars, static_cast<size_t>(taken));
    append_byte(current, quote);
    chars += taken;
    count -= taken;
  } while (count > 0);
}

void add_quoted_statements(const uint8_t* chars, int count) {
  start_statement();
  int run = 0;
  for (int i = 0; i < count; ++i) {
    if (chars[i] != quote) {
      continue;
    }
    if (i > run) {
      add_literal(chars + run, i - run);
    }
    add_quote_item();
    run = i + 1;
  }
  if (count > run || count == 0) {
    add_literal(chars + run, count - run);
  }
  store_statement();
}

}  // namespace

void add_statements(const uint8_t* chars, int count) {
  if (options.print_quotes) {
    add_quoted_statements(chars, count);
    return;
  }
  start_statement();
  append_byte(current, quote);
  append_bytes(current, chars, static_cast<size_t>(count));
  append_byte(current, quote);
  if (!reading_options_given() && current.length > line_width) {
    current.length = line_width;  // the described cut: a long line loses its closing quote
  }
  store_statement();
}
