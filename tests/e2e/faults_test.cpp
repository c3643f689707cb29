// What users and machines throw at basify: fatal signals, a terminal that goes away,
// a storm of keys, huge and odd sources, full and read-only disks, a terminal too small,
// and a whole conversion under valgrind's memcheck.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mount.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "basify_session.h"
#include "command_line_run.h"
#include "forked_child.h"
#include "plain_listing.h"
#include "private_mounts.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds slow_deadline{60000};

bool frame_corners_shown(const terminal_screen& s) {
  return s.glyph(1, 1) == frame_top_left && s.glyph(80, 1) == frame_top_right &&
         s.glyph(1, 24) == frame_bottom_left && s.glyph(80, 24) == frame_bottom_right;
}

constexpr int report_length = 31;  // "Runtime error NNN at SSSS:OOOO."

}  // namespace

// --- Fatal signals at a prompt -------------------------------------------------------

struct signal_case {
  const char* name;
  int number;
  bool at_not_found;  // else while the listing's name is being typed
};

void PrintTo(const signal_case& c, std::ostream* out) {
  *out << c.name;
}

class fatal_signal : public basify_test, public testing::WithParamInterface<signal_case> {};

// The terminal is put back (modes, cursor shown), nothing is cleared, and the status is
// 128 + the signal.
TEST_P(fatal_signal, ends_with_128_plus_the_signal_and_keeps_the_screen) {
  const signal_case& c = GetParam();
  start();
  ASSERT_TRUE(answer_source("notes.txt"));
  if (c.at_not_found) {
    ASSERT_TRUE(answer_listing("notes.bas"));
    ASSERT_TRUE(at_not_found());
  } else {
    ASSERT_TRUE(at_listing_prompt());
    session().send("draft");
    ASSERT_TRUE(session().wait_for_cursor(43, 10)) << dump();
  }
  session().signal(c.number);
  ASSERT_TRUE(ended_with(128 + c.number));

  EXPECT_TRUE(frame_corners_shown(screen())) << dump();
  EXPECT_TRUE(shows(7, 9, std::string(source_prompt) + "notes.txt"));
  if (c.at_not_found) {
    EXPECT_TRUE(shows(7, 12, not_found_text));
    EXPECT_TRUE(shows(7, 13, continue_text));
  } else {
    EXPECT_TRUE(shows(7, 10, std::string(listing_prompt) + "draft"));
  }
  EXPECT_TRUE(cursor_at(handed_back));
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(screen().scrolled_rows(), 0);
}

INSTANTIATE_TEST_SUITE_P(faults, fatal_signal,
                         testing::Values(signal_case{"sigterm", SIGTERM, false},
                                         signal_case{"sighup", SIGHUP, false},
                                         signal_case{"sigquit", SIGQUIT, false},
                                         signal_case{"sigterm_at_not_found", SIGTERM, true}),
                         [](const testing::TestParamInfo<signal_case>& info) {
                           return std::string(info.param.name);
                         });

// --- The terminal closed under the program ------------------------------------------

// Two ways to lose a terminal: basify is the terminal's controlling process (it started
// the session, as a login shell would) and the kernel sends it SIGHUP; or another process
// holds the session and ignores SIGHUP, so that basify gets no signal and only finds its
// terminal gone when it reads.
enum class terminal_holder { basify, other_process };

void PrintTo(terminal_holder holder, std::ostream* out) {
  *out << (holder == terminal_holder::basify ? "basify holds the terminal"
                                             : "another process holds the terminal");
}

class terminal_lost : public testing::TestWithParam<terminal_holder> {};

