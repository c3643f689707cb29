// The end-to-end harness, tried on small shell programs whose effect on a terminal is
// known: what the emulator shows, what reaches the program, how it ended.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "pty_session.h"
#include "temp_folder.h"
#include "terminal_child.h"

namespace {

session_options shell(const std::string& script) {
  session_options options;
  options.command = {"/bin/sh", "-c", script};
  return options;
}

TEST(terminal_screen, cells_cursor_and_dump) {
  terminal_screen screen(10, 3);
  screen.feed("\x1b[2;3Hab\xe2\x95\x94");
  EXPECT_EQ(screen.glyph(3, 2), U'a');
  EXPECT_EQ(screen.glyph(5, 2), U'\u2554');
  EXPECT_EQ(screen.glyph(1, 1), U' ');
  EXPECT_EQ(screen.text(3, 2, 3), "ab\xe2\x95\x94");
  EXPECT_EQ(screen.row_text(2), "  ab\xe2\x95\x94     ");
  EXPECT_EQ(screen.cursor(), (screen_position{6, 2}));
  EXPECT_EQ(screen.dump(), " 1|\n 2|  ab\xe2\x95\x94\n 3|\ncursor (6, 2)\n");
}

struct sgr_case {
  const char* sgr;
  int pc_colour;
};

// SGR 30-37 and 90-97 are in ANSI order; the harness gives PC colour numbers.
TEST(terminal_screen, colours_are_pc_numbers) {
  const std::array<sgr_case, 20> cases = {{
      {"30", 0},
      {"34", 1},
      {"32", 2},
      {"36", 3},
      {"31", 4},
      {"35", 5},
      {"33", 6},
      {"37", 7},
      {"90", 8},
      {"94", 9},
      {"92", 10},
      {"96", 11},
      {"91", 12},
      {"95", 13},
      {"93", 14},
      {"97", 15},
      {"39", default_colour},
      {"0", default_colour},
      {"38;5;196", other_colour},
      {"38;2;1;2;3", other_colour},
  }};
  for (const sgr_case& c : cases) {
    terminal_screen screen(4, 1);
    screen.feed(std::string("\x1b[") + c.sgr + "mX");
    EXPECT_EQ(screen.colour(1, 1), c.pc_colour) << "SGR " << c.sgr;
  }
}

TEST(terminal_screen, keeps_terminal_properties) {
  terminal_screen screen(10, 3);
  EXPECT_TRUE(screen.cursor_visible());
  screen.feed("\x1b[?25l\a\a1\r\n2\r\n3\r\n4\r\n");
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(screen.scrolled_rows(), 2);
  EXPECT_FALSE(screen.alternate_screen_used());
  screen.feed("\x1b[?1049h");
  EXPECT_TRUE(screen.alternate_screen_used());
}

TEST(pty_session, shows_output_and_exit_status) {
  pty_session session(shell("printf '\\033[9;36H\\033[97mA\\033[39mB'; exit 3"));
  ASSERT_TRUE(session.wait_for_exit()) << session.screen().dump();
  EXPECT_EQ(session.result().status, 3);
  EXPECT_TRUE(session.result().exited);
  EXPECT_EQ(session.screen().text(36, 9, 2), "AB");
  EXPECT_EQ(session.screen().colour(36, 9), 15);
  EXPECT_EQ(session.screen().colour(37, 9), default_colour);
  EXPECT_EQ(session.screen().cursor(), (screen_position{38, 9}));
  EXPECT_NE(session.transcript().find("\x1b[97m"), std::string::npos);
}

TEST(pty_session, keys_reach_the_program_through_the_line_discipline) {
  pty_session session(shell("read line; echo \"got:$line\""));
  session.send("hello\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.screen().text(1, 1, 5), "hello");
  EXPECT_EQ(session.screen().text(1, 2, 9), "got:hello");
  EXPECT_EQ(session.result().status, 0);
}

TEST(pty_session, interrupt_key_raises_sigint) {
  pty_session session(shell("echo ready; exec sleep 100"));
  ASSERT_TRUE(session.wait_for_text(1, 1, "ready"));
  session.send("\x03");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.result().signal, SIGINT) << describe(session.result());
}

TEST(pty_session, signals_reach_the_program) {
  pty_session session(shell("echo ready; exec sleep 100"));
  ASSERT_TRUE(session.wait_for_text(1, 1, "ready"));
  session.signal(SIGTERM);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.result().signal, SIGTERM);
}

