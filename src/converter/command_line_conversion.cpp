// One conversion from the command line, and its failures and hints as lines on standard
// error.
#include "converter/command_line_conversion.h"

#include <array>
#include <cstring>
#include <string_view>

#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/machine_table.h"
#include "converter/page_cutter.h"
#include "converter/part_names.h"
#include "converter/quoted_name.h"
#include "converter/source_reader.h"
#include "places/check_places.h"
#include "platform/base/byte_buffer.h"
#include "platform/base/error_numbers.h"
#include "platform/files/os_files.h"
#include "platform/files/text_file.h"
#include "platform/runtime/runtime.h"

namespace {

struct error_words {
  int number;
  std::string_view words;
};

// What each error number means, in the words of a failure's line.
constexpr std::array<error_words, 16> failure_words = {{
    {error_file_not_found, "file not found"},
    {error_path_not_found, "path not found"},
    {error_too_many_open_files, "too many open files"},
    {error_access_denied, "access denied"},
    {error_invalid_handle, "invalid handle"},
    {error_disk_full, "disk full"},
    {error_file_not_open, "file not open"},
    {error_not_open_for_input, "file not open for input"},
    {error_not_open_for_output, "file not open for output"},
    {error_write_protected, "write-protected"},
    {error_not_ready, "device not ready"},
    {error_write_fault, "write fault"},
    {error_read_fault, "read fault"},
    {error_general_failure, "general failure"},
    {error_division_by_zero, "division by zero"},
    {error_range_check, "more than 300 lines"},
}};

// The names that a failure's line or a hint names, quoted (quoted_name.h): the source's
// while it is read, then the listing's. A standard stream is named in words.
quoted_name source_shown;
quoted_name listing_shown;
quoted_name part_shown;  // a part's name in the line that says it was written
std::string_view reported_name;

constexpr std::string_view standard_name = "-";

void show_name(quoted_name& shown, std::string_view given, std::string_view standard_file) {
  clear_buffer(shown);
  if (given == standard_name) {
    put(shown, standard_file);
  } else {
    put_quoted(shown, given, quoting::when_needed, beyond_ascii(given) && messages_take_utf8());
  }
}

// A message is kept in a fixed buffer, big enough for the longest quoted name.
using message_line = byte_buffer<quoted_name_capacity + 200>;
message_line line;

// "basify: NAME: WHAT" and a line end, on standard error.
void tell(std::string_view name, std::string_view what) {
  clear_buffer(line);
  put(line, "basify: ");
  put(line, name);
  put(line, ": ");
  put(line, what);
  put(line, "\n");
  write_message(standard_stream::error, line.view());
}

bool is_place(code_place place, check_site site) {
  return place.segment == place_of(site).segment && place.offset == place_of(site).offset;
}

// What a listing too big for one program says: with --parts, only the limits of the
// parts themselves remain.
void report_too_big(code_place place) {
  message_line what;
  const machine& row = target_machine();
  if (is_place(place, check_site::reader_too_many_lines)) {
    put(what, conversion.parts ? "more than 29700 lines" : "more than 300 lines: use --parts");
  } else if (is_place(place, check_site::reader_too_many_statements)) {
    put(what, conversion.parts ? "more than 30000 PRINT statements"
                               : "more than 5000 PRINT statements: use --parts");
  } else if (parts.too_many) {
    put(what, "more than 99 parts");
  } else if (parts.page_too_big) {
    put(what, "a page takes more than the memory of ");
    put(what, row.name);
  } else {
    put_number(what, parts.single_bytes);
    put(what, " bytes in the memory of ");
    put(what, row.name);
    put(what, ", which holds ");
    put_number(what, row.memory.budget);
    put(what, ": use --parts");
  }
  tell(reported_name, what.view());
}

// A text of several parts under a name that cannot take them.
void report_part_name() {
  message_line what;
  if (target_machine().hand_over.empty()) {
    put(what, "this dialect runs no next program: it takes no parts");
  } else if (reported_name == "standard output") {
    put(what, "takes one program, not ");
    put_number(what, parts.count);
    put(what, " parts: name a file");
  } else {
    put(what, "a part would have the listing's own name: give the listing another");
  }
  tell(reported_name, what.view());
}

void report_failure(int number, code_place place) {
  if (number == error_range_check && is_place(place, check_site::writer_part_name)) {
    report_part_name();
    return;
  }
  if (number == error_range_check) {
    report_too_big(place);
    return;
  }
  for (const error_words& entry : failure_words) {
    if (entry.number == number) {
      tell(reported_name, entry.words);
      return;
    }
  }
  byte_buffer<16> what;
  put(what, "error ");
  put_number(what, number);
  tell(reported_name, what.view());
}

[[noreturn]] void fail(std::string_view name, int number) {
  reported_name = name;
  runtime_error(number, {0, 0});
}

// The name as the text file takes it: empty for "-", the standard stream.
path_text file_name_of(const char* given, std::string_view shown) {
  path_text name;
  if (std::string_view(given) == standard_name) {
    return name;
  }
  const size_t length = std::strlen(given);
  if (length > static_cast<size_t>(path_width)) {
    fail(shown, error_path_not_found);  // longer than any path the system takes
  }
  append_bytes(name, reinterpret_cast<const uint8_t*>(given), length);
  return name;
}

// The hints: what the plain listing is about to lose or garble, each once.
void tell_findings(std::string_view source) {
  if (findings.lf_alone) {
    tell(source, "lines end with LF alone, which the listing keeps as text: use --lf");
  }
  if (findings.utf8_characters) {
    tell(source, "UTF-8 characters, which show as wrong glyphs: use --utf8");
  }
  if (findings.quotes) {
    tell(source, "a \" in a line ends its PRINT string early: use --quotes");
  }
  if (findings.cut_lines) {
    tell(source, reading_options_given()
                     ? "lines longer than 100 characters lose their end: use --wrap"
                     : "lines longer than 92 characters lose their end: use --wrap");
  }
}

// The files a text of several parts went to, one line each.
void tell_parts(const path_text& listing) {
  if (parts.count == 1) {
    return;
  }
  for (int part = 1; part <= parts.count; ++part) {
    show_name(part_shown, text_view(name_of_part(listing, part)), "standard output");
    clear_buffer(line);
    put(line, "basify: wrote ");
    put(line, part_shown.view());
    put(line, ", part ");
    put_number(line, part);
    put(line, " of ");
    put_number(line, parts.count);
    put(line, "\n");
    write_message(standard_stream::error, line.view());
  }
}

}  // namespace