// Whether the kernel signals it or it only finds its terminal gone, basify ends as on a
// hang-up (129) instead of waiting or spinning on a terminal that is no more.
TEST_P(terminal_lost, ends_as_on_a_hang_up) {
  temp_folder root;
  session_options options;
  options.command = {BASIFY_PROGRAM};
  options.folder = root.path();
  options.stderr_file = root.path() / "stderr.txt";
  if (GetParam() == terminal_holder::other_process) {
    options.in_child = child_hold_session;
  }
  pty_session session(options);
  const std::string prompt(source_prompt);
  ASSERT_TRUE(session.wait_until([&](const terminal_screen& screen) {
    return screen.text(7, 9, static_cast<int>(prompt.size())) == prompt &&
           screen.cursor() == screen_position{7 + static_cast<int>(prompt.size()), 9};
  })) << session.screen().dump();
  session.hang_up();
  ASSERT_TRUE(session.wait_for_exit());
  const exit_result result = session.result();
  EXPECT_TRUE(result.exited && result.status == 129) << describe(result);
  EXPECT_EQ(read_bytes(options.stderr_file), "");
}

INSTANTIATE_TEST_SUITE_P(faults, terminal_lost,
                         testing::Values(terminal_holder::basify, terminal_holder::other_process),
                         [](const testing::TestParamInfo<terminal_holder>& info) {
                           return std::string(info.param == terminal_holder::basify
                                                  ? "controlling_process"
                                                  : "session_held_by_another_process");
                         });

// --- A storm of keys ----------------------------------------------------------------

namespace {

// Sequences a terminal, a mouse or a confused user may send, cut short or malformed.
constexpr std::array<std::string_view, 22> broken_sequences = {"\x1b",
                                                               "\x1b[",
                                                               "\x1b[1;",
                                                               "\x1b[1;5",
                                                               "\x1bO",
                                                               "\x1b[[",
                                                               "\x1b[[Z",
                                                               "\x1b[99999999999~",
                                                               "\x1b[<0;12;7M",
                                                               "\x1b[M !!",
                                                               "\x1b]0;title\x07",
                                                               "\x1bP1$r\x1b\\",
                                                               "\x1b[?1;2c",
                                                               "\x1b[24;80R",
                                                               "\x1b\x1b\x1b",
                                                               "\x1b[1;5\x1b[A",
                                                               "\xc3",
                                                               "\xe2\x96",
                                                               "\xf0\x9f\x98\x80",
                                                               "\xed\xa0\x80",
                                                               "\x1b[200~pasted\x1b[201~",
                                                               "\x1b["
                                                               "1;2;3;4;5;6;7;8;9;10;11;12;13;14x"};

// Bytes that would end the storm early: Enter, the break key, and the quit key at
// "FILE NOT FOUND".
bool ends_the_storm(char c) {
  return c == '\r' || c == '\n' || c == '\x03' || c == 'q' || c == 'Q';
}

std::string key_storm(std::mt19937& random, size_t length) {
  std::string out;
  while (out.size() < length) {
    if (random() % 4 == 0) {
      out += broken_sequences[random() % broken_sequences.size()];
      continue;
    }
    const char c = static_cast<char>(random() % 256);
    if (!ends_the_storm(c)) {
      out += c;
    }
  }
  return out;
}

// Ends whatever the storm left half done: "~" ends a sequence (the second one is then a
// typed character, or the key at "FILE NOT FOUND"), Ctrl-A erases what was typed, and
// Enter ends the name.
constexpr std::string_view settle_and_enter = "~~\x01\r";

}  // namespace

using key_storms = basify_test;

// Every prompt and the key at "FILE NOT FOUND" take random bytes and broken sequences;
// afterwards the dialogue goes on as ever: an empty name is not found and q ends with 1.
TEST_F(key_storms, dialogue_survives_random_keys_and_broken_sequences) {
  std::mt19937 random(20261222);
  start();
  ASSERT_TRUE(at_source_prompt());
  session().send(key_storm(random, 3000));
  session().send(settle_and_enter);
  ASSERT_TRUE(at_listing_prompt());
  session().send(key_storm(random, 3000));
  session().send(settle_and_enter);
  ASSERT_TRUE(at_not_found());
  // The storm's first key answers "FILE NOT FOUND"; the rest goes to the next prompt.
  session().send(key_storm(random, 3000));
  session().send(settle_and_enter);
  ASSERT_TRUE(at_listing_prompt());
  session().send(settle_and_enter);
  ASSERT_TRUE(at_not_found());
  session().send("q");
  ASSERT_TRUE(ended_with(1));
  EXPECT_TRUE(frame_corners_shown(screen())) << dump();
}

