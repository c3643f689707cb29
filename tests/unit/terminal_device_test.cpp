// The terminal device on a real pseudo-terminal: raw mode and its undoing, keys as the
// line discipline delivers them, signals that wake a wait, a resize, a hang-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "child_process.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/runtime/runtime.h"
#include "platform/terminal/posix/tty_device.h"
#include "platform/terminal/terminal_device.h"
#include "pseudo_terminal.h"
#include "terminal_model_dump.h"
#include "terminal_pty.h"
#include "terminal_screen.h"

namespace {

// The keys these tests type are UTF-8, and the device reads keys in the locale's character
// set: the child takes C.UTF-8 (which the C library brings), whatever the machine's is.
void start_console() {
  setenv("LC_ALL", "C.UTF-8", 1);
  console_reset();
  runtime_startup();
  terminal_device_startup();
}

// Reports every key the terminal decodes; a wait woken by a signal reports -1, and
// "break" when it was Ctrl-C. Ends at the key 'q'.
void report_keys(int report_fd) {
  start_console();
  pty_report(report_fd, "ready");
  for (;;) {
    const int key = tty_wait_key();
    if (key == key_none && take_pending_break()) {
      pty_report(report_fd, "break");
      continue;
    }
    pty_report(report_fd, std::to_string(key));
    if (key == 'q') {
      end_program(0);
    }
  }
}

// What a paint sends with its cursor moves (CSI sequences, CR, LF, BS) and its control
// strings (OSC, to BEL or ST) taken out: the glyphs and the bells in the order they went out.
std::string without_moves(const std::string& bytes) {
  std::string kept;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      const size_t end = bytes.find_first_of("\a\x1b", i + 2);
      i = end == std::string::npos ? bytes.size() : end + (bytes[end] == '\x1b' ? 1 : 0);
    } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) {
        ++i;
      }
    } else if (bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\b') {
      kept += bytes[i];
    }
  }
  return kept;
}

void pause_ms(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Some text at known places, through the console, the same in the child and the test.
void draw_sample() {
  console_reset();
  write_text("top left");
  move_cursor(35, 12);
  set_text_colour(14);
  write_text("across the fortieth column");
  move_cursor(1, 20);
  write_text("below a small terminal");
  move_cursor(10, 5);
  tty_flush();  // on the terminal before the test is told it is ready
}

[[noreturn]] void draw_sample_and_wait(int report_fd) {
  start_console();
  draw_sample();
  pty_report(report_fd, "ready");
  for (;;) {
    tty_wait_key();
  }
}

class terminal_device : public testing::Test {
 protected:
  void start(const std::function<void(int)>& body, int columns = 80, int rows = 25) {
    child_ = start_on_pty(body, columns, rows);
    ASSERT_GT(child_.terminal.pid(), 0);
    before_ = child_.terminal.modes_before();  // read before the fork: the child may be raw already
  }
  void TearDown() override { pty_close(child_); }

  termios modes() const { return child_.terminal.modes_now(); }

  pty_child child_;
  termios before_{};
};

// ---- Modes --------------------------------------------------------------------------

TEST_F(terminal_device, raw_mode_keeps_only_the_interrupt_key_and_ends_undone) {
  start(report_keys);
  ASSERT_EQ(pty_next_report(child_), "ready");
  const termios raw = modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN), 0U);
  EXPECT_NE(raw.c_lflag & ISIG, 0U);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0U);
  EXPECT_NE(raw.c_oflag & OPOST, 0U);
  EXPECT_EQ(raw.c_oflag & (ONLCR | OCRNL | ONOCR | ONLRET), 0U);  // a painted LF moves down only
  EXPECT_EQ(raw.c_cc[VINTR], before_.c_cc[VINTR]);
  EXPECT_EQ(raw.c_cc[VQUIT], static_cast<cc_t>(_POSIX_VDISABLE));
  EXPECT_EQ(raw.c_cc[VSUSP], static_cast<cc_t>(_POSIX_VDISABLE));
  pty_send(child_, "q");
  EXPECT_EQ(pty_next_report(child_), "113");
  EXPECT_EQ(pty_wait_exit(child_), 0);
  const termios after = modes();
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_EQ(after.c_cc[VQUIT], before_.c_cc[VQUIT]);
  EXPECT_EQ(after.c_cc[VSUSP], before_.c_cc[VSUSP]);
}

// ---- Keys ---------------------------------------------------------------------------