TEST(pty_session, a_resize_is_seen_by_the_program) {
  session_options options =
      shell("stty size; trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.01; done");
  options.columns = 40;
  options.rows = 12;
  pty_session session(options);
  ASSERT_TRUE(session.wait_for_text(1, 2, "ready"));
  EXPECT_EQ(session.screen().text(1, 1, 5), "12 40");
  session.resize(100, 30);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.screen().text(1, 3, 6), "30 100");
  EXPECT_EQ(session.screen().columns(), 100);
}

TEST(pty_session, answers_the_programs_queries) {
  pty_session session(shell(
      "stty -echo -icanon min 1; printf '\\033[3;5H\\033[6n'; x=$(dd bs=1 count=6 2>/dev/null);"
      " printf '\\r\\n[%s]' \"${x#?}\""));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.screen().text(1, 4, 7), "[[3;5R]");
}

TEST(pty_session, runs_in_the_given_folder_with_files_for_standard_streams) {
  temp_folder folder;
  write_bytes(folder.path() / "in.txt", "some\r\nbytes\x1a");
  session_options options = shell("test -f in.txt && cat; echo done >/dev/tty");
  options.folder = folder.path();
  options.stdin_file = folder.path() / "in.txt";
  options.stdout_file = folder.path() / "out.txt";
  pty_session session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(read_bytes(folder.path() / "out.txt"), "some\r\nbytes\x1a");
  EXPECT_EQ(session.screen().text(1, 1, 4), "done");
}

TEST(pty_session, pipes_for_standard_streams) {
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  ASSERT_EQ(pipe(in.data()), 0);
  ASSERT_EQ(pipe(out.data()), 0);
  ASSERT_EQ(write(in[1], "piped", 5), 5);
  close(in[1]);
  session_options options = shell("tr a-z A-Z; test -t 0 || echo notty >/dev/tty");
  options.stdin_fd = in[0];
  options.stdout_fd = out[1];
  pty_session session(options);
  ASSERT_TRUE(session.wait_for_exit());
  std::array<char, 16> got{};
  const ssize_t n = read(out[0], got.data(), got.size());
  close(out[0]);
  EXPECT_EQ(std::string(got.data(), static_cast<size_t>(std::max<ssize_t>(n, 0))), "PIPED");
  EXPECT_EQ(session.screen().text(1, 1, 5), "notty");
}

TEST(pty_session, standard_error_to_a_file) {
  temp_folder folder;
  session_options options = shell("echo oops >&2; echo fine");
  options.stderr_file = folder.path() / "err.txt";
  pty_session session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(read_bytes(folder.path() / "err.txt"), "oops\n");
  EXPECT_EQ(session.screen().text(1, 1, 5), "fine ");
}

TEST(pty_session, terminal_modes_after_the_program) {
  pty_session kept(shell("stty -echo; stty echo"));
  ASSERT_TRUE(kept.wait_for_exit());
  EXPECT_TRUE(same_modes(kept.modes_before(), kept.modes_now()))
      << mode_differences(kept.modes_before(), kept.modes_now());

  pty_session changed(shell("stty raw -echo"));
  ASSERT_TRUE(changed.wait_for_exit());
  EXPECT_FALSE(same_modes(changed.modes_before(), changed.modes_now()));
  EXPECT_NE(mode_differences(changed.modes_before(), changed.modes_now()).find("c_lflag"),
            std::string::npos);
}

