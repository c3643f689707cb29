// The dialogue: the title screen once, then conversion after conversion until the user
// declines another one or quits at "FILE NOT FOUND".
#include "converter/dialogue.h"

#include <array>
#include <string_view>

#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "places/check_places.h"
#include "platform/base/error_numbers.h"
#include "platform/console/console.h"
#include "platform/files/directory.h"
#include "screen/frame.h"

namespace {

constexpr uint8_t title_colour = 15;
constexpr uint8_t dialogue_colour = 7;
constexpr uint8_t blank_cell = 0;
constexpr uint8_t prompt_column = 7;

struct title_line {
  uint8_t row;
  std::string_view text;
  check_site site;
};

constexpr std::array<title_line, 4> title_lines = {{
    {2, "basify " BASIFY_VERSION " - text to BASIC converter", check_site::title_line_1},
    {3, "by the basify project", check_site::title_line_2},
    {4, "Writes a BASIC program that prints your text one page at a time.",
     check_site::title_line_3},
    {5, "Press Ctrl-C at any time to leave.", check_site::title_line_4},
}};

// The cells blanked before the prompts, in this order; no run reaches the frame.
struct blank_run {
  uint8_t row;
  uint8_t cells;
};

constexpr std::array<blank_run, 4> prompt_area = {{{12, 50}, {13, 50}, {9, 73}, {10, 73}}};

constexpr uint8_t centred_column(std::string_view text) {
  return static_cast<uint8_t>((console_columns - static_cast<int>(text.size())) / 2 + 1);
}

void show_at(uint8_t column, uint8_t row, std::string_view text, check_site site) {
  move_cursor(column, row);
  write_text(text);
  io_check(site);
}

void blank_prompt_area() {
  for (const blank_run& run : prompt_area) {
    move_cursor(prompt_column, run.row);
    for (int i = 0; i < run.cells; ++i) {
      write_char(blank_cell);
      io_check(check_site::prompt_blank);
    }
  }
}

void ask_name(uint8_t row, std::string_view prompt, name_text& name, check_site prompt_site,
              check_site input_site) {
  show_at(prompt_column, row, prompt, prompt_site);
  read_typed_line(name);
  io_check(input_site);
}

// "FILE NOT FOUND": q or Q ends the program, any other key lets the search try again.
void report_missing_source() {
  show_at(prompt_column, 12, "FILE NOT FOUND", check_site::not_found_message);
  show_at(prompt_column, 13, "press any key to continue or q to quit...",
          check_site::continue_message);
  const uint8_t key = read_key();
  if (upper_case(key) == 'Q') {
    end_program(exit_quit);
  }
}

bool wants_another_conversion() {
  show_at(prompt_column, 12, "Do you want to convert another text file? ", check_site::question);
  const uint8_t key = read_key();
  return upper_case(key) == 'Y';
}

name_text source_name;
name_text listing_name;

}  // namespace

void show_title_screen() {
  clear_screen();
  io_check(check_site::title_clear);
  draw_frame(1, 80, 1, 24, frame_double);
  set_text_colour(title_colour);
  io_check(check_site::title_colour);
  for (const title_line& line : title_lines) {
    show_at(centred_column(line.text), line.row, line.text, line.site);
  }
}

void ask_file_names(name_text& source, name_text& listing) {
  set_text_colour(dialogue_colour);
  io_check(check_site::prompt_colour);
  blank_prompt_area();
  ask_name(9, "Input filename of text file: ", source, check_site::source_prompt,
           check_site::source_input);
  ask_name(10, "Input basic file to output to: ", listing, check_site::listing_prompt,
           check_site::listing_input);
}

bool file_exists(name_text name) {
  search_directory(name, search_ordinary_files);
  return search_error == 0;
}

void run_converter() {
  show_title_screen();
  for (;;) {
    ask_file_names(source_name, listing_name);
    if (!file_exists(source_name)) {
      report_missing_source();
    }
    // Tested again in every cycle: a source that appeared meanwhile is converted with the
    // names already typed.
    if (!file_exists(source_name)) {
      continue;
    }
    read_source_file(source_name);
    write_listing(listing_name);
    if (!wants_another_conversion()) {
      end_program(exit_declined);
    }
  }
}
