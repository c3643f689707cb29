// The source reader: the text file's lines into the tables, each with its PRINT statement.
#include "converter/source_reader.h"

#include "converter/line_tables.h"
#include "places/check_places.h"
#include "platform/files/text_file.h"

namespace {

// The statement is assembled in a bounded string of 255 characters, then cut to the
// width of a table entry, so that a long line loses its closing double-quote character.
using statement_text = bounded_text<255>;

}  // namespace

void build_statement(const line_text& source, line_text& statement) {
  statement_text whole;
  append_chars(whole, "PRINT \"");
  append_bytes(whole, source.bytes.data(), source.length);
  append_byte(whole, '"');
  copy_text(statement, whole);
}

void read_source_file(const name_text& source_name) {
  assign_text_file(source_name);
  reset_text_file();
  io_check(check_site::reader_open);
  line_count = 0;
  for (;;) {
    const bool at_end = text_file_at_end();
    io_check(check_site::reader_end_test);
    if (at_end) {
      break;
    }
    // A line beyond the tables would be lost without a word; the conversion stops
    // before any listing is created.
    if (line_count == max_lines) {
      runtime_error(error_range_check, place_of(check_site::reader_too_many_lines));
    }
    ++line_count;
    read_text_line(source_lines[line_count]);
    skip_text_line();
    io_check(check_site::reader_line);
    build_statement(source_lines[line_count], basic_lines[line_count]);
  }
  close_text_file();
  io_check(check_site::reader_close);
}
