// The directory search: which names find an entry, and what a failed search reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "child_process.h"
#include "platform/files/directory.h"
#include "platform/runtime/runtime.h"
#include "pseudo_terminal.h"
#include "temp_folder.h"
#include "typed_name.h"

namespace {

class directory_search : public testing::Test {
 protected:
  void SetUp() override {
    folder.write("notes.txt", "x");
    folder.write(".hidden.txt", "x");
    folder.write("caf\xC3\xA9.txt", "x");  // café.txt, as a UTF-8 file system names it
    mkdir(folder.file("chapter.txt").c_str(), 0755);
    mkdir(folder.file("sub").c_str(), 0755);
    folder.write("sub/inner.doc", "x");
    mkfifo(folder.file("pipe.txt").c_str(), 0644);
    symlink("notes.txt", folder.file("link-to-file").c_str());
    symlink("sub", folder.file("link-to-folder").c_str());
    symlink("nothing", folder.file("dangling").c_str());
  }

  int16_t search(const std::string& relative) {
    search_directory(name_of(folder.file(relative)), search_ordinary_files);
    return search_error;
  }

  temp_folder folder;
};

struct search_case {
  const char* name;
  bool found;
};

class directory_names : public directory_search, public testing::WithParamInterface<search_case> {};

TEST_P(directory_names, find_only_visible_regular_files) {
  EXPECT_EQ(search(GetParam().name) == 0, GetParam().found) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    names, directory_names,
    testing::Values(search_case{"notes.txt", true}, search_case{"NOTES.TXT", false},
                    search_case{"missing.txt", false}, search_case{"chapter.txt", false},
                    search_case{".hidden.txt", false}, search_case{"pipe.txt", false},
                    search_case{"link-to-file", true}, search_case{"link-to-folder", false},
                    search_case{"dangling", false}, search_case{"sub/inner.doc", true},
                    search_case{"notes.txt/", false}, search_case{"*.txt", true},
                    search_case{"n*", true}, search_case{"*", true}, search_case{"note?.txt", true},
                    search_case{"notes.tx?", true}, search_case{"chap*", false},
                    search_case{".hid*", false}, search_case{"*.doc", false},
                    search_case{"s*/inner.doc", false}, search_case{"sub/*.doc", true},
                    search_case{"sub/*.txt", false}, search_case{"caf\x82.txt", true},
                    search_case{"caf?.txt", true}, search_case{"caf??.txt", false},
                    search_case{"no*such", false}));

TEST_F(directory_search, names_the_entry_it_found) {
  ASSERT_EQ(search("n*.t?t"), 0);
  EXPECT_EQ(text_view(search_result.found), "notes.txt");
}

TEST_F(directory_search, reports_file_or_path_not_found) {
  EXPECT_EQ(search("missing.txt"), 2);
  EXPECT_EQ(search("no folder/missing.txt"), 3);
  EXPECT_EQ(search("notes.txt/inside"), 3);
  EXPECT_NE(search("no folder/*.txt"), 0);
}

// A break that came while the folder is read ends the search before the next entry, with
// the break's status, as in every wait on files; the exact name has no entries to go
// through.
TEST_F(directory_search, a_pattern_search_ends_at_a_break) {
  const std::string pattern = folder.file("*.txt");
  const child_result ended = run_in_child([&pattern] {
    raise_pending_break();
    search_directory(name_of(pattern), search_ordinary_files);
    _exit(0);
  });
  EXPECT_EQ(ended.status, exit_break);
}

TEST(empty_name, is_found_when_standard_input_is_redirected) {
  temp_folder folder;
  folder.write("in.txt", "x");
  const child_result redirected = run_in_child(
      [] {
        search_directory(name_text{}, search_ordinary_files);
        _exit(search_error == 0 ? 0 : 1);
      },
      folder.file("in.txt"));
  EXPECT_EQ(redirected.status, 0);
}

TEST(empty_name, is_not_found_when_standard_input_is_a_terminal) {
  const child_result on_terminal = run_in_child([] {
    pseudo_terminal terminal;
    try {
      terminal = open_pseudo_terminal(80, 25);
    } catch (const std::runtime_error&) {
      _exit(77);
    }
    dup2(terminal.slave, STDIN_FILENO);
    search_directory(name_text{}, search_ordinary_files);
    _exit(search_error != 0 ? 0 : 1);
  });
  if (on_terminal.status == 77) {
    GTEST_SKIP() << "no pseudo-terminal on this machine";
  }
  EXPECT_EQ(on_terminal.status, 0);
}

}  // namespace
