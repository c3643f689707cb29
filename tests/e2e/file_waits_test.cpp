// Waits on files that do not come: a source on a pipe whose writer is silent. The screen
// is up to date while basify waits.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "basify_session.h"

namespace {

namespace fs = std::filesystem;
using file_waits = basify_test;

const std::string hello_listing =
    "VIEW PRINT 1 TO 25\r\nCLS\r\nPRINT \"Hello\"\r\nPRINT\r\n"
    "PRINT \"press any key to end...\"\r\nZ$ = INPUT$(1)\r\nEND\r\n";

// Where the cursor waits once both names are typed: column 1 of the row below the
// listing prompt.
constexpr screen_position after_the_names{1, 11};

// A pipe whose ends basify does not inherit by accident: only what the session hands over
// reaches it.
std::array<int, 2> private_pipe() {
  std::array<int, 2> ends{-1, -1};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << std::strerror(errno);
  }
  return ends;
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

}  // namespace
