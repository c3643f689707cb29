// Waits on files that do not come: a source on a pipe whose writer is silent, a listing
// to a pipe that nobody reads or to a FIFO that nobody opens. The screen is up to date
// while basify waits, and the break key ends any such wait at once.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "basify_session.h"
#include "plain_listing.h"

namespace {

namespace fs = std::filesystem;
using file_waits = basify_test;

// Where the cursor waits once both names are typed: column 1 of the row below the
// listing prompt.
constexpr screen_position after_the_names{1, 11};

// A pipe whose ends basify does not inherit by accident: only what the session hands over
// reaches it.
std::array<int, 2> private_pipe() {
  std::array<int, 2> ends{-1, -1};
  if (pipe(ends.data()) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
  }
  for (const int end : ends) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  return ends;
}

// A pipe that holds as much as it can: a writer on it waits until someone reads.
std::array<int, 2> full_pipe() {
  std::array<int, 2> ends = private_pipe();
#ifdef F_SETPIPE_SZ  // Linux's: a small pipe fills at once; elsewhere it takes longer
  fcntl(ends[1], F_SETPIPE_SZ, 4096);
#endif
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'x');
  for (;;) {
    const ssize_t n = write(ends[1], block.data(), block.size());
    if (n <= 0 && !(n < 0 && errno == EINTR)) {
      return ends;
    }
  }
}

// Waits until a pipe holds at least `bytes`, as it does once its writer is stuck on it.
bool pipe_filled(int fd, int bytes) {
  const auto deadline = std::chrono::steady_clock::now() + default_deadline;
  int held = 0;
  while (ioctl(fd, FIONREAD, &held) == 0 && held < bytes) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return held >= bytes;
}

void make_blocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// Standard input from a pipe whose writer has not written yet: the cursor stands at
// column 1 of the next row for the whole wait, and the source, once it comes, is converted.
TEST_F(file_waits, the_screen_is_up_to_date_while_the_source_has_not_come) {
  std::array<int, 2> in = private_pipe();
  session_options options;
  options.stdin_fd = in[0];
  start(options);
  ASSERT_TRUE(answer_names("", "out.bas"));
  ASSERT_TRUE(session().wait_for_cursor(after_the_names.column, after_the_names.row)) << dump();
  EXPECT_TRUE(shows(38, 10, "out.bas "));
  ASSERT_EQ(write(in[1], "Hello\r\n", 7), 7);
  close(in[1]);
  ASSERT_TRUE(at_question());
  EXPECT_EQ(file("out.bas"), hello_listing);
  session().send("n");
  EXPECT_TRUE(ended_with(0));
}

// A wait on a file and what it is waiting for: the session's streams, the two names.
struct wait_case {
  const char* label;
  // Prepares the folder and the streams; returns the descriptors the test keeps open
  // until basify has ended (the silent writer, the reader that never reads).
  std::function<std::array<int, 2>(basify_test&, session_options&)> prepare;
  const char* source;
  const char* listing;
};

void PrintTo(const wait_case& c, std::ostream* out) {
  *out << c.label;
}

