// Any bytes as a source text: read_source_file must give the lines and statements that
// the reader's rules give, restated plainly below without buffers or blocks. The same
// bytes are then read once more with options (chosen by the input's first byte): every
// statement must be at most 249 characters and closed, with --quotes made of string
// literals and CHR$(34) joined by ";", and with --wrap print no line longer than N.
//
// The bytes go into a memory file that the reader opens by its /proc/self/fd name, as it
// opens any file by name (on Linux; elsewhere a temporary file, opened by its path). A
// source of more than 300 lines ends the program with run-time error 201; the
// restatement predicts that and such inputs are skipped, so the target never ends the
// fuzzer.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/source_reader.h"

namespace {

constexpr unsigned char cr = 0x0D;
constexpr unsigned char lf = 0x0A;
constexpr unsigned char ctrl_z = 0x1A;
constexpr size_t kept_bytes = 100;
constexpr size_t plain_statement_width = 100;

struct expected_text {
  std::vector<std::string> lines;
  bool too_many_lines = false;
};

// The rules: the text ends at the first Ctrl-Z or the end of the bytes; a line is the
// bytes up to the next CR or the end of the text, of which the first 100 are kept; the
// line end is that CR and an LF right after it; no line is counted at the end of the text.
expected_text lines_by_the_rules(std::string_view bytes) {
  expected_text out;
  const size_t end = std::min(bytes.find(static_cast<char>(ctrl_z)), bytes.size());
  size_t at = 0;
  while (at < end) {
    if (out.lines.size() == static_cast<size_t>(max_lines)) {
      out.too_many_lines = true;
      return out;
    }
    const size_t cr_at = std::min(bytes.find(static_cast<char>(cr), at), end);
    out.lines.emplace_back(bytes.substr(at, std::min(cr_at - at, kept_bytes)));
    at = cr_at;
    if (at < end) {
      ++at;  // the CR
      if (at < end && static_cast<unsigned char>(bytes[at]) == lf) {
        ++at;
      }
    }
  }
  return out;
}

std::string statement_by_the_rules(const std::string& line) {
  const std::string whole = "PRINT \"" + line + "\"";
  return whole.substr(0, plain_statement_width);
}

[[noreturn]] void mismatch(const char* what, int line, std::string_view got,
                           std::string_view want) {
  std::fprintf(stderr, "%s of line %d: got %zu bytes, want %zu bytes\n", what, line, got.size(),
               want.size());
  std::abort();
}

#if defined(__linux__)
// One memory file for the whole run, rewritten for every input.
int source_file() {
  static const int fd = memfd_create("basify-source", MFD_CLOEXEC);
  if (fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return fd;
}

name_text name_of(int fd) {
  name_text name;
  append_chars(name, "/proc/self/fd/" + std::to_string(fd));
  return name;
}
#else
// One temporary file for the whole run, rewritten for every input; removed at the end.
char temporary_name[] = "/tmp/basify-source-XXXXXX";

void remove_temporary() {
  unlink(temporary_name);
}

int source_file() {
  static const int fd = mkstemp(temporary_name);
  if (fd < 0) {
    std::perror("mkstemp");
    std::abort();
  }
  static const bool removed_at_exit = std::atexit(remove_temporary) == 0;
  static_cast<void>(removed_at_exit);
  return fd;
}

name_text name_of(int) {
  name_text name;
  append_chars(name, temporary_name);
  return name;
}
#endif

void put_bytes(int fd, const uint8_t* data, size_t size) {
  if (ftruncate(fd, 0) != 0 ||
      (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
    std::perror("writing the source");
    std::abort();
  }
}

// Without --quotes a statement is PRINT, a blank and the piece in double quotes, whatever
// the piece holds (a double quote of the text too, as in the plain listing).
void check_plain_statements(size_t widest_line) {
  for (int i = 1; i <= line_count; ++i) {
    const std::string_view statement = statement_view(i);
    if (statement.size() < 8 || statement.size() - 8 > widest_line ||
        statement.substr(0, 7) != "PRINT \"" || statement.back() != '"') {
      mismatch("the form of statement", i, statement, "PRINT \"...\"");
    }
  }
}

// The lines that the statements print: the items of each, and a ";" at the end going on
// in the next statement. A statement that is not well formed aborts.
void check_statements(size_t widest_line) {
  if (!conversion.print_quotes) {
    check_plain_statements(widest_line);
    return;
  }
  size_t printed = 0;
  for (int i = 1; i <= line_count; ++i) {
    const std::string_view statement = statement_view(i);
    if (statement.size() > static_cast<size_t>(::statement_width) ||
        statement.substr(0, 6) != "PRINT ") {
      mismatch("the form of statement", i, statement, "PRINT ...");
    }
    size_t at = 6;
    bool continued = false;
    while (at < statement.size()) {
      continued = false;
      if (statement[at] == '"') {
        const size_t close = statement.find('"', at + 1);
        if (close == std::string_view::npos) {
          mismatch("a closed string in statement", i, statement, "\"...\"");
        }
        printed += close - at - 1;
        at = close + 1;
      } else if (statement.substr(at, 8) == "CHR$(34)") {
        printed += 1;
        at += 8;
      } else {
        mismatch("an item of statement", i, statement, "a string or CHR$(34)");
      }
      if (at < statement.size()) {
        if (statement[at] != ';') {
          mismatch("a ; in statement", i, statement, ";");
        }
        ++at;
        continued = true;
      }
    }
    if (!continued) {
      if (printed > widest_line) {
        mismatch("the printed width of statement", i, statement, "at most N");
      }
      printed = 0;
    }
  }
}

// The lines that --lf gives, counted as the reader counts them, so that a text of more
// than 300 is skipped (it would end the program with error 201).
size_t lines_with_lf(std::string_view bytes) {
  const size_t end = std::min(bytes.find(static_cast<char>(ctrl_z)), bytes.size());
  size_t lines = 0;
  size_t at = 0;
  while (at < end) {
    ++lines;
    while (at < end && bytes[at] != static_cast<char>(cr) && bytes[at] != static_cast<char>(lf)) {
      ++at;
    }
    if (at < end && bytes[at] == static_cast<char>(cr) && at + 1 < end &&
        bytes[at + 1] == static_cast<char>(lf)) {
      ++at;
    }
    ++at;
  }
  return lines;
}

void read_with_options(const uint8_t* data, size_t size) {
  if (size == 0) {
    return;
  }
  const uint8_t choice = data[0];
  if ((choice & 0x0F) == 0) {
    return;  // no option: the restatement above has checked it
  }
  conversion.lf_ends_line = (choice & 1) != 0;
  conversion.utf8_text = (choice & 2) != 0;
  conversion.print_quotes = (choice & 4) != 0;
  conversion.wrap_width = (choice & 8) != 0 ? wrap_width_least + (choice >> 4) * 4 : 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t lines =
      conversion.lf_ends_line ? lines_with_lf(bytes) : lines_by_the_rules(bytes).lines.size();
  if (lines <= static_cast<size_t>(max_lines) && size < 40000) {
    read_source_file(name_of(source_file()));
    check_statements(conversion.wrap_width != 0 ? static_cast<size_t>(conversion.wrap_width)
                                                : kept_bytes);
  }
  conversion = {};
}

}  // namespace

// libFuzzer calls this by its own name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const expected_text expected = lines_by_the_rules(bytes);
  if (expected.too_many_lines) {
    return -1;  // run-time error 201: the program would end here
  }
  const int fd = source_file();
  put_bytes(fd, data, size);
  read_source_file(name_of(fd));

  if (line_count != static_cast<int16_t>(expected.lines.size())) {
    std::fprintf(stderr, "line_count %d, want %zu\n", line_count, expected.lines.size());
    std::abort();
  }
  for (int i = 1; i <= line_count; ++i) {
    const std::string& want = expected.lines[static_cast<size_t>(i - 1)];
    const std::string statement = statement_by_the_rules(want);
    if (statement_view(i) != statement) {
      mismatch("basic_lines", i, statement_view(i), statement);
    }
  }
  read_with_options(data, size);
  return 0;
}
