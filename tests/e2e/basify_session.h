// basify run the way a person runs it: in an 80 x 25 terminal, in a folder of its own,
// answered prompt by prompt. Each step waits until the screen shows the state it needs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "plain_listing.h"
#include "pty_session.h"
#include "temp_folder.h"

// The dialogue's fixed texts and the places where the cursor waits.
inline constexpr std::string_view source_prompt = "Input filename of text file: ";
inline constexpr std::string_view listing_prompt = "Input basic file to output to: ";
inline constexpr std::string_view not_found_text = "FILE NOT FOUND";
inline constexpr std::string_view continue_text = "press any key to continue or q to quit...";
inline constexpr std::string_view question_text = "Do you want to convert another text file? ";
inline constexpr screen_position source_echo{36, 9};
inline constexpr screen_position listing_echo{38, 10};
inline constexpr screen_position continue_key{48, 13};
inline constexpr screen_position question_key{49, 12};
// Where an ending other than the break and the report leaves the terminal's cursor after
// the title screen, so that the shell's prompt starts on a free line: column 1 of row 25.
inline constexpr screen_position handed_back{1, 25};

// Double-line frame glyphs as a terminal shows them.
inline constexpr char32_t frame_top_left = U'\u2554';
inline constexpr char32_t frame_top_right = U'\u2557';
inline constexpr char32_t frame_bottom_left = U'\u255A';
inline constexpr char32_t frame_bottom_right = U'\u255D';
inline constexpr char32_t frame_horizontal = U'\u2550';
inline constexpr char32_t frame_vertical = U'\u2551';

// The listing the dialogue writes for the text "Hello" CR LF.
inline const std::string hello_listing = plain_header + plain_statement("Hello") + plain_trailer;

// The key a terminal sends for F1 (xterm's SS3 form).
inline constexpr std::string_view key_f1 = "\x1bOP";
inline constexpr std::string_view key_interrupt = "\x03";

// The command that starts the program under test (program_command.cpp: the POSIX build's
// basify; windows/wine_command.cpp: basify.exe under Wine).
std::vector<std::string> basify_command();

class basify_test : public ::testing::Test {
 public:
  void TearDown() override;

  // Starts basify in `work()`; the options' folder and standard error are filled in, and
  // the command when it is empty.
  pty_session& start(session_options options = {});
  pty_session& session() { return *session_; }
  const terminal_screen& screen() const { return session_->screen(); }

  std::filesystem::path work() const { return root_.path() / "work"; }
  // What basify wrote to standard error so far; the file is emptied, so that the end of
  // the test, which wants it empty, sees only what came after.
  std::string take_standard_error();
  void put_file(const std::string& name, std::string_view bytes) const;
  std::string file(const std::string& name) const;
  bool has_file(const std::string& name) const;

  // Each waits for its prompt, then types the keys and Enter.
  testing::AssertionResult answer_source(std::string_view keys);
  testing::AssertionResult answer_listing(std::string_view keys);
  testing::AssertionResult answer_names(std::string_view source, std::string_view listing);
  // The dialogue's waiting states.
  testing::AssertionResult at_source_prompt();
  testing::AssertionResult at_listing_prompt();
  testing::AssertionResult at_not_found();
  testing::AssertionResult at_question();
  // Waits until the dialogue has answered the names: the question, "FILE NOT FOUND", or
  // the end of the program, whichever comes.
  void wait_for_outcome();
  // The program has ended with `status` and put the terminal back: its modes as they
  // were before, the cursor shown, autowrap on, the colours reset.
  testing::AssertionResult ended_with(int status);
  testing::AssertionResult terminal_put_back() const;

  // Text at a cell, and the cursor, for checks after a wait.
  testing::AssertionResult shows(int column, int row, std::string_view text) const;
  testing::AssertionResult cursor_at(screen_position where) const;
  testing::AssertionResult blank(int column, int row, int cells) const;
  // Rows 2 to 5 still hold the white title lines.
  testing::AssertionResult title_kept() const;

  std::string dump() const;

 private:
  testing::AssertionResult waited(bool ok, const std::string& what) const;

  temp_folder root_;
  std::unique_ptr<pty_session> session_;
};

// The runtime error report's line as the screen shows it: number, then a place that is
// four upper-case hex digits, a colon and four more, never 0000:0000.
testing::AssertionResult is_error_report(std::string_view row, int number);

// The row that holds the run-time error report, 0 when none does.
int report_row(const terminal_screen& screen);
