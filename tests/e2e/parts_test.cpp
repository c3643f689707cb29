// Texts too long for one program: without --parts a listing that its machine cannot hold
// is refused in one line naming --parts, and nothing is written; with --parts the text
// becomes LISTING and its 8.3 siblings, each handing over to the next, all or none of
// them; the dialogue writes the same parts as the command line.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "basify_session.h"
#include "command_line_run.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string lines_of(int count, size_t length) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(length, 'x');
    out += line + "\r\n";
  }
  return out;
}

std::string last_line_of(const std::string& listing) {
  const size_t end = listing.rfind("\r\n", listing.size() - 3);
  return listing.substr(end + 2, listing.size() - end - 4);
}

// 300 lines of 240 characters with --wrap: 1,200 pieces, 86,000 bytes in memory.
class big_text : public testing::Test {
 protected:
  void SetUp() override {
    folder.write("big.txt", lines_of(300, 240));
    folder.write("long.txt", lines_of(700, 40));
    folder.write("old.bas", "the old listing\r\n");
  }
  temp_folder folder;
};

TEST_F(big_text, too_big_for_the_memory_is_refused_in_one_line_and_nothing_is_written) {
  // gwbasic's pages are a row shorter: more pause blocks.
  struct too_big {
    const char* machine;
    const char* bytes;
  };
  for (const too_big& c : {too_big{"qbasic", "86037"}, too_big{"gwbasic", "86229"}}) {
    const std::set<std::string> before = names_in(folder.path());
    const command_line_result result = run_command_line(
        folder.path(), {std::string("--dialect=") + c.machine, "--wrap", "big.txt", "old.bas"});
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.standard_error, std::string("basify: old.bas: ") + c.bytes +
                                         " bytes in the memory of " + c.machine +
                                         ", which holds 60290: use --parts\n");
    EXPECT_EQ(folder.read("old.bas"), "the old listing\r\n");
    EXPECT_EQ(names_in(folder.path()), before);
  }
}

TEST_F(big_text, in_parts_is_written_whole_and_said_on_standard_error) {
  const command_line_result result = run_command_line(
      folder.path(), {"--dialect=gwbasic", "--wrap", "--parts", "big.txt", "old.bas"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error,
            "basify: wrote old.bas, part 1 of 2\nbasify: wrote OLD02.BAS, part 2 of 2\n");
  const std::string first = folder.read("old.bas");
  EXPECT_TRUE(last_line_of(first).ends_with(" CHAIN \"OLD02.BAS\"")) << last_line_of(first);
  EXPECT_TRUE(last_line_of(folder.read("OLD02.BAS")).ends_with(" END"));
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"big.txt", "long.txt", "old.bas", "OLD02.BAS"}));
}

// 700 lines are three parts of at most 300 lines; without --parts, the 300-line refusal
// names it.
TEST_F(big_text, of_700_lines_is_three_parts_and_refused_without_the_option) {
  command_line_result result = run_command_line(folder.path(), {"long.txt", "new.bas"});
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(result.standard_error, "basify: long.txt: more than 300 lines: use --parts\n");
  result = run_command_line(folder.path(), {"--parts", "long.txt", "new.bas"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_TRUE(last_line_of(folder.read("new.bas")) == "CHAIN \"NEW02.BAS\"");
  EXPECT_TRUE(last_line_of(folder.read("NEW02.BAS")) == "CHAIN \"NEW03.BAS\"");
  EXPECT_EQ(last_line_of(folder.read("NEW03.BAS")), "END");
}

// A part that cannot be written (its name is a folder) leaves none of the new files and
// the old ones as they were; so does a name that cannot take parts.
TEST_F(big_text, that_fails_in_any_part_leaves_no_new_file_and_every_old_one) {
  folder.write("new.bas", "the old listing\r\n");
  folder.write("NEW02.BAS", "an old second part\r\n");
  fs::create_directory(folder.path() / "NEW03.BAS");
  const std::set<std::string> before = names_in(folder.path());
  const command_line_result result =
      run_command_line(folder.path(), {"--parts", "long.txt", "new.bas"});
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(result.standard_error.find("wrote"), std::string::npos) << result.standard_error;
  EXPECT_EQ(folder.read("new.bas"), "the old listing\r\n");
  EXPECT_EQ(folder.read("NEW02.BAS"), "an old second part\r\n");
  EXPECT_EQ(names_in(folder.path()), before);

  struct refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  for (const refusal& c : {refusal{{"--parts", "long.txt", "-"},
                                   "basify: standard output: takes one program, not 3 parts: "
                                   "name a file\n"},
                           refusal{{"--parts", "long.txt", "ABCDEF02.BAS"},
                                   "basify: ABCDEF02.BAS: a part would have the listing's own "
                                   "name: give the listing another\n"}}) {
    const command_line_result refused = run_command_line(folder.path(), c.arguments);
    EXPECT_EQ(refused.status, 201);
    EXPECT_EQ(refused.standard_error, c.message);
    EXPECT_EQ(refused.standard_output, "");
    EXPECT_EQ(names_in(folder.path()), before);
  }
}

// The parts' names: the listing's name up to its first dot, as DOS takes it.
TEST_F(big_text, names_its_parts_in_8_3) {
  struct naming {
    const char* listing;
    const char* second;
  };
  fs::create_directory(folder.path() / "out");
  for (const naming& n :
       {naming{"out/gpl.bas", "out/GPL02.BAS"}, naming{"my notes.txt.bas", "MYNOTE02.BAS"},
        naming{"README", "README02.BAS"}, naming{".bas", "PART02.BAS"},
        naming{"a+b.listing", "AB02.LIS"}}) {
    const command_line_result result =
        run_command_line(folder.path(), {"--parts", "long.txt", n.listing});
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_NE(
        result.standard_error.find(std::string("basify: wrote ") + n.second + ", part 2 of 3"),
        std::string::npos)
        << result.standard_error;
    EXPECT_TRUE(fs::exists(folder.path() / n.second)) << n.second;
  }
}

class dialogue_parts : public basify_test {};

// With --parts the dialogue writes the parts that the command line writes, byte for byte.
TEST_F(dialogue_parts, are_the_command_lines) {
  put_file("long.txt", lines_of(700, 40));
  fs::create_directory(work() / "cli");
  fs::create_directory(work() / "dlg");
  const command_line_result cli =
      run_command_line(work(), {"--parts", "--dialect=gwbasic", "long.txt", "cli/long.bas"});
  ASSERT_EQ(cli.status, 0) << cli.standard_error;
  session_options setup;
  setup.command = basify_command();
  setup.command.insert(setup.command.end(), {"--parts", "--dialect=gwbasic"});
  start(setup);
  ASSERT_TRUE(answer_names("long.txt", "dlg/long.bas"));
  ASSERT_TRUE(at_question());
  for (const char* name : {"long.bas", "LONG02.BAS", "LONG03.BAS"}) {
    EXPECT_EQ(file(std::string("dlg/") + name), file(std::string("cli/") + name)) << name;
  }
  EXPECT_EQ(names_in(work() / "dlg"), names_in(work() / "cli"));
  session().send("n");
  ASSERT_TRUE(ended_with(0));
}

}  // namespace
