// The directory search over the system's own: which names find an entry, and what a
// failed search reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/files/directory.h"
#include "typed_name.h"
#include "windows_folder.h"

namespace {

class windows_search : public testing::Test {
 protected:
  void SetUp() override {
    folder.write("notes.txt", "x");
    folder.write("hidden.txt", "x");
    SetFileAttributesW((folder.path() / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    folder.write("system.txt", "x");
    SetFileAttributesW((folder.path() / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
    folder.write("readonly.doc", "x");
    SetFileAttributesW((folder.path() / "readonly.doc").c_str(), FILE_ATTRIBUTE_READONLY);
    folder.write(L"caf\u00E9.txt", "x");
    CreateDirectoryW((folder.path() / "chapter.txt").c_str(), nullptr);
    CreateDirectoryW((folder.path() / "sub").c_str(), nullptr);
    folder.write("sub\\inner.doc", "x");
  }

  int16_t search(const std::string& relative) {
    search_directory(name_of(folder.typed(relative)), search_ordinary_files);
    return search_error;
  }

  windows_folder folder;
};

struct search_case {
  const char* name;
  bool found;
};

class windows_names : public windows_search, public testing::WithParamInterface<search_case> {};

TEST_P(windows_names, find_only_ordinary_files) {
  EXPECT_EQ(search(GetParam().name) == 0, GetParam().found) << GetParam().name;
}

// The system matches names without regard to case, and its wild cards as it defines them.
INSTANTIATE_TEST_SUITE_P(
    names, windows_names,
    testing::Values(search_case{"notes.txt", true}, search_case{"NOTES.TXT", true},
                    search_case{"missing.txt", false}, search_case{"chapter.txt", false},
                    search_case{"hidden.txt", false}, search_case{"system.txt", false},
                    search_case{"readonly.doc", true}, search_case{"sub", false},
                    search_case{"sub\\inner.doc", true}, search_case{"sub/inner.doc", true},
                    search_case{"n*", true}, search_case{"note?.txt", true},
                    search_case{"chap*", false}, search_case{"hid*", false},
                    search_case{"sub\\*.doc", true}, search_case{"sub\\*.txt", false},
                    search_case{"caf\x82.txt", true}, search_case{"caf?.txt", true},
                    search_case{"no*such", false}));

TEST_F(windows_search, names_the_entry_it_found_in_code_page_437) {
  ASSERT_EQ(search("n*.t?t"), 0);
  EXPECT_EQ(text_view(search_result.found), "notes.txt");
  ASSERT_EQ(search("caf*"), 0);
  EXPECT_EQ(text_view(search_result.found), "caf\x82.txt");
}

TEST_F(windows_search, passes_over_entries_that_are_not_ordinary_files) {
  ASSERT_EQ(search("*.txt"), 0) << "notes.txt and café.txt are ordinary";
  const std::string found(text_view(search_result.found));
  EXPECT_TRUE(found == "notes.txt" || found == "caf\x82.txt") << found;
  EXPECT_EQ(search("h*.txt"), 18) << "only a hidden file matches: no more files";
}

TEST_F(windows_search, reports_file_or_path_not_found) {
  EXPECT_EQ(search("missing.txt"), 2);
  EXPECT_EQ(search("no folder\\missing.txt"), 3);
  EXPECT_EQ(search("no folder\\*.txt"), 3);
}

TEST(windows_empty_name, is_found_when_standard_input_is_not_a_console) {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0) {
    GTEST_SKIP() << "standard input is a console here";
  }
  search_directory(name_text{}, search_ordinary_files);
  EXPECT_EQ(search_error, 0);
}

}  // namespace
