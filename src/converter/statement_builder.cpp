// PRINT statements from pieces of lines: the plain form (cut at 100 characters), or with every
// double quote printed through the machine's quote item and long statements continued. Each
// statement is stored with the rows its line of the screen takes and the bytes it costs in the
// machine's memory, both known here from the items it is made of.
#include "converter/statement_builder.h"

#include <cstring>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/machine_table.h"
#include "places/check_places.h"
#include "platform/base/ascii_runs.h"
#include "platform/base/error_numbers.h"

namespace {

constexpr uint8_t quote = '"';
// What an empty line prints where the machine wants a character in it (empty_line_blank).
constexpr uint8_t blank = ' ';
constexpr uint8_t tab = 0x09;
constexpr int tab_cells = 8;
// A number that a stray double quote left outside any string prints as up to three
// cells (a sign, a digit, a blank) for each character, and takes up to 4 bytes more
// than its characters in memory (a double-precision constant).
constexpr int cells_outside_a_string = 3;
constexpr int bytes_outside_a_string = 4;
// Room kept in every statement for the ";" that continues it.
constexpr int item_room = statement_width - 1;

statement_text current;
int current_cost = 0;
bool has_item = false;
bool next_starts_source_line = true;

// The line of the screen in hand: the cells it prints, and whether its statements are
// made only of literals and quote items, whose cells are known.
int line_first = 0;  // its first statement
int line_cells = 0;
int line_rows_extra = 0;  // rows that control bytes may add to an unknown line
bool line_known = true;

void start_statement() {
  clear_text(current);
  append_chars(current, print_word);
  current_cost = target_machine().memory.statement;
  has_item = false;
}

void store_statement(bool continues) {
  if (line_count == (conversion.parts ? max_all_statements : max_statements)) {
    runtime_error(error_range_check, place_of(check_site::reader_too_many_statements));
  }
  ++line_count;
  basic_statement& stored = basic_lines[line_count];
  store_statement_text(line_count, current);
  stored.rows = 0;
  stored.continues_line = continues;
  stored.starts_source_line = next_starts_source_line;
  stored.cost = static_cast<int16_t>(current_cost);
  stored.pause_before = false;
  next_starts_source_line = false;
}

// One byte of a literal: a cell, or a control byte whose effect on the screen is not
// counted (the line's rows are then estimated).
void count_cell(uint8_t byte) {
  if (byte >= 0x20 ||
      (stops_loading(byte) && target_machine().stopping_bytes == byte_form::blank)) {
    ++line_cells;
    return;
  }
  line_known = false;
  if (byte == tab) {
    line_cells += tab_cells;
  } else {
    ++line_rows_extra;
  }
}

// The cells of a run of a literal's characters: printable ASCII is counted a run at a
// time, every other byte by count_cell.
void count_cells(const uint8_t* chars, int count) {
  for (int i = 0;;) {
    const int run = ascii_run_from(chars + i, count - i, 0x20);
    line_cells += run;
    i += run;
    if (i == count) {
      return;
    }
    count_cell(chars[i]);
    ++i;
  }
}

int rows_of_cells(int cells, bool joined) {
  const machine& row = target_machine();
  if (cells == 0) {
    return 1;
  }
  const int full_rows = cells / row.screen_columns;
  if (cells % row.screen_columns != 0) {
    return full_rows + 1;
  }
  return row.full_row_wraps && !joined ? full_rows + 1 : full_rows;
}

// An item of the line has just been counted from `cells_before` on: where the machine
// moves a string item that does not fit in the rest of a row that already holds a cell,
// the cells left empty at that row's end are counted as well, so that the line's rows
// are the ones the machine prints.
void place_item(int cells_before) {
  const machine& row = target_machine();
  const int taken = cells_before % row.screen_columns;
  const int item_cells = line_cells - cells_before;
  if (row.items_move_whole && taken > 0 && taken + item_cells > row.screen_columns) {
    line_cells += row.screen_columns - taken;
  }
}

void start_line() {
  line_first = line_count + 1;
  line_cells = 0;
  line_rows_extra = 0;
  line_known = true;
}

// The line's last statement is stored: a full last row joins the next line where the
// machine wants it, and the line's first statement gets the rows of all of it.
void end_line() {
  const machine& row = target_machine();
  const bool joined =
      row.full_row_joins && line_known && line_cells > 0 && line_cells % row.screen_columns == 0;
  if (joined) {
    append_byte(current, ';');
    current_cost += row.memory.separator;
  }
  store_statement(false);
  const int rows = writes_plain_listing() ? 1 : rows_of_cells(line_cells, joined) + line_rows_extra;
  basic_lines[line_first].rows = static_cast<int16_t>(rows);
}

// Ends the statement with ";" and starts the next one, when `size` more characters (the
// separator counted) do not fit.
void make_room(int size) {
  if (current.length + size + (has_item ? 1 : 0) > item_room) {
    append_byte(current, ';');
    current_cost += target_machine().memory.separator;
    store_statement(true);
    start_statement();
  }
  if (has_item) {
    append_byte(current, ';');
    current_cost += target_machine().memory.separator;
  }
  has_item = true;
}

void add_quote_item() {
  const machine& row = target_machine();
  make_room(static_cast<int>(row.quote_item.size()));
  append_chars(current, row.quote_item);
  current_cost += row.memory.quote_item;
  const int cells_before = line_cells;
  ++line_cells;
  place_item(cells_before);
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
    current_cost += target_machine().memory.literal + taken;
    const int cells_before = line_cells;
    count_cells(chars, taken);
    place_item(cells_before);
    chars += taken;
    count -= taken;
  } while (count > 0);
}

