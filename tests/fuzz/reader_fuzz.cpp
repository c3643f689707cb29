// Any bytes as a source text: read_source_file must give the lines and statements that
// the reader's rules give, restated plainly below without buffers or blocks.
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

#include "converter/line_tables.h"
#include "converter/source_reader.h"

namespace {

constexpr unsigned char cr = 0x0D;
constexpr unsigned char lf = 0x0A;
constexpr unsigned char ctrl_z = 0x1A;
constexpr size_t kept_bytes = 100;
constexpr size_t statement_width = 100;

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
  return whole.substr(0, statement_width);
}

std::string_view view_of(const line_text& text) {
  return {reinterpret_cast<const char*>(text.bytes.data()), text.length};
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
    if (view_of(source_lines[i]) != want) {
      mismatch("source_lines", i, view_of(source_lines[i]), want);
    }
    const std::string statement = statement_by_the_rules(want);
    if (view_of(basic_lines[i]) != statement) {
      mismatch("basic_lines", i, view_of(basic_lines[i]), statement);
    }
  }
  return 0;
}
