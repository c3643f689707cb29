// basify.exe from a command line under Wine, with no terminal: the names come from the
// wide command line (an accented name reaches the file whole), failures are one line on
// standard error with the report's number, an old listing stays as it was, and the
// listings equal the POSIX program's byte for byte.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "basify_session.h"
#include "command_line_run.h"
#include "plain_listing.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string text =
    "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D\nsay \"hi\"\n" + std::string(130, 'w') + "\n";

TEST(wine_command_line, listings_equal_the_posix_ones_for_each_set_of_options) {
  temp_folder folder;
  folder.write("t\xC3\xA9xt.txt", text);
  for (const std::vector<std::string>& option_words :
       {std::vector<std::string>{},
        std::vector<std::string>{"--lf", "--utf8", "--quotes", "--wrap"},
        std::vector<std::string>{"--lf", "--wrap=20"}}) {
    std::vector<std::string> windows = option_words;
    windows.insert(windows.end(), {"t\xC3\xA9xt.txt", "windows.bas"});
    std::vector<std::string> posix = option_words;
    posix.insert(posix.end(), {"t\xC3\xA9xt.txt", "posix.bas"});
    const command_line_result on_windows = run_command_line(folder.path(), windows);
    const command_line_result on_posix =
        run_command_line(folder.path(), posix, {}, {BASIFY_PROGRAM});
    EXPECT_EQ(on_windows.status, 0) << on_windows.standard_error;
    EXPECT_EQ(on_posix.status, 0);
    EXPECT_EQ(folder.read("windows.bas"), folder.read("posix.bas"));
    EXPECT_EQ(on_windows.standard_error, on_posix.standard_error);
  }
}

TEST(wine_command_line, a_failure_keeps_the_old_listing_and_leaves_nothing) {
  temp_folder folder;
  std::string long_text;
  for (int i = 0; i < 301; ++i) {
    long_text += "line\r\n";
  }
  folder.write("long.txt", long_text);
  folder.write("old.bas", "old\r\n");
  const std::set<std::string> before = names_in(folder.path());
  const command_line_result missing = run_command_line(folder.path(), {"missing.txt", "old.bas"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.standard_error, "basify: missing.txt: file not found\n");
  const command_line_result too_long = run_command_line(folder.path(), {"long.txt", "old.bas"});
  EXPECT_EQ(too_long.status, 201);
  EXPECT_EQ(too_long.standard_error, "basify: long.txt: more than 300 lines: use --parts\n");
  EXPECT_EQ(folder.read("old.bas"), "old\r\n");
  EXPECT_EQ(names_in(folder.path()), before);
}

TEST(wine_command_line, a_success_replaces_the_old_listing) {
  temp_folder folder;
  folder.write("hello.txt", "Hello\r\n");
  folder.write("old.bas", "old\r\n");
  EXPECT_EQ(run_command_line(folder.path(), {"hello.txt", "old.bas"}).status, 0);
  EXPECT_EQ(folder.read("old.bas").substr(0, plain_header.size()), plain_header);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"hello.txt", "old.bas"}));
}

TEST(wine_command_line, usage_and_version) {
  temp_folder folder;
  const command_line_result version = run_command_line(folder.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.standard_output, "basify 1.1.0\n");
  const command_line_result wrong = run_command_line(folder.path(), {"--nope", "a", "b"});
  EXPECT_EQ(wrong.status, 64);
  EXPECT_EQ(wrong.standard_error, "basify: wrong option: --nope\nTry 'basify --help'.\n");
}

}  // namespace
