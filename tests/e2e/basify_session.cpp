// The steps of basify's dialogue, as a test drives them.
#include "basify_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Counts the bytes that do not continue a UTF-8 sequence, so the two bytes C3 A9 make one cell.
// This holds only while every code point fills exactly one cell; wide or combining characters
// would be miscounted.
int cells_of(std::string_view utf8_text) {
  int cells = 0;
  for (const char c : utf8_text) {
    cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return cells;
}

std::string position_text(screen_position at) {
  // Piece by piece: GCC 12 -O3 warns of a false overlap (-Wrestrict) in "(" + string&&.
  std::string text(1, '(');
  text += std::to_string(at.column);
  text += ", ";
  text += std::to_string(at.row);
  text += ')';
  return text;
}

}  // namespace

// A test that never called `start` has no session, and nothing is checked for it. The session is
// released last, because the checks above it and `dump` still read from it.
void basify_test::TearDown() {
  if (!session_) {
    return;
  }
  if (session_->running()) {
    ADD_FAILURE() << "basify still running at the end of the test\n" << dump();
  }
  const std::string errors = read_bytes(root_.path() / "stderr.txt");
  EXPECT_EQ(errors, "") << "basify wrote to standard error";
  // Tested after the two checks above, so a failure that they raise prints the screen too.
  if (HasFailure()) {
    std::cerr << "The screen at the end:\n" << dump();
  }
  session_.reset();
}

// The folder and the standard error file are always set here, whatever the caller passed; only a
// non-empty command is kept. The reference returned is good until the next `start` or `TearDown`,
// which destroy the session behind it.
pty_session& basify_test::start(session_options options) {
  fs::create_directories(work());
  if (options.command.empty()) {
    options.command = basify_command();
  }
  options.folder = work();
  options.stderr_file = root_.path() / "stderr.txt";
  session_ = std::make_unique<pty_session>(options);
  return *session_;
}

// Empties the file after reading it, so that a test which expects error output can take it and
// still pass the empty-file check in `TearDown`. Output that arrives later still fails there.
std::string basify_test::take_standard_error() {
  const fs::path file = root_.path() / "stderr.txt";
  std::string errors = read_bytes(file);
  write_bytes(file, "");
  return errors;
}

// Creates the folder itself, since a test may place its files before `start` does so.
void basify_test::put_file(const std::string& name, std::string_view bytes) const {
  fs::create_directories(work());
  write_bytes(work() / name, bytes);
}

std::string basify_test::file(const std::string& name) const {
  return read_bytes(work() / name);
}

// The link itself is examined, not its target, so a dangling symbolic link counts as present.
bool basify_test::has_file(const std::string& name) const {
  return fs::exists(fs::symlink_status(work() / name));
}

// Turns the outcome of a wait into a test result; `what` completes the sentence "never saw ...".
testing::AssertionResult basify_test::waited(bool ok, const std::string& what) const {
  if (ok) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "never saw " << what << " (" << describe(session_->result()) << ")\n"
         << dump();
}

// Both the text and the cursor must match: the prompt can be on the screen before the cursor has
// reached its place for the answer. The other waits below combine the two in the same way.
testing::AssertionResult basify_test::at_source_prompt() {
  return waited(session_->wait_until([](const terminal_screen& s) {
    return s.text(7, 9, cells_of(source_prompt)) == source_prompt && s.cursor() == source_echo;
  }),
                "the source prompt with the cursor at (36, 9)");
}

testing::AssertionResult basify_test::at_listing_prompt() {
  return waited(session_->wait_until([](const terminal_screen& s) {
    return s.text(7, 10, cells_of(listing_prompt)) == listing_prompt && s.cursor() == listing_echo;
  }),
                "the listing prompt with the cursor at (38, 10)");
}

testing::AssertionResult basify_test::at_not_found() {
  return waited(session_->wait_until([](const terminal_screen& s) {
    return s.text(7, 12, cells_of(not_found_text)) == not_found_text &&
           s.text(7, 13, cells_of(continue_text)) == continue_text && s.cursor() == continue_key;
  }),
                "FILE NOT FOUND with the cursor at (48, 13)");
}

testing::AssertionResult basify_test::at_question() {
  return waited(session_->wait_until([](const terminal_screen& s) {
    return s.text(7, 12, cells_of(question_text)) == question_text && s.cursor() == question_key;
  }),
                "the question with the cursor at (49, 12)");
}

// Returns at either outcome without saying which, and a wait that fails is not reported. The
// caller has to look at the screen afterwards to learn what happened.
void basify_test::wait_for_outcome() {
  session_->wait_until([](const terminal_screen& s) {
    const bool question =
        s.text(7, 12, cells_of(question_text)) == question_text && s.cursor() == question_key;
    const bool not_found =
        s.text(7, 13, cells_of(continue_text)) == continue_text && s.cursor() == continue_key;
    return question || not_found;
  });
}

// Nothing is sent unless the prompt came up, so a missed prompt does not feed the keys to some
// other question. The carriage return is the Enter key.
testing::AssertionResult basify_test::answer_source(std::string_view keys) {
  testing::AssertionResult ready = at_source_prompt();
  if (ready) {
    session_->send(std::string(keys) + "\r");
  }
  return ready;
}

testing::AssertionResult basify_test::answer_listing(std::string_view keys) {
  testing::AssertionResult ready = at_listing_prompt();
  if (ready) {
    session_->send(std::string(keys) + "\r");
  }
  return ready;
}