// --- Odd sources --------------------------------------------------------------------

using odd_source = basify_test;

// Five megabytes without a line end are one statement of the first 93 bytes.
TEST_F(odd_source, huge_source_without_line_end_is_one_statement) {
  put_file("long.txt", std::string(5U << 20U, 'x'));
  start();
  ASSERT_TRUE(answer_names("long.txt", "long.bas"));
  ASSERT_TRUE(at_question());
  const std::string statement = "PRINT \"" + std::string(93, 'x') + "\r\n";
  EXPECT_EQ(file("long.bas"), plain_header + statement + plain_trailer);
  session().send("n");
  ASSERT_TRUE(ended_with(0));
}

struct not_a_file_case {
  const char* label;
  const char* name;
  bool make_fifo;
};

void PrintTo(const not_a_file_case& c, std::ostream* out) {
  *out << c.name;
}

class not_a_file : public basify_test, public testing::WithParamInterface<not_a_file_case> {};

// A FIFO would block the open or the reading; a device may never end. Neither is found.
TEST_P(not_a_file, is_not_found) {
  const not_a_file_case& c = GetParam();
  fs::create_directories(work());
  if (c.make_fifo) {
    ASSERT_EQ(mkfifo((work() / c.name).c_str(), 0644), 0) << strerror(errno);
  }
  start();
  ASSERT_TRUE(answer_names(c.name, "out.bas"));
  ASSERT_TRUE(at_not_found());
  session().send("q");
  ASSERT_TRUE(ended_with(1));
  EXPECT_FALSE(has_file("out.bas"));
}

INSTANTIATE_TEST_SUITE_P(faults, not_a_file,
                         testing::Values(not_a_file_case{"fifo", "pipe.txt", true},
                                         not_a_file_case{"dev_null", "/dev/null", false},
                                         not_a_file_case{"dev_zero", "/dev/zero", false},
                                         not_a_file_case{"own_terminal", "/dev/tty", false}),
                         [](const testing::TestParamInfo<not_a_file_case>& info) {
                           return std::string(info.param.label);
                         });

// --- Full and read-only file systems ------------------------------------------------

namespace {

// A tmpfs mounted in a mount namespace private to this test process, so that basify, its
// child, sees it and nothing outside does. Unmounted when the object goes.
class private_tmpfs {
 public:
  private_tmpfs() = default;
  private_tmpfs(const private_tmpfs&) = delete;
  private_tmpfs& operator=(const private_tmpfs&) = delete;
  private_tmpfs(private_tmpfs&&) = delete;
  private_tmpfs& operator=(private_tmpfs&&) = delete;

  // Empty when the file system is mounted at `at`, else why it cannot be.
  std::string mount_at(const fs::path& at, const std::string& options) {
    std::string why = mount_private_tmpfs(at, options);
    if (why.empty()) {
      at_ = at;
    }
    return why;
  }

  void make_read_only() const {
#if defined(__linux__)
    ASSERT_EQ(mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << strerror(errno);
#endif
  }

  ~private_tmpfs() {
#if defined(__linux__)
    if (!at_.empty()) {
      umount2(at_.c_str(), MNT_DETACH);
    }
#endif
  }

 private:
  fs::path at_;
};

std::string numbered_lines(int count, int width) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(static_cast<size_t>(width), '.');
    out += line + "\r\n";
  }
  return out;
}

}  // namespace

struct full_disk_case {
  const char* label;
  int source_lines;     // the listing is about 70 bytes a line
  size_t filler_bytes;  // taken from the one-page file system before basify writes
};

void PrintTo(const full_disk_case& c, std::ostream* out) {
  *out << c.label;
}

class full_disk : public basify_test, public testing::WithParamInterface<full_disk_case> {
 protected:
  private_tmpfs disk_;
};

