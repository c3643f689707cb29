// basify in hostile environments, end to end in a pseudo-terminal: patterns that made a
// backtracking matcher run for ever, resource limits set in the child, a stop and a
// continue from outside, standard streams closed at start, too few descriptors for the
// wake-up pipe, signals blocked in the inherited mask, a terminal reader that stops
// reading, and the house in a name. Each case ends with its status, the terminal's modes
// put back (echo, canonical input, ICRNL, every other flag as it was before), autowrap on
// as the screen shows it, and the files it leaves.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>

#include "basify_session.h"
#include "forked_child.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

const std::string hello = "Hello\r\n";
const std::string name_of_200_a(200, 'a');
const std::string house = "\u2302";

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// ---- What the child does before basify starts ----------------------------------------

void limit(int resource, rlim_t soft) {
  rlimit now{};
  getrlimit(resource, &now);
  now.rlim_cur = soft;
  if (setrlimit(resource, &now) != 0) {
    child_fail("setrlimit");
  }
}

// Only the standard streams stay open (a test runner may pass on descriptors of its own),
// then at most `count` descriptors: the terminal still opens, the wake-up pipe does not.
void few_descriptors(rlim_t count) {
  for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
    close(fd);
  }
  limit(RLIMIT_NOFILE, count);
}

void block_signals(std::initializer_list<int> numbers) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int number : numbers) {
    sigaddset(&blocked, number);
  }
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// ---- The cases ------------------------------------------------------------------------

class hostile : public basify_test {
 public:
  // Repaints the whole screen at each resize, reading none of it, until the terminal's
  // queue takes no more. What the reading end shows stops growing first (its own buffer
  // is full); the queue behind it takes some more paints, which the extra resizes more
  // than fill.
  bool fill_the_terminal_queue() {
    int unchanged = 0;
    int before = session().unread_output();
    for (int i = 0; i < 400 && unchanged < 4; ++i) {
      resize_pseudo_terminal_only(i % 2 == 0 ? 81 : 80);
      int now = before;
      for (int look = 0; look < 20 && now == before; ++look) {
        usleep(10000);
        now = session().unread_output();
      }
      unchanged = now == before ? unchanged + 1 : 0;
      before = now;
    }
    for (int i = 0; i < 40; ++i) {
      resize_pseudo_terminal_only(i % 2 == 0 ? 81 : 80);
      usleep(20000);
    }
    return unchanged >= 4 && before > 1024;
  }

 private:
  void resize_pseudo_terminal_only(int columns) { session().resize(columns, 25); }
};

struct hostile_case {
  const char* name;
  std::function<void(hostile&)> prepare;  // files in work()
  std::function<void()> in_child;         // the environment basify starts in
  std::function<void(hostile&)> drive;    // what the person (or the machine) does
  int status;
  std::map<std::string, uintmax_t> files;  // every file left in work(), with its size
  bool report = false;                     // a run-time error report shows
  // NAME=value for basify's environment. With four descriptors, AddressSanitizer's
  // leak check finds none left for itself at the exit: it is left out there.
  std::vector<std::string> environment = {};
};

void PrintTo(const hostile_case& c, std::ostream* out) {
  *out << c.name;
}

void no_files(hostile& /*t*/) {}
void nothing_in_child() {}

void put_hello(hostile& t) {
  t.put_file("notes.txt", hello);
}

// Both names, then any key but "y" at the question: status 0.
std::function<void(hostile&)> convert(const std::string& source, const std::string& listing) {
  return [source, listing](hostile& t) {
    ASSERT_TRUE(t.answer_names(source, listing));
    ASSERT_TRUE(t.at_question());
    t.session().send("n");
  };
}

std::function<void(hostile&)> names_only(const std::string& source, const std::string& listing) {
  return [source, listing](hostile& t) { ASSERT_TRUE(t.answer_names(source, listing)); };
}

void break_at_the_first_prompt(hostile& t) {
  ASSERT_TRUE(t.at_source_prompt());
  t.session().send(key_interrupt);
}

void terminate_at_the_first_prompt(hostile& t) {
  ASSERT_TRUE(t.at_source_prompt());
  t.session().signal(SIGTERM);
}

