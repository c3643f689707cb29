// How basify ends besides the dialogue's own answers: the break key, the run-time error
// report, fatal signals, no terminal at all. Every ending keeps the screen and puts the
// terminal back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "basify_session.h"
#include "unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using endings = basify_test;

// Where the break key is pressed: the steps that lead there, and where the cursor waits.
struct break_case {
  const char* label;
  std::function<testing::AssertionResult(basify_test&)> reach;
  screen_position cursor;
};

void PrintTo(const break_case& c, std::ostream* out) {
  *out << c.label;
}

class break_key : public basify_test, public testing::WithParamInterface<break_case> {};

testing::AssertionResult typed_without_enter(pty_session& session, std::string_view keys,
                                             screen_position after) {
  session.send(keys);
  if (session.wait_for_cursor(after.column, after.row)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the echo never ended at the cursor\n"
                                     << session.screen().dump();
}

const break_case break_cases[] = {
    {"source_prompt", [](basify_test& t) { return t.at_source_prompt(); }, {36, 9}},
    {"source_prompt_after_typing",
     [](basify_test& t) {
       auto ready = t.at_source_prompt();
       return ready ? typed_without_enter(t.session(), "abc", {39, 9}) : ready;
     },
     {39, 9}},
    {"listing_prompt",
     [](basify_test& t) {
       auto typed = t.answer_source("missing.txt");
       return typed ? t.at_listing_prompt() : typed;
     },
     {38, 10}},
    {"file_not_found_key",
     [](basify_test& t) {
       auto typed = t.answer_names("missing.txt", "out.bas");
       return typed ? t.at_not_found() : typed;
     },
     {48, 13}},
    {"question_key",
     [](basify_test& t) {
       auto typed = t.answer_names("notes.txt", "out.bas");
       return typed ? t.at_question() : typed;
     },
     {49, 12}},
};

// Above the shell's row the screen stays as it was; on the PC's black (this terminal names
// no background) that row and every row below it are blank in the terminal's own colours.
testing::AssertionResult kept_above_and_blank_below(const terminal_screen& s, int shell_row) {
  if (s.glyph(1, 1) != frame_top_left || s.background_index(1, 1) != 0) {
    return testing::AssertionFailure() << "the picture above is gone\n" << s.dump();
  }
  for (int row = shell_row; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (s.glyph(column, row) != U' ' || s.background_index(column, row) != -1) {
        return testing::AssertionFailure()
               << "(" << column << ", " << row << ") not blank in the terminal's colours\n"
               << s.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

// "^C" at the cursor, a line end, status 255, no report; the screen stays above it.
TEST_P(break_key, ends_with_caret_c_and_status_255) {
  const break_case& c = GetParam();
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(c.reach(*this));
  session().send(key_interrupt);
  ASSERT_TRUE(ended_with(255));
  EXPECT_TRUE(shows(c.cursor.column, c.cursor.row, "^C"));
  EXPECT_TRUE(cursor_at({1, c.cursor.row + 1}));
  EXPECT_EQ(screen().row_text(c.cursor.row + 1).find("Runtime error"), std::string::npos);
  EXPECT_TRUE(shows(7, 9, source_prompt));
  EXPECT_TRUE(kept_above_and_blank_below(screen(), c.cursor.row + 1));
}

// Keys typed ahead and the break key in one go: the terminal throws the pending keys away
// when it raises the interrupt, and basify must not wait for them.
TEST_F(endings, break_right_after_keys_typed_ahead) {
  start();
  ASSERT_TRUE(at_source_prompt());
  session().send("abc\x03");
  ASSERT_TRUE(ended_with(255));
  EXPECT_NE(screen().row_text(9).find("^C"), std::string::npos) << dump();
  EXPECT_TRUE(cursor_at({1, 10}));
}

INSTANTIATE_TEST_SUITE_P(places, break_key, testing::ValuesIn(break_cases),
                         [](const testing::TestParamInfo<break_case>& info) {
                           return std::string(info.param.label);
                         });

struct error_case {
  const char* label;
  std::function<void(const fs::path& folder)> setup;
  std::string source;
  std::string listing;
  int number;
};

void PrintTo(const error_case& c, std::ostream* out) {
  *out << c.label;
}

const error_case error_cases[] = {
    {"listing_in_a_missing_folder", [](const fs::path&) {}, "notes.txt", "nofolder/out.bas", 3},
    {"listing_name_of_a_folder", [](const fs::path& f) { fs::create_directory(f / "sub"); },
     "notes.txt", "sub", 5},
    {"listing_name_that_holds_a_file_as_a_folder", [](const fs::path&) {}, "notes.txt",
     "notes.txt/out.bas", 3},
    {"source_found_by_wild_cards", [](const fs::path&) {}, "note?.txt", "out.bas", 2},
};

class error_report : public basify_test, public testing::WithParamInterface<error_case> {};

// The report shows at the cursor after the last output (column 1 of row 11, where the
// listing prompt's Enter left it); the status is its number; the screen stays above it.
TEST_P(error_report, at_the_cursor_with_its_number_as_status) {
  const error_case& c = GetParam();
  put_file("notes.txt", "Hello\r\n");
  c.setup(work());
  start();
  ASSERT_TRUE(answer_names(c.source, c.listing));
  ASSERT_TRUE(ended_with(c.number));
  EXPECT_TRUE(is_error_report(screen().row_text(11), c.number)) << dump();
  EXPECT_TRUE(cursor_at({1, 12}));
  EXPECT_TRUE(shows(7, 9, source_prompt));
  EXPECT_TRUE(shows(36, 9, c.source));
  EXPECT_TRUE(shows(7, 10, listing_prompt));
  EXPECT_TRUE(kept_above_and_blank_below(screen(), 12));
}

INSTANTIATE_TEST_SUITE_P(failures, error_report, testing::ValuesIn(error_cases),
                         [](const testing::TestParamInfo<error_case>& info) {
                           return std::string(info.param.label);
                         });

// Permission bits refuse an ordinary user only, so basify runs as one: as root, under the
// unprivileged user's ids, from the test's folder (the build folder may lie where that
// user cannot reach), with the folders given to that user.
class refused_access : public basify_test {
 protected:
  void SetUp() override {
    const std::string why = why_access_cannot_be_refused();
    if (!why.empty()) {
      GTEST_SKIP() << why;
    }
  }

  void start_unprivileged() {
    const fs::path folder = work().parent_path();
    fs::create_directories(work());
    // Another build's basify is a command that runs the basify beside it (the ARM one
    // under qemu-user): both are copied.
    const fs::path program = BASIFY_PROGRAM;
    fs::copy_file(program, folder / program.filename());
    if (program.filename() != "basify") {
      fs::copy_file(program.parent_path() / "basify", folder / "basify");
    }
    give_to_unprivileged_user(folder);
    give_to_unprivileged_user(work());
    session_options options;
    options.command = {(folder / program.filename()).string()};
    options.unprivileged = true;
    start(options);
  }
};

TEST_F(refused_access, unreadable_source_gives_error_5) {
  put_file("secret.txt", "Hello\r\n");
  chmod((work() / "secret.txt").c_str(), 0);
  start_unprivileged();
  ASSERT_TRUE(answer_names("secret.txt", "out.bas"));
  ASSERT_TRUE(ended_with(5));
  EXPECT_TRUE(is_error_report(screen().row_text(11), 5)) << dump();
  EXPECT_FALSE(has_file("out.bas"));
}

TEST_F(refused_access, listing_in_a_read_only_folder_gives_error_5) {
  put_file("notes.txt", "Hello\r\n");
  fs::create_directory(work() / "locked");
  chmod((work() / "locked").c_str(), 0555);
  start_unprivileged();
  ASSERT_TRUE(answer_names("notes.txt", "locked/out.bas"));
  ASSERT_TRUE(ended_with(5));
  EXPECT_TRUE(is_error_report(screen().row_text(11), 5)) << dump();
  EXPECT_FALSE(has_file("locked/out.bas"));
}

// The place after "at" names the failed check: the reader's open and the writer's
// create are different places.
TEST_F(endings, each_failed_check_has_a_place_of_its_own) {
  std::array<std::string, 2> places;
  const std::array<std::pair<std::string, std::string>, 2> names = {{
      {"n*.txt", "out.bas"},
      {"notes.txt", "nofolder/out.bas"},
  }};
  for (size_t i = 0; i < names.size(); ++i) {
    put_file("notes.txt", "Hello\r\n");
    start();
    ASSERT_TRUE(answer_names(names[i].first, names[i].second));
    ASSERT_TRUE(session().wait_for_exit());
    const std::string row = screen().row_text(11);
    const size_t at = row.find(" at ");
    ASSERT_NE(at, std::string::npos) << dump();
    places[i] = row.substr(at + 4, 9);
  }
  EXPECT_NE(places[0], places[1]);
}

struct fatal_signal {
  const char* label;
  int number;
};

void PrintTo(const fatal_signal& c, std::ostream* out) {
  *out << c.label;
}

class fatal : public basify_test, public testing::WithParamInterface<fatal_signal> {};

// SIGTERM, SIGHUP and SIGQUIT put the terminal back and end with 128 + the signal.
TEST_P(fatal, signal_puts_the_terminal_back) {
  start();
  ASSERT_TRUE(answer_source("abc"));
  ASSERT_TRUE(at_listing_prompt());
  session().signal(GetParam().number);
  ASSERT_TRUE(ended_with(128 + GetParam().number));
  EXPECT_TRUE(shows(36, 9, "abc"));
  EXPECT_TRUE(shows(7, 10, listing_prompt));
  EXPECT_EQ(screen().glyph(1, 1), frame_top_left);
}

INSTANTIATE_TEST_SUITE_P(signals, fatal,
                         testing::Values(fatal_signal{"SIGTERM", SIGTERM},
                                         fatal_signal{"SIGHUP", SIGHUP},
                                         fatal_signal{"SIGQUIT", SIGQUIT}),
                         [](const testing::TestParamInfo<fatal_signal>& info) {
                           return std::string(info.param.label);
                         });

// A closed pipe on standard output is a failed write, not a death with the terminal raw.
TEST_F(endings, listing_to_a_closed_pipe_is_a_run_time_error) {
  put_file("notes.txt", "Hello\r\n");
  std::array<int, 2> out{};
  ASSERT_EQ(pipe(out.data()), 0);
  close(out[0]);
  session_options options;
  options.stdout_fd = out[1];
  start(options);
  ASSERT_TRUE(answer_names("notes.txt", ""));
  ASSERT_TRUE(session().wait_for_exit()) << dump();
  const exit_result result = session().result();
  EXPECT_TRUE(result.exited && result.status == 162) << describe(result);
  EXPECT_TRUE(same_modes(session().modes_before(), session().modes_now()))
      << mode_differences(session().modes_before(), session().modes_now());
  EXPECT_TRUE(terminal_put_back());
}

// With no terminal at all: one line on standard error and a status that is not 0.
TEST(without_a_terminal, basify_says_so_on_standard_error) {
  temp_folder folder;
  const fs::path errors = folder.path() / "stderr.txt";
  const fs::path output = folder.path() / "stdout.txt";
  const pid_t pid = fork_child([&] {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(BASIFY_PROGRAM, BASIFY_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  });
  ASSERT_GE(pid, 0);
  const exit_result result = wait_for_child(pid, default_deadline);
  ASSERT_TRUE(result.exited) << "basify did not end without a terminal: " << describe(result);
  EXPECT_NE(result.status, 0);
  const std::string message = read_bytes(errors);
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message.back(), '\n');
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
  EXPECT_EQ(read_bytes(output), "");
}

}  // namespace