// The listing does not fit: run-time error 101, and the listing keeps what reached the
// disk, from its first byte on.
TEST_P(full_disk, listing_ends_with_error_101) {
  const full_disk_case& c = GetParam();
  const std::string why = disk_.mount_at(work() / "full", "size=4k,mode=0777");
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  if (c.filler_bytes > 0) {
    write_bytes(work() / "full" / "filler", std::string(c.filler_bytes, 'f'));
  }
  put_file("notes.txt", numbered_lines(c.source_lines, 60));
  start();
  ASSERT_TRUE(answer_names("notes.txt", "full/notes.bas"));
  ASSERT_TRUE(ended_with(101));
  const int row = report_row(screen());
  ASSERT_NE(row, 0) << dump();
  EXPECT_TRUE(is_error_report(screen().text(1, row, report_length), 101));
  const std::string written = file("full/notes.bas");
  EXPECT_LE(written.size(), 4096U);
  EXPECT_EQ(written.substr(0, std::min(written.size(), plain_header.size())),
            plain_header.substr(0, std::min(written.size(), plain_header.size())));
}

INSTANTIATE_TEST_SUITE_P(faults, full_disk,
                         testing::Values(full_disk_case{"in_the_middle", 100, 0},
                                         full_disk_case{"at_the_close", 0, 4096}),
                         [](const testing::TestParamInfo<full_disk_case>& info) {
                           return std::string(info.param.label);
                         });

// From the command line a full disk is error 101 too, on one line of standard error;
// the listing that was there stays byte for byte, and no temporary file is left.
TEST(full_disk_command_line, keeps_the_old_listing_and_leaves_nothing_beside_it) {
  temp_folder root;
  private_tmpfs disk;
  const fs::path full = root.path() / "full";
  const std::string why = disk.mount_at(full, "size=4k,mode=0777");
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  write_bytes(full / "notes.bas", "the old listing\r\n");
  write_bytes(root.path() / "notes.txt", numbered_lines(100, 60));
  const command_line_result result = run_command_line(root.path(), {"notes.txt", "full/notes.bas"});
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.standard_error, "basify: full/notes.bas: disk full\n");
  EXPECT_EQ(read_bytes(full / "notes.bas"), "the old listing\r\n");
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(full)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"notes.bas"});
}

// A read-only file system: error 150, and the old listing as it was.
TEST(read_only_disk_command_line, keeps_the_old_listing) {
  temp_folder root;
  private_tmpfs disk;
  const fs::path locked = root.path() / "locked";
  const std::string why = disk.mount_at(locked, "size=64k,mode=0777");
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  write_bytes(locked / "old.bas", "kept\r\n");
  disk.make_read_only();
  write_bytes(root.path() / "notes.txt", "Hello\r\n");
  const command_line_result result = run_command_line(root.path(), {"notes.txt", "locked/old.bas"});
  EXPECT_EQ(result.status, 150);
  EXPECT_EQ(result.standard_error, "basify: locked/old.bas: write-protected\n");
  EXPECT_EQ(read_bytes(locked / "old.bas"), "kept\r\n");
}

using read_only_disk = basify_test;

// A listing on a read-only file system: run-time error 150, and the file of that name
// stays as it was.
TEST_F(read_only_disk, listing_ends_with_error_150) {
  private_tmpfs disk;
  const std::string why = disk.mount_at(work() / "locked", "size=64k,mode=0777");
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  write_bytes(work() / "locked" / "old.bas", "kept\r\n");
  disk.make_read_only();
  put_file("notes.txt", "Hello\r\n");
  start();
  ASSERT_TRUE(answer_names("notes.txt", "locked/old.bas"));
  ASSERT_TRUE(ended_with(150));
  const int row = report_row(screen());
  ASSERT_NE(row, 0) << dump();
  EXPECT_TRUE(is_error_report(screen().text(1, row, report_length), 150));
  EXPECT_EQ(file("locked/old.bas"), "kept\r\n");
}

// Two lines of the trailer that fail report places of their own. The one-page disk takes
// the listing's first 4096 bytes; the block that ends at byte 4224 is the first refused,
// and the line it ends in is the one whose check fails. Sources of 41 and of 40 lines
// put that byte in the trailer's second line (PRINT "press any key to end...") and in its
// fourth (END).
struct trailer_line_case {
  const char* label;
  int long_lines;  // 92 bytes each: statements of 102 bytes with their line end
  int last_width;  // one more line, to put byte 4224 where the case wants it
  const char* place;
};

