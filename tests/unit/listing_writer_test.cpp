// The listing writer: the BASIC program's lines, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "listing_lines.h"
#include "plain_listing.h"
#include "platform/files/text_file.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

std::string convert(const temp_folder& folder, const std::string& source) {
  folder.write("source.txt", source);
  read_source_file(name_of(folder.file("source.txt")));
  write_listing(name_of(folder.file("listing.bas")));
  return folder.read("listing.bas");
}

TEST(listing, of_an_empty_source_is_header_and_trailer) {
  temp_folder folder;
  const std::string listing = convert(folder, "");
  EXPECT_EQ(listing, plain_header + plain_trailer);
  EXPECT_EQ(listing.size(), 86U);
}

TEST(listing, of_hello_is_seven_lines_of_101_bytes) {
  temp_folder folder;
  const std::string listing = convert(folder, "Hello");
  EXPECT_EQ(listing, plain_header + plain_statement("Hello") + plain_trailer);
  EXPECT_EQ(listing.size(), 101U);
}

TEST(listing, puts_a_pause_block_before_statements_22_and_44) {
  temp_folder folder;
  std::string expected = plain_header;
  for (int i = 1; i <= 44; ++i) {
    if (i == 22 || i == 44) {
      expected += plain_pause;
    }
    expected += "PRINT \"s" + std::to_string(i) + "\"\r\n";
  }
  EXPECT_EQ(convert(folder, lines_called_s(44)), expected + plain_trailer);
}

struct size_case {
  int statements;
  size_t pauses;
  size_t lines;
};

class listing_size : public testing::TestWithParam<size_case> {};

// Every statement here is PRINT "L": 9 bytes and its line end.
TEST_P(listing_size, follows_the_page_rule) {
  temp_folder folder;
  std::string source;
  for (int i = 0; i < GetParam().statements; ++i) {
    source += "L\r\n";
  }
  const std::string listing = convert(folder, source);
  const std::vector<std::string> lines = split_lines(listing);
  EXPECT_EQ(lines.size(), GetParam().lines);
  EXPECT_EQ(listing.size(), 86 + 67 * GetParam().pauses + 11 * GetParam().statements);
  size_t prompts = 0;
  for (const std::string& line : lines) {
    prompts += line == "PRINT \"press any key to continue..." ? 1 : 0;
  }
  EXPECT_EQ(prompts, GetParam().pauses);
  EXPECT_EQ(listing.substr(listing.size() - 5), "END\r\n");
  if (GetParam().statements > 0) {
    EXPECT_EQ(lines[lines.size() - 5], "PRINT \"L\"") << "no pause block after the last statement";
  }
}

INSTANTIATE_TEST_SUITE_P(counts, listing_size,
                         testing::Values(size_case{0, 0, 6}, size_case{1, 0, 7},
                                         size_case{21, 0, 27}, size_case{22, 1, 32},
                                         size_case{43, 1, 53}, size_case{44, 2, 58},
                                         size_case{300, 13, 358}));

TEST(listing, keeps_a_cut_statement_and_inner_bytes_as_stored) {
  temp_folder folder;
  const std::string long_line(95, 'q');
  const std::string listing = convert(folder, long_line + "\r\nsay \"x\"\nnext\r\n");
  EXPECT_EQ(listing, plain_header + "PRINT \"" + std::string(93, 'q') + "\r\n" +
                         "PRINT \"say \"x\"\nnext\"\r\n" + plain_trailer);
}

TEST(listing, empties_an_existing_file_first) {
  temp_folder folder;
  folder.write("listing.bas", std::string(5000, 'z'));
  EXPECT_EQ(convert(folder, "Hello"), plain_header + plain_statement("Hello") + plain_trailer);
}

TEST(listing, may_replace_its_own_source) {
  temp_folder folder;
  folder.write("notes.txt", "Hello");
  read_source_file(name_of(folder.file("notes.txt")));
  write_listing(name_of(folder.file("notes.txt")));
  EXPECT_EQ(folder.read("notes.txt"), plain_header + plain_statement("Hello") + plain_trailer);
}

TEST(listing, goes_to_standard_output_under_an_empty_name_and_leaves_it_open) {
  temp_folder folder;
  folder.write("source.txt", "Hello");
  const child_result result = run_in_child([&] {
    read_source_file(name_of(folder.file("source.txt")));
    write_listing(name_text{});
    write_listing(name_text{});
  });
  EXPECT_EQ(result.status, 0);
  const std::string one = plain_header + plain_statement("Hello") + plain_trailer;
  EXPECT_EQ(result.output, one + one);
}

// The binding point a console device uses: a listing on the console's terminal, under
// the empty name or any name that opens it, goes to the console's sink and none of it to
// the descriptor; any other file gets its bytes. Here the "terminal" is standard output
// and a file called console.bas.
std::string bound_output;
std::string console_file;

bool is_the_console(int handle) {
  struct stat handle_info {};
  struct stat console_info {};
  return handle == STDOUT_FILENO ||
         (fstat(handle, &handle_info) == 0 && stat(console_file.c_str(), &console_info) == 0 &&
          handle_info.st_dev == console_info.st_dev && handle_info.st_ino == console_info.st_ino);
}

TEST(listing, goes_to_the_bound_console_under_any_name_that_opens_it) {
  temp_folder folder;
  folder.write("source.txt", "Hello");
  folder.write("console.bas", "");
  console_file = folder.file("console.bas");
  const child_result result = run_in_child([&] {
    const console_output bound = {[](std::string_view bytes) { bound_output += bytes; },
                                  is_the_console};
    bind_console_output(&bound);
    read_source_file(name_of(folder.file("source.txt")));
    write_listing(name_of(folder.file("named.bas")));
    write_listing(name_text{});
    write_listing(name_of(folder.file("console.bas")));
    std::fputs(("sink:" + bound_output).c_str(), stdout);
    std::fflush(stdout);
  });
  EXPECT_EQ(result.status, 0);
  const std::string one = plain_header + plain_statement("Hello") + plain_trailer;
  EXPECT_EQ(result.output, "sink:" + one + one);
  EXPECT_EQ(folder.read("named.bas"), one);
  EXPECT_EQ(folder.read("console.bas"), "");
}

TEST(listing, of_301_lines_is_never_created) {
  temp_folder folder;
  folder.write("listing.bas", "kept");
  const child_result result = run_in_child([&] { convert(folder, lines_called_s(301)); });
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(folder.read("listing.bas"), "kept");
}

}  // namespace