TEST_F(terminal_device, keys_arrive_decoded_also_when_split_over_reads) {
  start(report_keys);
  ASSERT_EQ(pty_next_report(child_), "ready");
  const auto expect_key = [&](int key) { EXPECT_EQ(pty_next_report(child_), std::to_string(key)); };
  pty_send(child_, "\x1b[A");
  expect_key(extended_key(scan_up));
  pty_send(child_, "\xc3");
  pause_ms(20);
  pty_send(child_, "\xa9");
  expect_key(130);
  pty_send(child_, "\x1b[1");  // past the introducer no wait cuts a sequence, however slow
  pause_ms(80);
  pty_send(child_, ";5");
  pause_ms(80);
  pty_send(child_, "B");
  expect_key(extended_key(scan_down));
  pty_send(child_, "\x1b");
  expect_key(key_escape);
  pty_send(child_, "\x1b[200~x");
  expect_key('x');
  // What the line discipline would take, it passes on: CR stays CR, ^\ ^Z ^S are keys.
  pty_send(child_, "\r\x1c\x1a\x13");
  expect_key(key_enter);
  expect_key(0x1c);
  expect_key(0x1a);
  expect_key(0x13);
  pty_send(child_, "q");
  expect_key('q');
  EXPECT_EQ(pty_wait_exit(child_), 0);
}

TEST_F(terminal_device, typed_ahead_keys_are_discarded) {
  start([](int report_fd) {
    start_console();
    pty_report(report_fd, "ready");
    pause_ms(300);
    tty_discard_input();
    pty_report(report_fd, "discarded");
    pty_report(report_fd, std::to_string(tty_wait_key()));
  });
  ASSERT_EQ(pty_next_report(child_), "ready");
  pty_send(child_, "abc\x1b[");
  ASSERT_EQ(pty_next_report(child_), "discarded");
  pty_send(child_, "z");
  EXPECT_EQ(pty_next_report(child_), "122");
  EXPECT_EQ(pty_wait_exit(child_), 0);
}

// ---- Signals ------------------------------------------------------------------------

// Ctrl-C makes the terminal throw away the input that was pending, which a blocking
// read announced by poll would wait for in vain: the wait wakes and reads on.
TEST_F(terminal_device, ctrl_c_wakes_the_wait_and_keys_still_come) {
  start(report_keys);
  ASSERT_EQ(pty_next_report(child_), "ready");
  pty_send(child_, "abc\x03");
  std::string line;
  do {
    line = pty_next_report(child_);
  } while (line == "97" || line == "98" || line == "99");
  EXPECT_EQ(line, "break");
  pty_send(child_, "z");
  EXPECT_EQ(pty_next_report(child_), "122");
  pty_send(child_, "q");
  EXPECT_EQ(pty_next_report(child_), "113");
  EXPECT_EQ(pty_wait_exit(child_), 0);
}

TEST_F(terminal_device, ctrl_c_in_a_key_read_ends_with_caret_c_and_status_255) {
  start([](int report_fd) {
    start_console();
    write_text("Hi");
    tty_flush();  // out before the break, which throws away what the terminal has not read
    pty_report(report_fd, "ready");
    read_key();
  });
  ASSERT_EQ(pty_next_report(child_), "ready");
  pty_send(child_, "\x03");
  EXPECT_EQ(pty_wait_exit(child_), exit_break);
  terminal_screen screen(80, 25);
  screen.feed(child_.output);
  EXPECT_EQ(screen.text_dump().substr(0, 5), "Hi^C ");
  EXPECT_EQ(screen.cursor().column, 1);
  EXPECT_EQ(screen.cursor().row, 2) << testing::PrintToString(child_.output);
  EXPECT_EQ(modes().c_lflag, before_.c_lflag);
}

// Every code 7 is one BEL, in order with the cells written around it, also when there
// are more of them than the paint buffer holds: a full buffer is sent and the paint goes on.
TEST_F(terminal_device, every_bell_rings_in_order_with_the_output) {
  std::string alternating;
  for (int i = 0; i < 500; ++i) {
    alternating += "x\a";
  }
  const std::string many(40000, '\a');
  start([&](int report_fd) {
    start_console();
    write_text("a\ab");
    write_text(alternating);
    write_text(many);
    write_text("c");
    pty_report(report_fd, "ready");
    end_program(0);
  });
  ASSERT_EQ(pty_next_report(child_), "ready");
  EXPECT_EQ(pty_wait_exit(child_), 0);
  const std::string shown = without_moves(child_.output);
  EXPECT_NE(shown.find("a\ab" + alternating + many + "c"), std::string::npos);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\a'), 1 + 500 + 40000);
}

// The first screen goes out in one write with what the program draws right after its
// first operation: the clear is not sent alone, which would show a blank screen first.
TEST_F(terminal_device, the_first_screen_is_not_sent_cleared_alone) {
  std::array<int, 2> go{};
  ASSERT_EQ(pipe(go.data()), 0);
  start([&go](int report_fd) {
    start_console();
    clear_screen();
    pty_report(report_fd, "cleared");
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) {
      end_program(1);
    }
    move_cursor(5, 5);
    write_text("drawn");
    tty_wait_key();
    end_program(0);
  });
  ASSERT_EQ(pty_next_report(child_), "cleared");
  pty_read_for(child_, 50);
  EXPECT_EQ(child_.output.find("\x1b[2J"), std::string::npos)
      << testing::PrintToString(child_.output);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(go[0]);
  close(go[1]);
  for (int i = 0; i < 100 && child_.output.find("drawn") == std::string::npos; ++i) {
    pty_read_for(child_, 20);
  }
  const size_t erase = child_.output.find("\x1b[2J");
  ASSERT_NE(erase, std::string::npos);
  EXPECT_NE(child_.output.find("drawn", erase), std::string::npos);
  pty_send(child_, "q");
  EXPECT_EQ(pty_wait_exit(child_), 0);
}