void PrintTo(const trailer_line_case& c, std::ostream* out) {
  *out << c.label;
}

class full_disk_in_the_trailer : public basify_test,
                                 public testing::WithParamInterface<trailer_line_case> {
 protected:
  private_tmpfs disk_;
};

TEST_P(full_disk_in_the_trailer, names_the_line_that_failed) {
  const trailer_line_case& c = GetParam();
  if (sysconf(_SC_PAGESIZE) != 4096) {
    GTEST_SKIP() << "the case is worked out for a file system of 4096-byte pages";
  }
  const std::string why = disk_.mount_at(work() / "full", "size=4k,mode=0777");
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  std::string source;
  for (int i = 0; i < c.long_lines; ++i) {
    source += std::string(92, 'x') + "\r\n";
  }
  source += std::string(static_cast<size_t>(c.last_width), 'y') + "\r\n";
  put_file("notes.txt", source);
  start();
  ASSERT_TRUE(answer_names("notes.txt", "full/notes.bas"));
  ASSERT_TRUE(ended_with(101));
  const int row = report_row(screen());
  ASSERT_NE(row, 0) << dump();
  EXPECT_EQ(screen().text(1, row, report_length),
            std::string("Runtime error 101 at ") + c.place + ".");
  EXPECT_EQ(file("full/notes.bas").size(), 4096U);
}

INSTANTIATE_TEST_SUITE_P(faults, full_disk_in_the_trailer,
                         testing::Values(trailer_line_case{"second_line", 40, 22, "02B9:0100"},
                                         trailer_line_case{"fourth_line", 39, 86, "02B9:0112"}),
                         [](const testing::TestParamInfo<trailer_line_case>& info) {
                           return std::string(info.param.label);
                         });

// --- A terminal too small, then grown -----------------------------------------------

using small_terminal = basify_test;

// At 40 x 12 the part of the screen that fits is shown and nothing scrolls, even while a
// name is typed past the terminal's edge; grown to 80 x 25, the whole screen comes back.
TEST_F(small_terminal, shows_what_fits_then_everything_when_it_grows) {
  session_options options;
  options.columns = 40;
  options.rows = 12;
  start(options);
  ASSERT_TRUE(at_source_prompt());
  const std::string name = "a-name-typed-past-the-edge-of-a-small-terminal.txt-and-on";
  session().send(name);
  ASSERT_TRUE(session().wait_until([](const terminal_screen& s) {
    return s.text(36, 9, 5) == "a-nam";
  })) << dump();
  EXPECT_EQ(screen().glyph(1, 1), frame_top_left);
  EXPECT_EQ(screen().text(2, 1, 39), utf8(std::u32string(39, frame_horizontal)));
  EXPECT_EQ(screen().glyph(1, 12), frame_vertical);
  EXPECT_TRUE(shows(7, 9, source_prompt));
  EXPECT_EQ(screen().scrolled_rows(), 0);

  session().resize(80, 25);
  const size_t on_row_9 = 80 - 36 + 1;
  const std::string rest = name.substr(on_row_9);
  const screen_position after{static_cast<int>(rest.size()) + 1, 10};
  ASSERT_TRUE(session().wait_until([&](const terminal_screen& s) {
    return frame_corners_shown(s) &&
           s.text(36, 9, static_cast<int>(on_row_9)) == name.substr(0, on_row_9) &&
           s.text(1, 10, static_cast<int>(rest.size())) == rest && s.cursor() == after;
  })) << dump();
  EXPECT_EQ(screen().text(2, 24, 78), utf8(std::u32string(78, frame_horizontal)));
  EXPECT_EQ(screen().glyph(80, 12), frame_vertical);
  EXPECT_NE(screen().row_text(2).find("basify"), std::string::npos) << dump();
  EXPECT_EQ(screen().scrolled_rows(), 0);

  session().send("\x01\r");
  ASSERT_TRUE(answer_listing("out.bas"));
  ASSERT_TRUE(at_not_found());
  session().send("q");
  ASSERT_TRUE(ended_with(1));
}

