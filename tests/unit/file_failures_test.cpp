// Failed file operations end the program with the run-time error report, through real
// conditions on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "child_process.h"
#include "converter/listing_writer.h"
#include "converter/source_reader.h"
#include "platform/runtime/runtime.h"
#include "private_mounts.h"
#include "temp_folder.h"
#include "typed_name.h"
#include "unprivileged_user.h"

namespace {

child_result convert_in_child(const std::string& source, const std::string& listing) {
  return run_in_child([&] {
    read_source_file(name_of(source));
    write_listing(name_of(listing));
  });
}

std::string many_lines() {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += std::string(90, 'x') + "\r\n";
  }
  return text;
}

struct failure_case {
  const char* what;
  const char* listing;  // relative to the test's folder unless absolute
  std::string report;
};

class listing_failure : public testing::TestWithParam<failure_case> {};

TEST_P(listing_failure, reports_its_number_and_place) {
  temp_folder folder;
  folder.write("source.txt", "Hello\r\n");
  folder.write("blocker", "");
  mkdir(folder.file("a folder").c_str(), 0755);
  const std::string listing =
      GetParam().listing[0] == '/' ? GetParam().listing : folder.file(GetParam().listing);
  const child_result result = convert_in_child(folder.file("source.txt"), listing);
  EXPECT_EQ(result.output, GetParam().report);
  EXPECT_EQ(result.status, std::stoi(GetParam().report.substr(14, 3)));
}

INSTANTIATE_TEST_SUITE_P(
    real_conditions, listing_failure,
    testing::Values(
        failure_case{"missing_folder", "no such folder/out.bas",
                     "Runtime error 003 at 02B9:002C.\r\n"},
        failure_case{"folder_as_listing", "a folder", "Runtime error 005 at 02B9:002C.\r\n"},
        failure_case{"file_as_folder", "blocker/out.bas", "Runtime error 003 at 02B9:002C.\r\n"},
        // A character device hands over at every line end, so the first line fails.
        failure_case{"device_that_refuses_bytes", "/dev/full",
                     "Runtime error 101 at 02B9:0051.\r\n"}),
    [](const testing::TestParamInfo<failure_case>& info) { return std::string(info.param.what); });

TEST(source_failure, a_source_that_vanished_is_file_not_found) {
  temp_folder folder;
  const child_result result = convert_in_child(folder.file("gone.txt"), folder.file("listing.bas"));
  EXPECT_EQ(result.output, "Runtime error 002 at 0227:0028.\r\n");
  EXPECT_EQ(result.status, 2);
}

TEST(source_failure, a_source_in_a_missing_folder_is_path_not_found) {
  temp_folder folder;
  const child_result result =
      convert_in_child(folder.file("nowhere/gone.txt"), folder.file("listing.bas"));
  EXPECT_EQ(result.output, "Runtime error 003 at 0227:0028.\r\n");
}

TEST(source_failure, a_folder_read_as_a_source_is_access_denied) {
  temp_folder folder;
  const child_result result = convert_in_child(folder.path().string(), folder.file("listing.bas"));
  EXPECT_EQ(result.output, "Runtime error 005 at 0227:004B.\r\n");
}

// The converter runs as an ordinary user (as root, under the unprivileged user's ids).
TEST(source_failure, an_unreadable_source_is_access_denied) {
  const std::string why = why_access_cannot_be_refused();
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  temp_folder folder;
  folder.write("secret.txt", "x");
  chmod(folder.file("secret.txt").c_str(), 0);
  give_to_unprivileged_user(folder.path());
  const child_result result = run_in_child([&] {
    if (!become_unprivileged()) {
      _exit(126);
    }
    read_source_file(name_of(folder.file("secret.txt")));
    write_listing(name_of(folder.file("listing.bas")));
  });
  EXPECT_EQ(result.output, "Runtime error 005 at 0227:0028.\r\n");
  EXPECT_EQ(result.status, 5);
}

// A disk that fills up: a tiny tmpfs in a mount namespace of the child's own (Linux's).
TEST(disk_full, a_listing_that_does_not_fit_is_error_101) {
  temp_folder sources;
  temp_folder small_disk;
  sources.write("source.txt", many_lines());
  const child_result result = run_in_child([&] {
    const std::string why = mount_private_tmpfs(small_disk.path(), "size=8k");
    if (!why.empty()) {
      std::fputs(why.c_str(), stdout);
      std::fflush(stdout);
      _exit(77);
    }
    read_source_file(name_of(sources.file("source.txt")));
    write_listing(name_of(small_disk.file("listing.bas")));
  });
  if (result.status == 77) {
    GTEST_SKIP() << result.output;
  }
  EXPECT_EQ(result.status, 101);
  EXPECT_TRUE(
      std::regex_match(result.output, std::regex("Runtime error 101 at 02B9:00(C8|95)\\.\r\n")))
      << result.output;
}

// A break that is pending when a file operation begins ends the program there as the
// break does: status 255, no report, and the listing it was about to create never made.
TEST(break_at_a_file_operation, ends_with_status_255_and_no_report) {
  temp_folder folder;
  folder.write("source.txt", "Hello\r\n");
  const child_result result = run_in_child([&] {
    runtime_startup();
    read_source_file(name_of(folder.file("source.txt")));
    raise_pending_break();
    write_listing(name_of(folder.file("listing.bas")));
    std::fputs("the listing was written", stdout);
  });
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(std::filesystem::exists(folder.file("listing.bas")));
}

}  // namespace