TEST_F(terminal_device, sigterm_puts_the_terminal_back_from_the_handler) {
  start(draw_sample_and_wait);
  ASSERT_EQ(pty_next_report(child_), "ready");
  child_.terminal.signal(SIGTERM);
  EXPECT_EQ(pty_wait_exit(child_), 128 + SIGTERM);
  EXPECT_EQ(modes().c_lflag, before_.c_lflag);
  terminal_screen screen(80, 25);
  screen.feed(child_.output);
  // Handed back below the last row that shows anything (row 20), at column 1.
  EXPECT_EQ(screen.cursor().column, 1);
  EXPECT_EQ(screen.cursor().row, 21);
  EXPECT_TRUE(child_.output.ends_with("\x1b[?7h")) << testing::PrintToString(child_.output);
}

TEST_F(terminal_device, a_resize_repaints_what_fits) {
  start([](int report_fd) {
    start_console();
    draw_sample();
    pty_report(report_fd, "ready");
    for (;;) {
      pty_report(report_fd, std::to_string(tty_wait_key()));
    }
  });
  ASSERT_EQ(pty_next_report(child_), "ready");
  pty_read_for(child_, 100);
  terminal_screen screen(40, 12);
  resize_pseudo_terminal(child_.terminal.master(), 40, 12);
  EXPECT_EQ(pty_next_report(child_), std::to_string(key_none));
  pty_read_for(child_, 100);
  screen.feed(child_.output);  // the repaint erases whatever came before it
  draw_sample();
  std::string wanted = model_text_dump(console, 40, 12);
  EXPECT_EQ(screen.text_dump(), wanted);
  EXPECT_EQ(screen.cursor().column, 10);
  EXPECT_EQ(screen.cursor().row, 5);
}

// The terminal closed under the program: it ends as on a hang-up, without spinning.
TEST_F(terminal_device, a_hang_up_ends_the_program) {
  start([](int report_fd) {
    start_console();
    signal(SIGHUP, SIG_IGN);  // so that the terminal's own reading sees the hang-up
    write_text("x");
    pty_report(report_fd, "ready");
    for (;;) {
      tty_wait_key();
    }
  });
  ASSERT_EQ(pty_next_report(child_), "ready");
  child_.terminal.close_master();
  child_.terminal.close_slave();
  EXPECT_EQ(pty_wait_exit(child_), exit_terminal_lost);
}

// ---- Restore and identity -----------------------------------------------------------

TEST_F(terminal_device, restoring_twice_hands_back_once) {
  start([](int report_fd) {
    start_console();
    write_text("x");
    tty_restore(ending_cursor::below_contents);
    tty_restore(ending_cursor::at_cursor);
    tty_emergency_restore(ending_cursor::below_contents);
    pty_report(report_fd, "restored");
  });
  ASSERT_EQ(pty_next_report(child_), "restored");
  EXPECT_EQ(pty_wait_exit(child_), 0);
  const std::string hand_back = "\x1b[?25h";
  const size_t first = child_.output.find(hand_back);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(child_.output.find(hand_back, first + 1), std::string::npos);
}

TEST_F(terminal_device, only_the_console_terminal_is_the_console) {
  start([](int report_fd) {
    start_console();
    int ends[2];
    const int piped = pipe(ends) == 0 ? ends[0] : -1;
    const int null_device = open("/dev/null", O_RDWR);
    const int other_pty = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(other_pty);
    unlockpt(other_pty);
    const int other_slave = open(ptsname(other_pty), O_RDWR | O_NOCTTY);
    const int again = open("/dev/tty", O_RDWR);
    std::string answers;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, again, piped, null_device, other_slave}) {
      answers += tty_is_console_fd(fd) ? '1' : '0';
    }
    pty_report(report_fd, answers);
  });
  EXPECT_EQ(pty_next_report(child_), "111000");
  EXPECT_EQ(pty_wait_exit(child_), 0);
}

// Starts the console in a child of a new session, which has no controlling terminal; what
// it says on standard error is the result's output.
child_result start_without_terminal() {
  return run_capturing(STDERR_FILENO, [] {
    setsid();
    runtime_startup();
    terminal_device_startup();
  });
}

// Without a terminal: one line on standard error and status 1.
TEST(terminal_startup, without_a_terminal_says_so_and_ends) {
  const child_result result = start_without_terminal();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output.rfind("basify: ", 0), 0U) << result.output;
  EXPECT_NE(result.output.find("terminal"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
}

}  // namespace
