// Which typed source names the existence test finds: ordinary files only, wild cards in
// the last part of the name, hidden names and everything that is not a regular file left out.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "basify_session.h"

namespace {

namespace fs = std::filesystem;

// Each value also settles how the test below ends the run: status 0 after n at the question, 1
// after q at the message, 2 with no further key. Only a converted source leaves an out.bas.
enum class outcome {
  converted,  // found, read and written: the question follows
  not_found,  // "FILE NOT FOUND"
  open_fails  // found by its wild cards, then the open of the name itself: error 002
};

// A row of the table: setup fills the work folder before basify starts, and typed is answered at
// the source prompt exactly as written.
struct existence_case {
  const char* label;
  std::function<void(const fs::path& folder)> setup;
  std::string typed;
  outcome expected;
};

// googletest finds this by argument-dependent lookup and prints the label in failure messages
// instead of the struct's raw bytes.
void PrintTo(const existence_case& c, std::ostream* out) {
  *out << c.label;
}

// The content is fixed because a converted case compares its listing with hello_listing.
void hello_in(const fs::path& file) {
  write_bytes(file, "Hello\r\n");
}

// Must stay above existence_cases: both are initialized in order of definition, and the table
// builds typed names from this string. With "-and-the-rest" a name has 79 + 13 = 92 characters.
const std::string long_name(79, 'n');

const existence_case existence_cases[] = {
    {"plain_file", [](const fs::path& f) { hello_in(f / "notes.txt"); }, "notes.txt",
     outcome::converted},
    {"file_in_a_subfolder",
     [](const fs::path& f) {
       fs::create_directory(f / "sub");
       hello_in(f / "sub" / "notes.txt");
     },
     "sub/notes.txt", outcome::converted},
    {"link_to_a_file",
     [](const fs::path& f) {
       hello_in(f / "target.txt");
       // The target is stored as given and resolved from the link's own folder, so a bare name is
       // enough.
       fs::create_symlink("target.txt", f / "link.txt");
     },
     "link.txt", outcome::converted},
    {"read_only_file",
     [](const fs::path& f) {
       hello_in(f / "ro.txt");
       // Read permission is all a source needs, since the listing goes to another file.
       chmod((f / "ro.txt").c_str(), 0444);
     },
     "ro.txt", outcome::converted},
    // Names are used whole: a cut name could find, and later empty, a file never named.
    {"name_of_more_than_79_characters_used_whole",
     [](const fs::path& f) { hello_in(f / (long_name + "-and-the-rest")); },
     long_name + "-and-the-rest", outcome::converted},
    {"name_of_more_than_79_characters_not_cut_to_79",
     [](const fs::path& f) { hello_in(f / long_name); }, long_name + "-and-the-rest",
     outcome::not_found},
    {"star", [](const fs::path& f) { hello_in(f / "notes.txt"); }, "*.txt", outcome::open_fails},
    {"question_mark", [](const fs::path& f) { hello_in(f / "notes.txt"); }, "n?tes.txt",
     outcome::open_fails},
    {"star_alone", [](const fs::path& f) { hello_in(f / "notes.txt"); }, "*", outcome::open_fails},
    {"star_in_a_subfolder",
     [](const fs::path& f) {
       fs::create_directory(f / "sub");
       hello_in(f / "sub" / "notes.txt");
     },
     "sub/*", outcome::open_fails},
    {"no_such_file", [](const fs::path&) {}, "notes.txt", outcome::not_found},
    {"folder_on_the_way_missing", [](const fs::path&) {}, "nofolder/notes.txt", outcome::not_found},
    {"wild_card_that_matches_nothing", [](const fs::path& f) { hello_in(f / "notes.txt"); },
     "*.doc", outcome::not_found},
    {"directory", [](const fs::path& f) { fs::create_directory(f / "folder"); }, "folder",
     outcome::not_found},
    {"wild_card_that_matches_only_a_directory",
     [](const fs::path& f) { fs::create_directory(f / "folder"); }, "fold*", outcome::not_found},
    {"hidden_file", [](const fs::path& f) { hello_in(f / ".hidden"); }, ".hidden",
     outcome::not_found},
    {"wild_card_that_matches_only_a_hidden_file",
     [](const fs::path& f) { hello_in(f / ".hidden"); }, "*hidden", outcome::not_found},
    {"fifo", [](const fs::path& f) { mkfifo((f / "fifo").c_str(), 0644); }, "fifo",
     outcome::not_found},
    {"device", [](const fs::path&) {}, "/dev/null", outcome::not_found},
    {"link_to_a_directory",
     [](const fs::path& f) {
       fs::create_directory(f / "folder");
       // Together with link_to_a_file this shows that what a link leads to decides, not the link
       // itself.
       fs::create_directory_symlink("folder", f / "dirlink");
     },
     "dirlink", outcome::not_found},
    {"dangling_link", [](const fs::path& f) { fs::create_symlink("gone.txt", f / "dangling.txt"); },
     "dangling.txt", outcome::not_found},
    {"empty_name_with_the_terminal_as_standard_input", [](const fs::path&) {}, "",
     outcome::not_found},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one in basify_test.
class existence : public basify_test, public testing::WithParamInterface<existence_case> {};

TEST_P(existence, of_the_typed_source_name) {
  const existence_case& c = GetParam();
  // The setups write straight into this folder, and create_directory makes one level only, so it
  // has to exist first.
  fs::create_directories(work());
  c.setup(work());
  start();
  ASSERT_TRUE(answer_names(c.typed, "out.bas"));
  wait_for_outcome();
  switch (c.expected) {
    case outcome::converted:
      // An assertion that stops the test, so that no key is sent to a screen other than the
      // expected one.
      ASSERT_TRUE(shows(7, 12, question_text));
      EXPECT_EQ(file("out.bas"), hello_listing);
      session().send("n");
      EXPECT_TRUE(ended_with(0));
      break;
    case outcome::not_found:
      ASSERT_TRUE(shows(7, 12, not_found_text));
      session().send("q");
      EXPECT_TRUE(ended_with(1));
      // Checked after the exit, when basify can no longer create the file.
      EXPECT_FALSE(has_file("out.bas"));
      break;
    case outcome::open_fails:
      ASSERT_TRUE(ended_with(2));
      // Enter at the listing prompt on row 10 leaves the cursor on row 11; the report fills that
      // row and its line end moves to row 12.
      EXPECT_TRUE(is_error_report(screen().row_text(11), 2)) << dump();
      EXPECT_TRUE(cursor_at({1, 12}));
      EXPECT_FALSE(has_file("out.bas"));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(names, existence, testing::ValuesIn(existence_cases),
                         [](const testing::TestParamInfo<existence_case>& info) {
                           // The label becomes the end of the test's name, as in
                           // names/existence.of_the_typed_source_name/star, so labels must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(info.param.label);
                         });

}  // namespace
