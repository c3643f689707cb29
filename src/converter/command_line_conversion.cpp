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

// The name that a failure's line names: the source while it is read, then the listing.
std::string_view reported_name;

constexpr std::string_view standard_name = "-";

std::string_view shown_name(std::string_view given, std::string_view standard_file) {
  return given == standard_name ? standard_file : given;
}

// A message is kept in a fixed buffer, cut where the buffer ends.
using message_line = byte_buffer<600>;

// "basify: NAME: WHAT" and a line end, on standard error.
void tell(std::string_view name, std::string_view what) {
  message_line line;
  put(line, "basify: ");
  put(line, name.substr(0, 500));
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
    put(what, options.parts ? "more than 29700 lines" : "more than 300 lines: use --parts");
  } else if (is_place(place, check_site::reader_too_many_statements)) {
    put(what, options.parts ? "more than 30000 PRINT statements"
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
  message_line what;
  put(what, "error ");
  put_number(what, number);
  tell(reported_name, what.view());
}

[[noreturn]] void fail(std::string_view name, int number) {
  reported_name = name;
  runtime_error(number, {0, 0});
}

// The name as the text file takes it: empty for "-", the standard stream.
name_text file_name_of(const char* given, std::string_view shown) {
  name_text name;
  if (std::string_view(given) == standard_name) {
    return name;
  }
  const size_t length = std::strlen(given);
  if (length > static_cast<size_t>(name_width)) {
    fail(shown, error_path_not_found);  // longer than any name the program takes
  }
  append_bytes(name, reinterpret_cast<const uint8_t*>(given), length);
  return name;
}

// The hints: what the described format is about to lose or garble, each once.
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
void tell_parts(const name_text& listing) {
  if (parts.count == 1) {
    return;
  }
  for (int part = 1; part <= parts.count; ++part) {
    const name_text name = name_of_part(listing, part);
    message_line line;
    put(line, "basify: wrote ");
    put(line, text_view(name));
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
  const std::string_view source_shown = shown_name(names.source, "standard input");
  const std::string_view listing_shown = shown_name(names.listing, "standard output");
  use_system_names();
  replace_files_whole();
  runtime_on_report(report_failure);
  const name_text source = file_name_of(names.source, source_shown);
  const name_text listing = file_name_of(names.listing, listing_shown);
  // An empty name is not the standard stream here ("-" is): it names no file.
  if (*names.source == '\0') {
    fail("''", error_file_not_found);
  }
  if (*names.listing == '\0') {
    fail("''", error_path_not_found);
  }
  if (source.length > 0 && os_names_folder(source)) {
    tell(source_shown, "is a folder");
    runtime_on_report(nullptr);
    end_program(error_access_denied);
  }
  reported_name = source_shown;
  read_source_file(source);
  tell_findings(source_shown);
  reported_name = listing_shown;
  write_listing(listing);
  tell_parts(listing);
  end_program(0);
}