void add_quoted_statements(const uint8_t* chars, int count) {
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
}

// A run of the plain form's characters without a double quote, inside a string or
// outside one, where what BASIC prints is estimated.
void count_run(const uint8_t* chars, int count, bool in_string) {
  if (in_string) {
    count_cells(chars, count);
  } else if (count > 0) {
    line_known = false;
    line_cells += cells_outside_a_string * count;
    current_cost += bytes_outside_a_string * count;
  }
}

// The plain form: the characters between two double quotes, cut to `line_width`
// when no option is given. A double quote of the text ends the string; the characters
// after it, up to the next one, stand outside any string, and what BASIC prints of them
// is estimated.
void add_plain_statement(const uint8_t* chars, int count) {
  append_byte(current, quote);
  append_bytes(current, chars, static_cast<size_t>(count));
  append_byte(current, quote);
  const bool closed = reading_options_given() || current.length <= line_width;
  if (!closed) {
    current.length = line_width;  // the plain cut: a long line loses its closing quote
  }
  const int kept = current.length - static_cast<int>(print_word.size()) - (closed ? 2 : 1);
  const memory_costs& memory = target_machine().memory;
  current_cost += memory.literal - (closed ? 0 : 1) + kept;
  bool in_string = true;
  for (int at = 0; at <= kept;) {
    const auto* found =
        static_cast<const uint8_t*>(std::memchr(chars + at, quote, static_cast<size_t>(kept - at)));
    const int end = found == nullptr ? kept : static_cast<int>(found - chars);
    count_run(chars + at, end - at, in_string);
    in_string = !in_string;
    at = end + 1;
  }
}

}  // namespace

void start_source_line() {
  next_starts_source_line = true;
}

void add_statements(const uint8_t* chars, int count) {
  const machine& row = target_machine();
  if (count == 0 && row.empty_line_blank) {
    chars = &blank;
    count = 1;
  }
  start_line();
  start_statement();
  if (conversion.print_quotes || row.quotes_as_items) {
    add_quoted_statements(chars, count);
  } else {
    add_plain_statement(chars, count);
  }
  end_line();
}
