// The listings of the home computers' rows: the program file each machine loads, its
// lines as the machine stores them, and the row's memory figures against that file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/bbc_basic_lines.h"
#include "converter/conversion_options.h"
#include "converter/line_tables.h"
#include "converter/listing_writer.h"
#include "converter/machine_table.h"
#include "converter/page_cutter.h"
#include "converter/source_reader.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

class home_machine : public testing::Test {
 protected:
  void TearDown() override { conversion = {}; }
};

std::string convert(const temp_folder& folder, const std::string& source) {
  folder.write("source.txt", source);
  read_source_file(name_of(folder.file("source.txt")));
  write_listing(name_of(folder.file("LISTING")));
  return folder.read("LISTING");
}

struct stored_program_line {
  int number;
  std::string text;
};

// The lines of a stored BBC BASIC program, each found by its length byte; fails the
// test when the lengths do not lead from line to line to the program's end.
std::vector<stored_program_line> bbc_lines(const std::string& program) {
  std::vector<stored_program_line> lines;
  size_t at = 0;
  while (at + 1 < program.size() && program[at] == '\r' &&
         static_cast<uint8_t>(program[at + 1]) != 0xFF) {
    const auto length = static_cast<uint8_t>(program[at + 3]);
    EXPECT_GE(length, bbc_line_overhead);
    lines.push_back(
        {static_cast<uint8_t>(program[at + 1]) * 256 + static_cast<uint8_t>(program[at + 2]),
         program.substr(at + 4, length - 4)});
    at += length;
  }
  EXPECT_EQ(program.substr(at), std::string(bbc_program_end));
  return lines;
}

// The bytes the page cutter says the program takes, from the row's costs: what the
// listing is held to against the machine's memory.
int32_t costed_bytes() {
  return parts.single_bytes;
}

TEST_F(home_machine, bbc_listing_is_the_stored_program_chain_loads) {
  conversion.dialect = listing_dialect::bbc;
  temp_folder folder;
  const std::string program = convert(folder, "hello\r\nsay \"hi\"\r\n\r\n");
  const std::vector<stored_program_line> lines = bbc_lines(program);
  const std::vector<stored_program_line> wanted = {
      {10, "\xEB 7"},                                  // MODE 7
      {15, "\xDB"},                                    // CLS
      {20, "\xF1 \"hello\""},                          // PRINT "hello"
      {25, "\xF1 \"say \";\xBD(34);\"hi\";\xBD(34)"},  // PRINT "say ";CHR$(34);"hi";CHR$(34)
      {30, "\xF1 \" \""},                              // an empty line prints a blank
      {35, "\xF1 \" \""},
      {40, "\xF1 \"press any key to end...\""},
      {45, "K%=\xA5"},  // K%=GET
      {50, "\xE0"},     // END
  };
  ASSERT_EQ(lines.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(lines[i].number, wanted[i].number) << i;
    EXPECT_EQ(lines[i].text, wanted[i].text) << i;
  }
}

TEST_F(home_machine, bbc_row_costs_are_the_stored_program_bytes) {
  conversion.dialect = listing_dialect::bbc;
  temp_folder folder;
  // Pages, a long line continued, quotes, an empty line and a full row.
  std::string source;
  for (int i = 0; i < 60; ++i) {
    source += "line " + std::to_string(i) + (i % 7 == 0 ? " with \"quotes\"" : "") + "\r\n";
  }
  source += std::string(40, 'f') + "\r\n\r\n" + std::string(99, 'x') + "\r\n";
  for (const bool wrap : {false, true}) {
    conversion.wrap_width = wrap ? 40 : 0;
    const std::string program = convert(folder, source);
    EXPECT_EQ(costed_bytes(), static_cast<int32_t>(program.size() - bbc_program_end.size()));
  }
}

TEST_F(home_machine, bbc_text_is_written_in_its_teletext_codes) {
  conversion.dialect = listing_dialect::bbc;
  temp_folder folder;
  const std::string program = convert(folder, "\x9C [x] \x07\r\n");
  EXPECT_EQ(bbc_lines(program)[2].text, "\xF1 \"` (x)  \"");
  conversion.utf8_text = true;
  const std::string utf8 = convert(folder, "\xC2\xA3 \xE2\x86\x90 \xE2\x80\x94\r\n");
  EXPECT_EQ(bbc_lines(utf8)[2].text, "\xF1 \"` [ _\"");
}

// The program block of a tape: the bytes between its flag and its check byte.
std::string tape_program(const std::string& tape) {
  constexpr size_t header_block = 2 + 19;
  EXPECT_GT(tape.size(), header_block + 4);
  const size_t length = static_cast<uint8_t>(tape[header_block]) +
                        256U * static_cast<uint8_t>(tape[header_block + 1]);
  EXPECT_EQ(tape.size(), header_block + 2 + length);
  return tape.substr(header_block + 3, length - 2);
}

TEST_F(home_machine, spectrum_row_costs_are_the_tape_program_bytes) {
  conversion.dialect = listing_dialect::spectrum;
  temp_folder folder;
  std::string source;
  for (int i = 0; i < 45; ++i) {
    source += "line " + std::to_string(i) + (i % 5 == 0 ? " with \"quotes\"" : "") + "\r\n";
  }
  // A line of nothing but quotes: 100 quote items, in statements that grow when tokenized.
  source += std::string(100, '"') + "\r\n" + std::string(32, 'f') + "\r\n\r\n";
  for (const bool wrap : {false, true}) {
    conversion.wrap_width = wrap ? 32 : 0;
    const std::string program = tape_program(convert(folder, source));
    EXPECT_EQ(costed_bytes(), static_cast<int32_t>(program.size()));
  }
}

TEST_F(home_machine, spectrum_tape_is_named_as_its_file_and_runs_from_line_1) {
  conversion.dialect = listing_dialect::spectrum;
  temp_folder folder;
  folder.write("source.txt", "hello\r\n");
  read_source_file(name_of(folder.file("source.txt")));
  write_listing(name_of(folder.file("story.part1.tap")));
  const std::string tape = folder.read("story.part1.tap");
  EXPECT_EQ(tape.substr(4, 10), "story.part");
  EXPECT_EQ(tape.substr(16, 2), std::string("\x01\x00", 2));  // the line it runs from
}

}  // namespace