// The deadline is what this test is about: a condition that never holds gives up.
TEST(pty_session, a_wait_gives_up_at_its_deadline) {
  pty_session session(shell("echo ready; exec sleep 100"));
  ASSERT_TRUE(session.wait_for_text(1, 1, "ready"));
  EXPECT_FALSE(session.wait_for_text(1, 1, "never", std::chrono::milliseconds(100)));
  EXPECT_FALSE(session.wait_for_exit(std::chrono::milliseconds(100)));
  EXPECT_TRUE(session.running());
}

TEST(pty_session, a_wait_ends_when_the_program_ends_without_the_condition) {
  pty_session session(shell("echo bye"));
  EXPECT_FALSE(session.wait_for_text(1, 1, "never"));
  EXPECT_FALSE(session.running());
  EXPECT_EQ(session.screen().text(1, 1, 3), "bye");
}

TEST(pty_session, a_program_that_cannot_start_ends_with_127) {
  temp_folder folder;
  session_options options;
  options.command = {(folder.path() / "no-such-program").string()};
  options.stderr_file = folder.path() / "err.txt";
  pty_session session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.result().status, 127);
  EXPECT_NE(read_bytes(folder.path() / "err.txt").find("no-such-program"), std::string::npos);
}

// ---- The driver under both: a child on a terminal, from the terminal's other end ------

// In the child: sleeps until it is killed.
[[noreturn]] void sleep_on() {
  execl("/bin/sleep", "sleep", "100", static_cast<char*>(nullptr));
  _exit(127);
}

// Whether `pid` is a child of this process that nobody has reaped (running or not).
bool unreaped(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

TEST(terminal_child, goes_with_its_last_owner_killed_and_reaped) {
  terminal_child first(80, 25, sleep_on);
  const pid_t pid = first.pid();
  ASSERT_GT(pid, 0);
  {
    terminal_child owner = std::move(first);
    EXPECT_EQ(first.pid(), -1);
    first = terminal_child();  // the moved-from driver has no child to end
    EXPECT_TRUE(owner.running());
    EXPECT_EQ(owner.pid(), pid);
  }
  EXPECT_FALSE(unreaped(pid));
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

// More than a terminal holds at once: the wait reads meanwhile, so the child never blocks,
// and every byte arrives before the terminal reads as closed.
TEST(terminal_child, reads_all_the_child_writes_then_the_terminal_closes) {
  constexpr size_t length = 200000;
  terminal_child child(80, 25, [] {
    static std::array<char, length> bytes;
    bytes.fill('x');
    size_t written = 0;
    while (written < length) {
      const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, length - written);
      if (n <= 0) {
        _exit(126);
      }
      written += static_cast<size_t>(n);
    }
    _exit(3);
  });
  child.close_slave();
  std::string output;
  const auto take = [&output](std::string_view bytes) { output += bytes; };
  ASSERT_TRUE(child.wait_for_exit(
      default_deadline, [&](std::chrono::milliseconds most) { child.read_within(most, take); }));
  EXPECT_TRUE(child.result().exited);
  EXPECT_EQ(child.result().status, 3);
  terminal_read last = terminal_read::output;
  for (int i = 0; i < 500 && last != terminal_read::closed; ++i) {
    last = child.read_within(terminal_wait_slice, take);
  }
  EXPECT_EQ(last, terminal_read::closed);
  EXPECT_EQ(output, std::string(length, 'x'));
}

TEST(terminal_child, a_wait_past_its_deadline_leaves_the_child_to_end) {
  terminal_child child(80, 25, sleep_on);
  EXPECT_FALSE(child.wait_for_exit(std::chrono::milliseconds(100), [](auto) {}));
  EXPECT_TRUE(child.running());
  EXPECT_EQ(describe(child.result()), "still running");
  child.end();
  EXPECT_FALSE(child.running());
  EXPECT_EQ(child.result().signal, SIGKILL);
  EXPECT_FALSE(unreaped(child.pid()));
}

}  // namespace
