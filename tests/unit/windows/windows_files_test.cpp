// The Windows file services: the system's codes as the program's error numbers, typed
// names as UTF-16, and real files, pipes and devices through the services.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/files/os_files.h"
#include "platform/files/windows/windows_files.h"
#include "typed_name.h"
#include "windows_folder.h"

namespace {

struct code_case {
  uint32_t code;
  os_operation operation;
  int number;
};

class system_codes : public testing::TestWithParam<code_case> {};

TEST_P(system_codes, become_the_programs_numbers) {
  EXPECT_EQ(error_number(GetParam().code, GetParam().operation), GetParam().number)
      << "system code " << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    codes, system_codes,
    testing::Values(
        // The DOS's own codes pass unchanged.
        code_case{ERROR_FILE_NOT_FOUND, os_operation::open, 2},
        code_case{ERROR_PATH_NOT_FOUND, os_operation::create, 3},
        code_case{ERROR_TOO_MANY_OPEN_FILES, os_operation::open, 4},
        code_case{ERROR_ACCESS_DENIED, os_operation::create, 5},
        code_case{ERROR_INVALID_HANDLE, os_operation::read, 6},
        code_case{ERROR_NO_MORE_FILES, os_operation::open, 18},
        code_case{ERROR_SHARING_VIOLATION, os_operation::open, 32},
        // The critical errors 0-12 (codes 19-31) are 150 + the critical code.
        code_case{ERROR_WRITE_PROTECT, os_operation::write, 150},
        code_case{ERROR_NOT_READY, os_operation::open, 152},
        code_case{ERROR_WRITE_FAULT, os_operation::write, 160},
        code_case{ERROR_READ_FAULT, os_operation::read, 161},
        code_case{ERROR_GEN_FAILURE, os_operation::close, 162},
        // A full disk.
        code_case{ERROR_HANDLE_DISK_FULL, os_operation::write, 101},
        code_case{ERROR_DISK_FULL, os_operation::write, 101},
        // Names the system cannot take, as a missing file or folder would be.
        code_case{ERROR_INVALID_NAME, os_operation::open, 2},
        code_case{ERROR_INVALID_NAME, os_operation::create, 3},
        code_case{ERROR_BAD_PATHNAME, os_operation::open, 3},
        code_case{ERROR_FILENAME_EXCED_RANGE, os_operation::create, 3},
        code_case{ERROR_DIRECTORY, os_operation::open, 3},
        // Anything else is a general failure, never a number of the program's own.
        code_case{ERROR_NO_DATA, os_operation::write, 162},
        code_case{ERROR_BROKEN_PIPE, os_operation::write, 162},
        code_case{ERROR_FILE_CORRUPT, os_operation::read, 162}));

TEST(wide_names, keep_ascii_and_turn_code_page_437_into_utf16) {
  const wide_name wide = wide_name_of(name_of("caf\x82 \xC9\xCD\xBB.txt"));
  EXPECT_EQ(std::wstring(wide.chars.data()), L"caf\u00E9 \u2554\u2550\u2557.txt");
}

TEST(wide_names, take_the_whole_name) {
  const wide_name wide = wide_name_of(name_of(std::string(255, 'n')));
  EXPECT_EQ(std::wstring(wide.chars.data()).size(), 255U);
}

class file_services : public testing::Test {
 protected:
  windows_folder folder;
};

TEST_F(file_services, create_write_read_and_close_a_file) {
  int handle = -1;
  ASSERT_EQ(os_create(path_of(folder.typed("out.bas")), handle), 0);
  const std::string bytes = "PRINT \"\x82\"\r\n";
  int taken = 0;
  ASSERT_EQ(os_write(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                     static_cast<int>(bytes.size()), taken),
            0);
  EXPECT_EQ(taken, static_cast<int>(bytes.size()));
  EXPECT_FALSE(os_is_device(handle)) << "a disk file";
  ASSERT_EQ(os_close(handle), 0);
  EXPECT_EQ(folder.read("out.bas"), bytes);

  ASSERT_EQ(os_open_read(path_of(folder.typed("out.bas")), handle), 0);
  uint8_t buffer[128];
  int got = 0;
  ASSERT_EQ(os_read(handle, buffer, 128, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(got)), bytes);
  ASSERT_EQ(os_read(handle, buffer, 128, got), 0);
  EXPECT_EQ(got, 0) << "the end of the file";
  EXPECT_EQ(os_close(handle), 0);
}

TEST_F(file_services, create_empties_an_existing_file) {
  folder.write("old.bas", "old contents");
  int handle = -1;
  ASSERT_EQ(os_create(path_of(folder.typed("old.bas")), handle), 0);
  ASSERT_EQ(os_close(handle), 0);
  EXPECT_EQ(folder.read("old.bas"), "");
}

TEST_F(file_services, a_code_page_437_name_is_the_files_unicode_name) {
  folder.write(L"caf\u00E9.txt", "x");
  int handle = -1;
  ASSERT_EQ(os_open_read(path_of(folder.typed("caf\x82.txt")), handle), 0);
  EXPECT_EQ(os_close(handle), 0);
}

TEST_F(file_services, failures_give_the_systems_numbers) {
  int handle = -1;
  EXPECT_EQ(os_open_read(path_of(folder.typed("missing.txt")), handle), 2);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(os_open_read(path_of(folder.typed("no folder\\missing.txt")), handle), 3);
  EXPECT_EQ(os_create(path_of(folder.typed("no folder\\out.bas")), handle), 3);
  CreateDirectoryW((folder.path() / "sub").c_str(), nullptr);
  EXPECT_EQ(os_open_read(path_of(folder.typed("sub")), handle), 5) << "a folder";
  EXPECT_EQ(os_create(path_of(folder.typed("sub")), handle), 5);
  // A read-only file is not tried: Wine keeps the attribute as Unix permissions, which
  // root (as CI runs) writes through, where Windows answers 5.
}

TEST_F(file_services, a_closed_handle_is_an_invalid_handle) {
  int handle = -1;
  ASSERT_EQ(os_create(path_of(folder.typed("gone.bas")), handle), 0);
  ASSERT_EQ(os_close(handle), 0);
  int taken = 0;
  const uint8_t byte = 'x';
  EXPECT_EQ(os_write(handle, &byte, 1, taken), 6);
}

TEST(device_test, the_null_device_and_pipes_are_devices) {
  int handle = -1;
  ASSERT_EQ(os_create(path_of("NUL"), handle), 0);
  EXPECT_TRUE(os_is_device(handle)) << "GetFileType: a character device";
  EXPECT_EQ(os_close(handle), 0);

  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
  EXPECT_TRUE(os_is_device(handle_number(writer)));
  CloseHandle(reader);
  CloseHandle(writer);
}

TEST(pipe_reads, end_when_the_writer_has_gone) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(CreatePipe(&reader, &writer, nullptr, 0), 0);
  DWORD written = 0;
  WriteFile(writer, "line\r\n", 6, &written, nullptr);
  CloseHandle(writer);
  uint8_t buffer[128];
  int got = 0;
  EXPECT_EQ(os_read(handle_number(reader), buffer, 128, got), 0);
  EXPECT_EQ(got, 6);
  EXPECT_EQ(os_read(handle_number(reader), buffer, 128, got), 0) << "the end, not a failure";
  EXPECT_EQ(got, 0);
  CloseHandle(reader);
}

}  // namespace