const wait_case wait_cases[] = {
    {"source_from_a_silent_pipe",
     [](basify_test&, session_options& options) {
       std::array<int, 2> in = private_pipe();
       options.stdin_fd = in[0];
       return std::array<int, 2>{in[1], -1};
     },
     "", "out.bas"},
    // A descriptor made non-blocking by whoever shares it: its reads say "not yet".
    {"source_from_a_silent_non_blocking_pipe",
     [](basify_test&, session_options& options) {
       std::array<int, 2> in = private_pipe();
       make_blocking(in[0], false);
       options.stdin_fd = in[0];
       return std::array<int, 2>{in[1], -1};
     },
     "", "out.bas"},
    {"listing_to_a_full_pipe",
     [](basify_test& t, session_options& options) {
       t.put_file("notes.txt", "Hello\r\n");
       std::array<int, 2> out = full_pipe();
       make_blocking(out[1], true);
       options.stdout_fd = out[1];
       return std::array<int, 2>{out[0], -1};
     },
     "notes.txt", ""},
    {"listing_to_a_full_non_blocking_pipe",
     [](basify_test& t, session_options& options) {
       t.put_file("notes.txt", "Hello\r\n");
       std::array<int, 2> out = full_pipe();
       options.stdout_fd = out[1];
       return std::array<int, 2>{out[0], -1};
     },
     "notes.txt", ""},
    // Creating a listing on a FIFO waits until a reader opens it.
    {"listing_to_a_fifo_nobody_opens",
     [](basify_test& t, session_options&) {
       t.put_file("notes.txt", "Hello\r\n");
       if (mkfifo((t.work() / "fifo").c_str(), 0600) != 0) {
         ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
       }
       return std::array<int, 2>{-1, -1};
     },
     "notes.txt", "fifo"},
};

class break_during_a_wait : public basify_test, public testing::WithParamInterface<wait_case> {};

// The break ends the wait at once as it ends a key wait: "^C" at the cursor, a line end,
// status 255, no report, the terminal put back.
TEST_P(break_during_a_wait, ends_with_caret_C_and_status_255) {
  const wait_case& c = GetParam();
  session_options options;
  const std::array<int, 2> kept = c.prepare(*this, options);
  start(options);
  ASSERT_TRUE(answer_names(c.source, c.listing));
  ASSERT_TRUE(session().wait_for_cursor(after_the_names.column, after_the_names.row)) << dump();
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
  EXPECT_TRUE(shows(1, 11, "^C"));
  EXPECT_TRUE(cursor_at({1, 12}));
  EXPECT_EQ(screen().row_text(12).find("Runtime error"), std::string::npos) << dump();
  EXPECT_TRUE(shows(7, 10, listing_prompt));
  EXPECT_FALSE(has_file("out.bas"));  // a source that never came made no listing
  for (const int fd : kept) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(waits, break_during_a_wait, testing::ValuesIn(wait_cases),
                         [](const testing::TestParamInfo<wait_case>& info) {
                           return std::string(info.param.label);
                         });

// A listing cut off by the break stays as far as it got: what reached the pipe before the
// break is there, and nothing completes it.
// The pipe is shrunk to 4096 bytes with Linux's F_SETPIPE_SZ.
TEST_F(file_waits, a_listing_cut_off_by_the_break_stays_as_far_as_it_got) {
#ifndef F_SETPIPE_SZ
  GTEST_SKIP() << "a pipe of 4096 bytes is made with Linux's F_SETPIPE_SZ, not here";
#else
  std::string source;
  std::string listing = plain_header;
  for (int i = 1; i <= 300; ++i) {
    const std::string line(90, static_cast<char>('a' + i % 26));
    source += line + "\r\n";
    if (i % 22 == 0) {
      listing += plain_pause;
    }
    listing += plain_statement(line);
  }
  put_file("notes.txt", source);
  std::array<int, 2> out = private_pipe();
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  session_options options;
  options.stdout_fd = out[1];
  start(options);
  ASSERT_TRUE(answer_names("notes.txt", ""));
  ASSERT_TRUE(pipe_filled(out[0], 4096 - 128)) << dump();
  session().send(key_interrupt);
  EXPECT_TRUE(ended_with(255));
  make_blocking(out[0], false);
  std::string got;
  std::array<char, 4096> buffer{};
  ssize_t n = 0;
  while ((n = read(out[0], buffer.data(), buffer.size())) > 0) {
    got.append(buffer.data(), static_cast<size_t>(n));
  }
  close(out[0]);
  EXPECT_GT(got.size(), 200U);
  EXPECT_LT(got.size(), 4097U);
  EXPECT_EQ(got, listing.substr(0, got.size()));
#endif
}

}  // namespace
