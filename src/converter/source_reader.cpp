// The source reader: the text file's lines, byte by byte, into the table of their
// PRINT statements. The plain rules (a line ends at CR, an LF right after it belongs
// to the line end, 100 bytes of a line are kept) hold unless an option says otherwise:
// --lf ends a line at LF alone too, --utf8 turns each UTF-8 character into its code page
// 437 byte, --wrap keeps the whole line in pieces of at most N characters.
#include "converter/source_reader.h"

#include <array>
#include <cstring>

#include "converter/conversion_options.h"
#include "converter/cp437_characters.h"
#include "converter/machine_table.h"
#include "converter/statement_builder.h"
#include "places/check_places.h"
#include "platform/base/ascii_runs.h"
#include "platform/base/error_numbers.h"
#include "platform/base/utf8.h"
#include "platform/files/text_file.h"

text_findings findings;

namespace {

constexpr uint8_t byte_cr = 0x0D;
constexpr uint8_t byte_lf = 0x0A;
constexpr uint8_t byte_blank = 0x20;
constexpr uint8_t byte_quote = 0x22;
// PRINT, a blank and the two double quotes around the line: the plain statement of
// 100 characters keeps 92 of the line.
constexpr int statement_frame = 8;

// The piece of the line in hand: up to `line_width` characters, or with --wrap up to N
// and the one character that shows where to break.
std::array<uint8_t, line_width + 1> piece{};
int piece_length = 0;
int piece_limit = line_width;  // characters that one piece holds
bool line_has_piece = false;   // a piece of this line went out already

// The UTF-8 character being taken apart.
bounded_text<4> held;
int held_wanted = 0;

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
// finding of cut lines needs, on a line of any length.
int line_position = 0;

void add_character(uint8_t c) {
  if (line_position <= line_width) {
    ++line_position;
  }
  if (c == byte_quote && !conversion.print_quotes && !target_machine().quotes_as_items &&
      (conversion.wrap_width != 0 || piece_length < piece_limit)) {
    findings.quotes = true;
  }
  if (conversion.wrap_width != 0) {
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

// Every machine's set writes the byte-order mark, wherever it stands, as nothing.
void add_decoded(char32_t code_point) {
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
  if (!conversion.utf8_text) {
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

// Bytes that `add_plain_bytes` takes as a run: ASCII other than CR and LF, which end the
// line, and which stand for themselves whatever the options.
constexpr bool plain_byte(uint8_t byte) {
  return byte < 0x80 && byte != byte_cr && byte != byte_lf;
}

// How many of the first `count` bytes are plain: runs of ASCII from 0x0E up, found a
// word at a time, and between them the controls below 0x0E other than CR and LF.
int plain_prefix(const uint8_t* bytes, int count) {
  for (int i = 0;;) {
    i += ascii_run_from(bytes + i, count - i, 0x0E);
    if (i == count || !plain_byte(bytes[i])) {
      return i;
    }
    ++i;
  }
}

// `count` plain bytes, as add_character takes them one by one: the part the piece still
// has room for is copied, the rest only counted, and a double quote looked for where it
// is found one by one.
void add_plain_bytes(const uint8_t* bytes, int count) {
  line_position = line_position + count > line_width ? line_width + 1 : line_position + count;
  if (conversion.wrap_width != 0) {
    if (!conversion.print_quotes && !findings.quotes &&
        std::memchr(bytes, byte_quote, static_cast<size_t>(count)) != nullptr) {
      findings.quotes = true;
    }
    while (count > 0) {
      const int room = piece_limit + 1 - piece_length;
      const int taken = count < room ? count : room;
      std::memcpy(piece.data() + piece_length, bytes, static_cast<size_t>(taken));
      piece_length += taken;
      bytes += taken;
      count -= taken;
      if (piece_length > piece_limit) {
        break_piece();
      }
    }
    return;
  }
  const int room = piece_limit - piece_length;
  const int taken = count < room ? count : room;
  if (taken <= 0) {
    return;
  }
  if (!conversion.print_quotes && !findings.quotes &&
      std::memchr(bytes, byte_quote, static_cast<size_t>(taken)) != nullptr) {
    findings.quotes = true;
  }
  std::memcpy(piece.data() + piece_length, bytes, static_cast<size_t>(taken));
  piece_length += taken;
}

// After the line end: what the line still holds goes into its statements, and what the
// hints need is noted.
void finish_source_line() {
  add_held_as_bytes();
  // A machine whose quotes are items closes every statement: only the line's 100
  // characters are kept.
  const int kept = reading_options_given() || target_machine().quotes_as_items
                       ? line_width
                       : line_width - statement_frame;
  if (conversion.wrap_width == 0 && line_position > kept) {
    findings.cut_lines = true;
  }
  if (piece_length > 0 || !line_has_piece) {
    add_statements(piece.data(), piece_length);
  }
}

// Plain bytes are taken a run at a time only where the machine writes each of them as
// itself (the PC's rows); a machine with a set of its own (teletext, the Spectrum's) has
// every byte of the text looked up.
bool plain_runs_as_they_are() {
  return target_machine().of_text_byte == &byte_as_it_is;
}

// Reads one line's bytes and its line end: runs of plain bytes at a time, every other
// byte on its own.
void read_source_line() {
  piece_length = 0;
  line_position = 0;
  line_has_piece = false;
  start_source_line();
  const bool plain_runs = plain_runs_as_they_are();
  for (;;) {
    const text_bytes run = next_text_bytes();
    if (run.count == 0) {
      break;
    }
    const int plain = held.length == 0 && plain_runs ? plain_prefix(run.bytes, run.count) : 0;
    if (plain > 0) {
      add_plain_bytes(run.bytes, plain);
      take_text_bytes(plain);
      continue;
    }
    const uint8_t byte = run.bytes[0];
    take_text_byte();
    if (byte == byte_cr) {
      if (peek_text_byte() == byte_lf) {
        take_text_byte();
      }
      break;
    }
    if (byte == byte_lf) {
      if (conversion.lf_ends_line) {
        break;
      }
      findings.lf_alone = true;
    }
    add_byte(byte);
  }
}

}  // namespace

void read_source_file(const name_text& source_name) {
  path_text whole;
  copy_text(whole, source_name);
  read_source_file(whole);
}

void read_source_file(const path_text& source_name) {
  assign_text_file(source_name);
  open_text_file_for_reading();
  io_check(check_site::reader_open);
  line_count = 0;
  int text_lines = 0;
  findings = {};
  clear_text(held);
  piece_limit = conversion.wrap_width != 0 ? conversion.wrap_width : line_width;
  for (;;) {
    const bool at_end = text_file_at_end();
    io_check(check_site::reader_end_test);
    if (at_end) {
      break;
    }
    // A line beyond the tables would be lost without a word; the conversion stops
    // before any listing is created.
    if (text_lines == (conversion.parts ? max_text_lines : max_lines)) {
      runtime_error(error_range_check, place_of(check_site::reader_too_many_lines));
    }
    ++text_lines;
    read_source_line();
    io_check(check_site::reader_line);
    finish_source_line();
  }
  close_text_file();
  io_check(check_site::reader_close);
}
