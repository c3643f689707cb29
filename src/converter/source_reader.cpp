// The source reader: the text file's lines, byte by byte, into the tables with their
// PRINT statements. The described rules (a line ends at CR, an LF right after it belongs
// to the line end, 100 bytes of a line are kept) hold unless an option says otherwise:
// --lf ends a line at LF alone too, --utf8 turns each UTF-8 character into its code page
// 437 byte, --wrap keeps the whole line in pieces of at most N characters.
#include "converter/source_reader.h"

#include <array>

#include "converter/conversion_options.h"
#include "converter/machine_table.h"
#include "converter/statement_builder.h"
#include "converter/text_characters.h"
#include "places/check_places.h"
#include "platform/base/error_numbers.h"
#include "platform/base/utf8.h"
#include "platform/files/text_file.h"

text_findings findings;

namespace {

constexpr uint8_t byte_cr = 0x0D;
constexpr uint8_t byte_lf = 0x0A;
constexpr uint8_t byte_blank = 0x20;
constexpr uint8_t byte_quote = 0x22;
constexpr char32_t byte_order_mark = 0xFEFF;
// PRINT, a blank and the two double quotes around the line: the described statement of
// 100 characters keeps 92 of the line.
constexpr int statement_frame = 8;

// The piece of the line in hand: up to `line_width` characters, or with --wrap up to N
// and the one character that shows where to break.
std::array<uint8_t, line_width + 1> piece{};
int piece_length = 0;
int piece_limit = line_width;  // characters that one piece holds
bool line_has_piece = false;   // a piece of this line went out already
bool at_text_start = true;     // no character of the text seen yet: a BOM may come

// The UTF-8 character being taken apart.
bounded_text<4> held;
int held_wanted = 0;

void keep_in_source_table(uint8_t c, int position) {
  if (position < line_width) {
    append_byte(source_lines[source_line_count], c);
  }
}

// With --wrap a piece that holds N + 1 characters breaks at its last blank after its first
// character (the blank becomes the line break), or after N characters when it has none.
void break_piece() {
  int cut = piece_limit;
  int next = piece_limit;
  for (int i = piece_limit; i >= 1; --i) {
    if (piece[i] == byte_blank) {
      cut = i;
      next = i + 1;
      break;
    }
  }
  add_statements(piece.data(), cut);
  line_has_piece = true;
  int kept = 0;
  for (int i = next; i < piece_length; ++i) {
    piece[kept++] = piece[i];
  }
  piece_length = kept;
}

// Characters of the line so far, counted up to one past `line_width`: all that the
// source table and the finding of cut lines need, on a line of any length.
int line_position = 0;

void add_character(uint8_t c) {
  keep_in_source_table(c, line_position);
  if (line_position <= line_width) {
    ++line_position;
  }
  if (c == byte_quote && !options.print_quotes && !target_machine().quotes_as_items &&
      (options.wrap_width != 0 || piece_length < piece_limit)) {
    findings.quotes = true;
  }
  if (options.wrap_width != 0) {
    piece[piece_length++] = c;
    if (piece_length > piece_limit) {
      break_piece();
    }
    return;
  }
  if (piece_length < piece_limit) {
    piece[piece_length++] = c;
  }
}

void add_decoded(char32_t code_point) {
  const bool first = at_text_start;
  at_text_start = false;
  if (first && code_point == byte_order_mark) {
    return;
  }
  const written_character written = target_machine().of_character(code_point);
  for (int i = 0; i < written.length; ++i) {
    add_character(written.bytes[i]);
  }
}

// A byte of the text that is no UTF-8 character, in the machine's own set.
void add_text_byte(uint8_t byte) {
  const written_character written = target_machine().of_text_byte(byte);
  for (int i = 0; i < written.length; ++i) {
    add_character(written.bytes[i]);
  }
}

// Bytes that form no character are kept as they are.
void add_held_as_bytes() {
  for (int i = 0; i < held.length; ++i) {
    at_text_start = false;
    add_text_byte(held.bytes[i]);
  }
  clear_text(held);
}

void complete_character() {
  char32_t code_point = utf8_lead_bits(held.bytes[0], held.length);
  for (int i = 1; i < held.length; ++i) {
    code_point = utf8_add_continuation(code_point, held.bytes[i]);
  }
  if (!utf8_is_character(code_point, held.length)) {
    add_held_as_bytes();
    return;
  }
  if (!options.utf8_text) {
    findings.utf8_characters = true;
    add_held_as_bytes();
    return;
  }
  clear_text(held);
  add_decoded(code_point);
}

void add_byte(uint8_t byte) {
  if (held.length > 0 && !utf8_is_continuation(byte)) {
    add_held_as_bytes();
  }
  if (held.length == 0) {
    if (!utf8_starts_sequence(byte)) {
      at_text_start = false;
      add_text_byte(byte);
      return;
    }
    held_wanted = utf8_announced_length(byte);
  }
  append_byte(held, byte);
  if (held.length == held_wanted) {
    complete_character();
  }
}

void end_line() {
  add_held_as_bytes();
  // A machine whose quotes are items closes every statement: only the line's 100
  // characters are kept.
  const int kept = reading_options_given() || target_machine().quotes_as_items
                       ? line_width
                       : line_width - statement_frame;
  if (options.wrap_width == 0 && line_position > kept) {
    findings.cut_lines = true;
  }
  if (piece_length > 0 || !line_has_piece) {
    add_statements(piece.data(), piece_length);
  }
}

// Reads one line's bytes and its line end.
void read_line() {
  piece_length = 0;
  line_position = 0;
  line_has_piece = false;
  start_source_line();
  clear_text(source_lines[source_line_count]);
  for (;;) {
    const int byte = peek_text_byte();
    if (byte < 0) {
      break;
    }
    take_text_byte();
    if (byte == byte_cr) {
      if (peek_text_byte() == byte_lf) {
        take_text_byte();
      }
      break;
    }
    if (byte == byte_lf) {
      if (options.lf_ends_line) {
        break;
      }
      findings.lf_alone = true;
    }
    add_byte(static_cast<uint8_t>(byte));
  }
}

}  // namespace

void build_statement(const line_text& source, statement_text& statement) {
  statement_text whole;
  append_chars(whole, "PRINT \"");
  append_bytes(whole, source.bytes.data(), source.length);
  append_byte(whole, '"');
  copy_text(statement, whole);
  if (statement.length > line_width) {
    statement.length = line_width;
  }
}

void read_source_file(const name_text& source_name) {
  assign_text_file(source_name);
  reset_text_file();
  io_check(check_site::reader_open);
  line_count = 0;
  source_line_count = 0;
  findings = {};
  at_text_start = true;
  clear_text(held);
  piece_limit = options.wrap_width != 0 ? options.wrap_width : line_width;
  for (;;) {
    const bool at_end = text_file_at_end();
    io_check(check_site::reader_end_test);
    if (at_end) {
      break;
    }
    // A line beyond the tables would be lost without a word; the conversion stops
    // before any listing is created.
    if (source_line_count == (options.parts ? max_text_lines : max_lines)) {
      runtime_error(error_range_check, place_of(check_site::reader_too_many_lines));
    }
    ++source_line_count;
    read_line();
    io_check(check_site::reader_line);
    end_line();
  }
  close_text_file();
  io_check(check_site::reader_close);
}