// What a shell with job control does, in the child: basify runs as the foreground job, a
// process group of its own whose parent is in the session (a session leader's own group
// is orphaned, and the system never stops it). When basify stops, the shell takes the
// terminal, says "Stopped", reads a line in whatever modes the terminal was left in, and
// then gives the terminal back and continues basify, as fg does. The shell ends with
// basify's status; the job goes on to execute basify.
void be_a_job_control_shell() {
  signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground group from the background
  const pid_t job = fork();
  if (job < 0) {
    child_fail("fork");
  }
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    return;
  }
  setpgid(job, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      child_fail("waitpid");
    }
    if (WIFEXITED(status)) {
      _exit(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
      _exit(128 + WTERMSIG(status));
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    const char stopped[] = "\r\n[1]+  Stopped    basify\r\n";
    if (write(STDOUT_FILENO, stopped, sizeof stopped - 1) < 0) {
      child_fail("write");
    }
    char line = 0;
    while (read(STDIN_FILENO, &line, 1) == 1 && line != '\n') {
    }
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

bool shows_anywhere(const terminal_screen& s, const std::string& text) {
  for (int row = 1; row <= s.rows(); ++row) {
    if (s.row_text(row).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Stopped from outside while a name is half typed: the terminal is the shell's while
// basify is stopped; continued, basify has the terminal back in raw mode (keys arrive one
// by one, unechoed) and paints the whole screen again over what the shell wrote.
void stop_and_continue(hostile& t) {
  ASSERT_TRUE(t.at_source_prompt());
  t.session().send("not");
  ASSERT_TRUE(t.session().wait_for_cursor(39, 9)) << t.dump();
  t.session().signal_foreground(SIGTSTP);
  ASSERT_TRUE(t.session().wait_until([](const terminal_screen& s) {
    return shows_anywhere(s, "Stopped");
  })) << t.dump();
  const std::string changed = mode_differences(t.session().modes_before(), t.session().modes_now());
  EXPECT_EQ(changed, "") << "the terminal was not handed back at the stop";
  EXPECT_TRUE(t.terminal_put_back());
  t.session().screen().feed("\x1b[2J\x1b[H$ fg\r\n");
  t.session().send("\r");  // a line only in the modes handed back: then fg
  ASSERT_TRUE(t.session().wait_until([](const terminal_screen& s) {
    return s.glyph(1, 1) == frame_top_left && s.glyph(80, 24) == frame_bottom_right &&
           s.text(7, 9, 32) == std::string(source_prompt) + "not";
  })) << t.dump();
  const termios raw = t.session().modes_now();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0U) << "not in raw mode after the continue";
  EXPECT_EQ(raw.c_iflag & ICRNL, 0U);
  t.session().send("es.txt\r");
  ASSERT_TRUE(t.answer_listing("out.bas"));
  ASSERT_TRUE(t.at_question());
  t.session().send("n");
}

// The terminal's reader stops: basify's paints fill the terminal's queue and its write
// waits. The break ends the wait and the program; the queued paints are dropped so that
// the ending's bytes reach the terminal once it reads again.
void break_while_the_terminal_reads_nothing(hostile& t) {
  ASSERT_TRUE(t.at_source_prompt());
  ASSERT_TRUE(t.fill_the_terminal_queue()) << "the terminal's queue never filled";
  t.session().signal(SIGINT);
  // Still reading nothing: the ending must not wait for the reader.
  for (int i = 0; i < 1000 && t.session().running(); ++i) {
    usleep(10000);
  }
  ASSERT_FALSE(t.session().running()) << "the break waited for the terminal to read";
}

const hostile_case hostile_cases[] = {
    {"pattern_of_21_stars_against_200_a_not_found",
     [](hostile& t) { t.put_file(name_of_200_a, hello); },
     nothing_in_child,
     [](hostile& t) {
       ASSERT_TRUE(t.answer_names(repeated("*a", 20) + "*b", "out.bas"));
       ASSERT_TRUE(t.at_not_found());
       t.session().send("q");
     },
     1,
     {{name_of_200_a, hello.size()}}},
    // found, then opened by the name typed, as any source found by wild cards: error 2
    {"pattern_of_21_stars_against_200_a_found",
     [](hostile& t) { t.put_file(name_of_200_a, hello); },
     nothing_in_child,
     names_only(repeated("*a", 20) + "*", "out.bas"),
     2,
     {{name_of_200_a, hello.size()}},
     true},
    {"file_size_limit_of_1_kib",
     [](hostile& t) { t.put_file("notes.txt", repeated("A line of some length.\r\n", 100)); },
     [] { limit(RLIMIT_FSIZE, 1024); },
     names_only("notes.txt", "out.bas"),
     101,
     {{"notes.txt", 2400}, {"out.bas", 1024}},
     true},
    {"cpu_time_limit_while_reading_a_huge_sparse_file",
     [](hostile& t) {
       t.put_file("huge.txt", "");
       fs::resize_file(t.work() / "huge.txt", 64ULL << 30);
     },
     [] { limit(RLIMIT_CPU, 1); },
     names_only("huge.txt", "/dev/null"),
     128 + SIGXCPU,
     {{"huge.txt", 64ULL << 30}}},
    {"stop_and_continue_from_outside",
     put_hello,
     be_a_job_control_shell,
     stop_and_continue,
     0,
     {{"notes.txt", hello.size()}, {"out.bas", hello_listing.size()}}},
    {"standard_input_closed",
     no_files,
     [] { close(STDIN_FILENO); },
     names_only("", "out.bas"),
     6,
     {},
     true},
    {"standard_input_and_output_closed",
     no_files,
     [] {
       close(STDIN_FILENO);
       close(STDOUT_FILENO);
     },
     names_only("", ""),
     6,
     {}},
    {"standard_output_closed",
     put_hello,
     [] { close(STDOUT_FILENO); },
     names_only("notes.txt", ""),
     6,
     {{"notes.txt", hello.size()}}},
    {"standard_error_closed",
     put_hello,
     [] { close(STDERR_FILENO); },
     convert("notes.txt", "out.bas"),
     0,
     {{"notes.txt", hello.size()}, {"out.bas", hello_listing.size()}}},
    {"four_descriptors_and_the_break",
     no_files,
     [] { few_descriptors(4); },
     break_at_the_first_prompt,
     255,
     {},
     false,
     {"ASAN_OPTIONS=detect_leaks=0"}},
    {"interrupt_blocked_at_start",
     no_files,
     [] {
       block_signals({SIGINT, SIGTERM});
     },
     break_at_the_first_prompt,
     255,
     {}},
    {"terminate_blocked_at_start",
     no_files,
     [] {
       block_signals({SIGINT, SIGTERM});
     },
     terminate_at_the_first_prompt,
     128 + SIGTERM,
     {}},
    {"break_while_the_terminal_reads_nothing",
     no_files,
     nothing_in_child,
     break_while_the_terminal_reads_nothing,
     255,
     {}},
    {"house_in_a_name",
     [](hostile& t) { t.put_file("a" + house + "b.txt", hello); },
     nothing_in_child,
     convert("a" + house + "b.txt", "out.bas"),
     0,
     {{"a" + house + "b.txt", hello.size()}, {"out.bas", hello_listing.size()}}},
};

class hostile_environment : public hostile, public testing::WithParamInterface<hostile_case> {};

std::map<std::string, uintmax_t> files_in(const fs::path& folder) {
  std::map<std::string, uintmax_t> out;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    out[entry.path().filename().string()] = entry.file_size();
  }
  return out;
}

TEST_P(hostile_environment, ends_with_its_status_and_the_terminal_put_back) {
  const hostile_case& c = GetParam();
  c.prepare(*this);
  session_options options;
  options.in_child = c.in_child;
  options.environment = c.environment;
  start(options);
  c.drive(*this);
  if (HasFatalFailure()) {
    return;
  }
  ASSERT_TRUE(ended_with(c.status));
  const termios modes = session().modes_now();
  EXPECT_NE(modes.c_lflag & ECHO, 0U);
  EXPECT_NE(modes.c_lflag & ICANON, 0U);
  EXPECT_NE(modes.c_iflag & ICRNL, 0U);
  if (c.report) {
    const int row = report_row(screen());
    ASSERT_NE(row, 0) << dump();
    EXPECT_TRUE(is_error_report(screen().row_text(row), c.status));
  }
  EXPECT_EQ(files_in(work()), c.files);
}

INSTANTIATE_TEST_SUITE_P(hostile, hostile_environment, testing::ValuesIn(hostile_cases),
                         [](const testing::TestParamInfo<hostile_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
