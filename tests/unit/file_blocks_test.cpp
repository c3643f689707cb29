// The read and write calls of one conversion, as the kernel counts them (Linux's
// /proc/self/io): the dialogue's blocks of 128 bytes (512 for the numbered listing), call
// for call, and the command line's large blocks, with which a large text costs a call
// for every 128 KiB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "child_process.h"
#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "platform/files/text_file.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

struct call_counts {
  long reads = 0;
  long writes = 0;
};

// One read of the whole file, so that each look costs the same calls.
call_counts counted_so_far() {
  call_counts counts;
  const int io = open("/proc/self/io", O_RDONLY);
  if (io < 0) {
    return counts;
  }
  char text[1024] = {};
  const ssize_t got = read(io, text, sizeof text - 1);
  close(io);
  if (got <= 0) {
    return counts;
  }
  const std::string io_text(text, static_cast<size_t>(got));
  const auto value_of = [&](const std::string& key) {
    const size_t at = io_text.find(key);
    return at == std::string::npos ? 0L
                                   : std::strtol(io_text.c_str() + at + key.size(), nullptr, 10);
  };
  counts.reads = value_of("syscr:");
  counts.writes = value_of("syscw:");
  return counts;
}

bool calls_counted() {
  return access("/proc/self/io", R_OK) == 0 && counted_so_far().reads > 0;
}

struct conversion_case {
  const char* what;
  std::string source;
  conversion_options options;
  bool large_blocks;
  long reads;   // of the source, the empty read at its end included
  long writes;  // of the listing
};

void PrintTo(const conversion_case& c, std::ostream* out) {
  *out << c.what;
}

// `lines` lines of `length` letters and CR LF.
std::string text_of(int lines, size_t length) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += std::string(length, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  return text;
}

class conversion_calls : public testing::TestWithParam<conversion_case> {};

// In a child, since large blocks stay in use once asked for; the child tells its counts
// on standard output, after the last look.
TEST_P(conversion_calls, are_as_many_as_the_blocks) {
  if (!calls_counted()) {
    GTEST_SKIP() << "the kernel does not count a process's read and write calls here";
  }
  const conversion_case& c = GetParam();
  temp_folder folder;
  folder.write("source.txt", c.source);
  const child_result result = run_in_child([&] {
    conversion = c.options;
    if (c.large_blocks) {
      use_large_blocks();
    }
    const call_counts first = counted_so_far();
    const call_counts start = counted_so_far();
    read_source_file(name_of(folder.file("source.txt")));
    const call_counts between = counted_so_far();
    write_listing(name_of(folder.file("listing.bas")));
    const call_counts end = counted_so_far();
    const long look = start.reads - first.reads;  // what one look at the counts costs
    const std::string told = std::to_string(between.reads - start.reads - look) + " " +
                             std::to_string(end.writes - between.writes);
    if (write(1, told.data(), told.size()) < 0) {
      _exit(1);
    }
  });
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, std::to_string(c.reads) + " " + std::to_string(c.writes));
}

conversion_options gwbasic() {
  conversion_options o;
  o.dialect = listing_dialect::gwbasic;
  return o;
}

conversion_options wrapped_in_parts() {
  conversion_options o;
  o.wrap_width = wrap_width_default;
  o.parts = true;
  return o;
}

// 300 lines of 98 letters: 30,000 bytes, 235 blocks of 128 and the empty read; a listing
// of 31,557 bytes (qbasic) or 34,631 (gwbasic, whose pages count the two rows of each
// line). 300 lines of 3,500 letters: 1,050,600 bytes, 9 blocks of 128 KiB. 300 lines of
// 1,232 letters wrapped: 4,800 statements, 427,000 bytes or so in 8 parts, each of
// which fits one block and is one write.
INSTANTIATE_TEST_SUITE_P(
    blocks, conversion_calls,
    testing::Values(
        conversion_case{"dialogue", text_of(300, 98), {}, false, 236, 247},
        conversion_case{"dialogue_numbered", text_of(300, 98), gwbasic(), false, 236, 68},
        conversion_case{"command_line", text_of(300, 98), {}, true, 2, 1},
        conversion_case{"command_line_numbered", text_of(300, 98), gwbasic(), true, 2, 1},
        conversion_case{"command_line_1_mb", text_of(300, 3500), {}, true, 10, 1},
        conversion_case{"command_line_wrapped", text_of(300, 1232), wrapped_in_parts(), true, 4,
                        8}),
    [](const testing::TestParamInfo<conversion_case>& info) {
      return std::string(info.param.what);
    });

}  // namespace