// Stops at the first prompt that fails, so the message names that one and not the one after it.
testing::AssertionResult basify_test::answer_names(std::string_view source,
                                                   std::string_view listing) {
  testing::AssertionResult first = answer_source(source);
  if (!first) {
    return first;
  }
  return answer_listing(listing);
}

// The exit is awaited first, so that the status, the terminal modes and the transcript are all
// final when compared. A program that ended without a normal exit fails whatever `status` is.
testing::AssertionResult basify_test::ended_with(int status) {
  if (!session_->wait_for_exit()) {
    return testing::AssertionFailure() << "basify did not end\n" << dump();
  }
  const exit_result result = session_->result();
  if (!result.exited || result.status != status) {
    return testing::AssertionFailure()
           << "expected exit status " << status << ", got " << describe(result) << "\n"
           << dump();
  }
  const std::string changed = mode_differences(session_->modes_before(), session_->modes_now());
  if (!changed.empty()) {
    return testing::AssertionFailure() << "terminal modes not put back:\n" << changed;
  }
  return terminal_put_back();
}

// What the program left in the terminal itself, tried on a copy of the screen fed with all
// it wrote: the cursor shown, no alternate screen, autowrap on and the colours reset.
testing::AssertionResult basify_test::terminal_put_back() const {
  if (screen().alternate_screen_used()) {
    return testing::AssertionFailure() << "the alternate screen was used";
  }
  // Replaying the transcript gives the copy the state the program left, and the probe below can
  // write on it without spoiling the screen that `dump` prints.
  terminal_screen copy(screen().columns(), screen().rows());
  copy.feed(session_->transcript());
  if (!copy.cursor_visible()) {
    return testing::AssertionFailure() << "the cursor was left hidden";
  }
  // On 80 columns the cursor goes to row 1, column 79: X lands there, Y in column 80, and Z wraps
  // to column 1 of row 2. Without autowrap Z would stay on row 1.
  copy.feed("\x1b[1;" + std::to_string(screen().columns() - 1) + "HXYZ");
  if (copy.glyph(1, 2) != U'Z') {
    return testing::AssertionFailure() << "autowrap was left off";
  }
  // The probe sets no colour, so Z carries whatever colour the program left active.
  if (copy.colour(1, 2) != default_colour) {
    return testing::AssertionFailure()
           << "the colours were left set (colour " << copy.colour(1, 2) << ")";
  }
  return testing::AssertionSuccess();
}

// Compares the screen as it is now, without waiting, so a wait for the expected state should come
// first.
testing::AssertionResult basify_test::shows(int column, int row, std::string_view text) const {
  const std::string got = screen().text(column, row, cells_of(text));
  if (got == text) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "at " << position_text({column, row}) << " expected \""
                                     << text << "\", got \"" << got << "\"\n"
                                     << dump();
}

testing::AssertionResult basify_test::cursor_at(screen_position where) const {
  if (screen().cursor() == where) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "cursor expected at " << position_text(where) << ", is at "
                                     << position_text(screen().cursor()) << "\n"
                                     << dump();
}

// `cells` must not be negative: the cast would make it a huge length, and building the string
// would throw.
testing::AssertionResult basify_test::blank(int column, int row, int cells) const {
  return shows(column, row, std::string(static_cast<size_t>(cells), ' '));
}

// Blank cells may have any colour, but each of the rows needs at least one glyph; otherwise an
// erased title would pass.
testing::AssertionResult basify_test::title_kept() const {
  for (int row = 2; row <= 5; ++row) {
    int shown = 0;
    for (int column = 2; column <= 79; ++column) {
      if (screen().glyph(column, row) == U' ') {
        continue;
      }
      ++shown;
      if (screen().colour(column, row) != 15) {
        return testing::AssertionFailure()
               << "title cell (" << column << ", " << row << ") not white\n"
               << dump();
      }
    }
    if (shown == 0) {
      return testing::AssertionFailure() << "title row " << row << " is empty\n" << dump();
    }
  }
  return testing::AssertionSuccess();
}

std::string basify_test::dump() const {
  return session_ ? session_->screen().dump() : "";
}

// Gives the topmost matching row, or 0 when there is none, as rows count from 1.
int report_row(const terminal_screen& screen) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.text(1, row, 14) == "Runtime error ") {
      return row;
    }
  }
  return 0;
}

// "Runtime error NNN at SSSS:OOOO." with the place in upper-case hex digits.
testing::AssertionResult is_error_report(std::string_view row, int number) {
  // Room for three digits and the terminator, so 7 becomes "007" and `number` must not exceed 999.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", number);
  const std::string expected_start = std::string("Runtime error ") + digits + " at ";
  // The report is 31 characters: the start takes 0 to 20, the place 21 to 29 with its colon at 25,
  // and the full stop is at 30. Anything further along the row is ignored.
  const std::string text(row.substr(0, std::min<size_t>(row.size(), 31)));
  bool good =
      text.size() == 31 && text.starts_with(expected_start) && text[25] == ':' && text[30] == '.';
  for (const size_t at : {21, 22, 23, 24, 26, 27, 28, 29}) {
    good = good && at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) &&
           !std::islower(static_cast<unsigned char>(text[at]));
  }
  if (!good) {
    return testing::AssertionFailure()
           << "not a report of error " << digits << ": \"" << text << "\"";
  }
  // A place of all zeros has the right shape, so it needs its own refusal.
  if (text.find("0000:0000") != std::string::npos) {
    return testing::AssertionFailure() << "report with place 0000:0000: \"" << text << "\"";
  }
  return testing::AssertionSuccess();
}