void convert_from_command_line(const command_line_names& names) {
  show_name(source_shown, names.source, "standard input");
  show_name(listing_shown, names.listing, "standard output");
  use_system_names();
  replace_files_whole();
  use_large_blocks();
  runtime_on_report(report_failure);
  const path_text source = file_name_of(names.source, source_shown.view());
  const path_text listing = file_name_of(names.listing, listing_shown.view());
  // An empty name is not the standard stream here ("-" is): it names no file.
  if (*names.source == '\0') {
    fail(source_shown.view(), error_file_not_found);
  }
  if (*names.listing == '\0') {
    fail(listing_shown.view(), error_path_not_found);
  }
  if (source.length > 0 && os_names_folder(source)) {
    tell(source_shown.view(), "is a folder");
    runtime_on_report(nullptr);
    end_program(error_access_denied);
  }
  reported_name = source_shown.view();
  read_source_file(source);
  tell_findings(source_shown.view());
  reported_name = listing_shown.view();
  write_listing(listing);
  tell_parts(listing);
  end_program(0);
}

void answer_on_standard_output(std::string_view text) {
  runtime_on_report(report_failure);
  reported_name = "standard output";
  assign_text_file(path_text{});
  create_text_file();
  write_text_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  close_text_file();
  io_check({0, 0});
  runtime_on_report(nullptr);
  end_program(0);
}