// --- A conversion under memcheck ----------------------------------------------------

namespace {

bool built_with_sanitizers() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

fs::path find_valgrind() {
  for (const char* folder : {"/usr/bin", "/usr/local/bin"}) {
    fs::path candidate = fs::path(folder) / "valgrind";
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

bool waits_at(pty_session& session, int column, int row, std::string_view text) {
  return session.wait_until(
      [&](const terminal_screen& s) {
        return s.text(column, row, static_cast<int>(text.size())) == text &&
               s.cursor() == screen_position{column + static_cast<int>(text.size()), row};
      },
      slow_deadline);
}

}  // namespace

// Two conversions and a missing source, the whole run under memcheck: no error, no leak.
// scripts/static-checks.sh runs this test by name.
TEST(valgrind, conversion_has_no_memory_error_and_no_leak) {
  const fs::path valgrind = find_valgrind();
  if (built_with_sanitizers()) {
    GTEST_SKIP() << "valgrind cannot run a program built with AddressSanitizer";
  }
  if (BASIFY_PROGRAM_IS_OTHER_BUILDS != 0) {
    GTEST_SKIP() << "memcheck runs this build's own basify only, and the program under test "
                    "is another build's (as the ARM basify under qemu-user)";
  }
  if (valgrind.empty()) {
    GTEST_SKIP() << "valgrind is not installed";
  }
  temp_folder root;
  write_bytes(root.path() / "notes.txt", "Hello\r\nworld\r\n");
  const fs::path log = root.path() / "memcheck.txt";
  session_options options;
  options.command = {valgrind.string(),       "--tool=memcheck",
                     "--error-exitcode=99",   "--leak-check=full",
                     "--show-leak-kinds=all", "--errors-for-leak-kinds=definite,indirect,possible",
                     "--track-origins=yes",   "--log-file=" + log.string(),
                     BASIFY_PROGRAM};
  options.folder = root.path();
  options.stderr_file = root.path() / "stderr.txt";
  pty_session session(options);

  ASSERT_TRUE(waits_at(session, 7, 9, source_prompt)) << session.screen().dump();
  session.send("missing.txt\r");
  ASSERT_TRUE(waits_at(session, 7, 10, listing_prompt)) << session.screen().dump();
  session.send("x.bas\r");
  ASSERT_TRUE(waits_at(session, 7, 13, continue_text)) << session.screen().dump();
  session.send(" ");
  for (const auto& [source, listing] :
       {std::pair{"notes.txt", "notes.bas"}, std::pair{"notes.bas", "again.bas"}}) {
    ASSERT_TRUE(waits_at(session, 7, 9, source_prompt)) << session.screen().dump();
    session.send(std::string(source) + "\r");
    ASSERT_TRUE(waits_at(session, 7, 10, listing_prompt)) << session.screen().dump();
    session.send(std::string(listing) + "\r");
    ASSERT_TRUE(waits_at(session, 7, 12, question_text)) << session.screen().dump();
    session.send(std::string_view(listing) == "notes.bas" ? "y" : "n");
  }
  ASSERT_TRUE(session.wait_for_exit(slow_deadline));

  const std::string report = read_bytes(log);
  EXPECT_TRUE(session.result().exited && session.result().status == 0)
      << describe(session.result()) << "\n"
      << report;
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
  EXPECT_EQ(read_bytes(options.stderr_file), "");
  EXPECT_EQ(read_bytes(root.path() / "notes.bas"),
            plain_header + "PRINT \"Hello\"\r\nPRINT \"world\"\r\n" + plain_trailer);
  EXPECT_TRUE(read_bytes(root.path() / "again.bas").ends_with("END\r\n"));
  // The figures, for whoever reads the log.
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("in use at exit") != std::string::npos ||
        line.find("total heap usage") != std::string::npos ||
        line.find("ERROR SUMMARY") != std::string::npos ||
        line.find("no leaks are possible") != std::string::npos) {
      std::cout << "memcheck:" << line.substr(line.find(' ')) << "\n";
    }
  }
}
