// Prints the read and write system calls of one conversion of a 300-line, 30 KB source,
// beside the fewest the 128-byte buffer allows. Figures only; nothing is asserted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"

namespace {

struct system_calls {
  long reads = 0;
  long writes = 0;
};

// The kernel counts every read and write call a process makes, in Linux's /proc.
bool system_calls_counted() {
  return std::ifstream("/proc/self/io").is_open();
}

system_calls count_system_calls() {
  std::ifstream io("/proc/self/io");
  system_calls counts;
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") {
      counts.reads = value;
    } else if (key == "syscw:") {
      counts.writes = value;
    }
  }
  return counts;
}

name_text name_of(const std::string& text) {
  name_text name;
  append_chars(name, text);
  return name;
}

long blocks_of(long bytes) {
  return (bytes + 127) / 128;
}

}  // namespace

struct conversion_figures {
  long reads = 0;
  long writes = 0;
  long listing_bytes = 0;
};

// One conversion of `source` into `listing` with the options of this run.
conversion_figures convert(const std::string& source, const std::string& listing,
                           long counter_reads) {
  const system_calls before = count_system_calls();
  read_source_file(name_of(source));
  const system_calls between = count_system_calls();
  write_listing(name_of(listing));
  const system_calls after = count_system_calls();
  struct stat listing_info {};
  stat(listing.c_str(), &listing_info);
  return {between.reads - before.reads - counter_reads, after.writes - between.writes,
          static_cast<long>(listing_info.st_size)};
}

// The same text in both dialects: the numbered listing is longer, and written in blocks
// of `listing_block` it takes no more write calls.
void compare_dialects(const char* label, const std::string& source, const std::string& listing,
                      long counter_reads) {
  conversion.dialect = listing_dialect::qbasic;
  const conversion_figures unnumbered = convert(source, listing, counter_reads);
  conversion.dialect = listing_dialect::gwbasic;
  const conversion_figures numbered = convert(source, listing, counter_reads);
  std::printf("%s: qbasic %ld statements, %ld bytes, %ld reads, %ld writes\n", label,
              static_cast<long>(line_count), unnumbered.listing_bytes, unnumbered.reads,
              unnumbered.writes);
  std::printf("%s: gwbasic %ld bytes, %ld reads, %ld writes (fewest in blocks of %d: %ld)\n", label,
              numbered.listing_bytes, numbered.reads, numbered.writes, listing_block,
              (numbered.listing_bytes + listing_block - 1) / listing_block);
  conversion = conversion_options{};
}

int main() {
  std::string folder_pattern = "/tmp/basify-bench-XXXXXX";
  const std::string folder = mkdtemp(folder_pattern.data());
  const std::string source = folder + "/source.txt";
  const std::string listing = folder + "/listing.bas";
  {
    std::ofstream out(source, std::ios::binary);
    for (int i = 0; i < 300; ++i) {
      out << std::string(98, static_cast<char>('a' + i % 26)) << "\r\n";
    }
  }
  // Reading the counters costs read calls of its own; that cost is measured and taken off.
  const system_calls idle_start = count_system_calls();
  const system_calls idle_end = count_system_calls();
  const long counter_reads = idle_end.reads - idle_start.reads;
  const system_calls before = count_system_calls();
  read_source_file(name_of(source));
  const system_calls between = count_system_calls();
  write_listing(name_of(listing));
  const system_calls after = count_system_calls();

  struct stat source_info {};
  struct stat listing_info {};
  stat(source.c_str(), &source_info);
  stat(listing.c_str(), &listing_info);
  std::printf("source: %ld bytes, 300 lines\n", static_cast<long>(source_info.st_size));
  if (!system_calls_counted()) {
    std::printf("reads and writes: not counted (no /proc/self/io, which is Linux's)\n");
  }
  std::printf("reads:  %ld  (fewest: %ld blocks of 128 and one empty read at the end)\n",
              between.reads - before.reads - counter_reads, blocks_of(source_info.st_size) + 1);
  std::printf("listing: %ld bytes\n", static_cast<long>(listing_info.st_size));
  std::printf("writes: %ld  (fewest: %ld)\n", after.writes - between.writes,
              blocks_of(listing_info.st_size));
  compare_dialects("largest text", source, listing, counter_reads);
  conversion.wrap_width = wrap_width_least;
  compare_dialects("largest text, --wrap=20", source, listing, counter_reads);
  std::remove(source.c_str());
  std::remove(listing.c_str());
  rmdir(folder.c_str());
  return 0;
}
