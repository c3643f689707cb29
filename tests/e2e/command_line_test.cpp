// basify from a command line, as scripts, make and cron run it: in a new session with no
// terminal at all and standard input /dev/null. Each case gives the status, the lines on
// standard error and the listing's bytes; a failure leaves an existing listing as it was
// and no file beside it; and the listing is byte for byte the one that the dialogue
// writes for the same source and options.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basify_session.h"
#include "command_line_run.h"
#include "plain_listing.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string try_help = "Try 'basify --help'.\n";

std::string listing_of(const std::vector<std::string>& statements) {
  std::string out = plain_header;
  for (const std::string& statement : statements) {
    out += statement + "\r\n";
  }
  return out + plain_trailer;
}

std::string numbered(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    out += "line " + std::to_string(i) + "\r\n";
  }
  return out;
}

// The files every case starts with.
const std::map<std::string, std::string> sources = {
    {"notes.txt", "Hello\r\nsay \"hi\"\r\n"},
    {"plain.txt", "Hello\r\n"},
    {"linux.txt", "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D\nsecond line\n"},
    {"-odd.txt", "odd\r\n"},
    {"long.txt", numbered(301)},
};

struct command_case {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  std::string standard_error;
  std::string listing_name;  // "-": standard output; empty: no listing
  std::string listing;
  const char* standard_input = "";  // a source file for standard input
};

void PrintTo(const command_case& c, std::ostream* out) {
  *out << c.what;
}

class command_line : public testing::TestWithParam<command_case> {};

TEST_P(command_line, gives_status_messages_and_listing) {
  const command_case& c = GetParam();
  temp_folder folder;
  for (const auto& [name, bytes] : sources) {
    folder.write(name, bytes);
  }
  fs::create_directory(folder.path() / "docs");
  const std::set<std::string> before = names_in(folder.path());
  const command_line_result result =
      run_command_line(folder.path(), c.arguments,
                       *c.standard_input != '\0' ? folder.path() / c.standard_input : fs::path());
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.standard_error, c.standard_error);
  std::set<std::string> expected_names = before;
  if (c.listing_name == "-") {
    EXPECT_EQ(result.standard_output, c.listing);
  } else {
    EXPECT_EQ(result.standard_output, "");
    if (!c.listing_name.empty()) {
      expected_names.insert(c.listing_name);
      EXPECT_EQ(read_bytes(folder.path() / c.listing_name), c.listing);
    }
  }
  EXPECT_EQ(names_in(folder.path()), expected_names) << "a listing, and nothing else, is added";
}

const std::string hello = listing_of({"PRINT \"Hello\""});
const std::string notes = listing_of({"PRINT \"Hello\"", "PRINT \"say \"hi\"\""});
const std::string quote_hint =
    "basify: notes.txt: a \" in a line ends its PRINT string early: use --quotes\n";

INSTANTIATE_TEST_SUITE_P(
    table, command_line,
    testing::Values(
        command_case{"two_names", {"plain.txt", "plain.bas"}, 0, "", "plain.bas", hello},
        command_case{"standard_output", {"plain.txt", "-"}, 0, "", "-", hello},
        command_case{"standard_input", {"-", "in.bas"}, 0, "", "in.bas", hello, "plain.txt"},
        command_case{"both_standard", {"-", "-"}, 0, "", "-", hello, "plain.txt"},
        command_case{"a_quote_gives_its_hint",
                     {"notes.txt", "notes.bas"},
                     0,
                     quote_hint,
                     "notes.bas",
                     notes},
        command_case{"quotes_option",
                     {"--quotes", "notes.txt", "notes.bas"},
                     0,
                     "",
                     "notes.bas",
                     listing_of({"PRINT \"Hello\"", "PRINT \"say \";CHR$(34);\"hi\";CHR$(34)"})},
        command_case{"options_after_the_names",
                     {"notes.txt", "notes.bas", "--quotes"},
                     0,
                     "",
                     "notes.bas",
                     listing_of({"PRINT \"Hello\"", "PRINT \"say \";CHR$(34);\"hi\";CHR$(34)"})},
        command_case{"every_option_on_a_linux_text",
                     {"--lf", "--utf8", "--quotes", "--wrap", "linux.txt", "linux.bas"},
                     0,
                     "",
                     "linux.bas",
                     listing_of({"PRINT \"caf\x82 \";CHR$(34);\"quoted\";CHR$(34)",
                                 "PRINT \"second line\""})},
        command_case{"a_linux_text_gives_its_hints",
                     {"linux.txt", "linux.bas"},
                     0,
                     "basify: linux.txt: lines end with LF alone, which the listing keeps as "
                     "text: use --lf\n"
                     "basify: linux.txt: UTF-8 characters, which show as wrong glyphs: use "
                     "--utf8\n",
                     "linux.bas",
                     listing_of({"PRINT \"caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D\nsecond "
                                 "line\n\""})},
        command_case{"double_dash_ends_the_options",
                     {"--", "-odd.txt", "odd.bas"},
                     0,
                     "",
                     "odd.bas",
                     listing_of({"PRINT \"odd\""})},
        command_case{"wrap_20", {"--wrap=20", "plain.txt", "w.bas"}, 0, "", "w.bas", hello},
        command_case{"wrap_80", {"--wrap=80", "plain.txt", "w.bas"}, 0, "", "w.bas", hello},
        command_case{
            "dialect_qbasic", {"--dialect=qbasic", "plain.txt", "d.bas"}, 0, "", "d.bas", hello},
        command_case{"source_missing",
                     {"missing.txt", "x.bas"},
                     2,
                     "basify: missing.txt: file not found\n",
                     "",
                     ""},
        command_case{"listing_folder_missing",
                     {"plain.txt", "no/such/x.bas"},
                     3,
                     "basify: no/such/x.bas: path not found\n",
                     "",
                     ""},
        command_case{"source_folder", {"docs", "x.bas"}, 5, "basify: docs: is a folder\n", "", ""},
        command_case{"more_than_300_lines",
                     {"long.txt", "x.bas"},
                     201,
                     "basify: long.txt: more than 300 lines: use --parts\n",
                     "",
                     ""},
        command_case{"empty_source_name", {"", "x.bas"}, 2, "basify: '': file not found\n", "", ""},
        command_case{"wrap_19",
                     {"--wrap=19", "plain.txt", "x.bas"},
                     64,
                     "basify: --wrap takes a width from 20 to 80, not 19\n" + try_help,
                     "",
                     ""},
        command_case{"wrap_81",
                     {"--wrap=81", "plain.txt", "x.bas"},
                     64,
                     "basify: --wrap takes a width from 20 to 80, not 81\n" + try_help,
                     "",
                     ""},
        command_case{"wrap_not_a_number",
                     {"--wrap=7x", "plain.txt", "x.bas"},
                     64,
                     "basify: --wrap takes a width from 20 to 80, not 7x\n" + try_help,
                     "",
                     ""},
        command_case{"wrap_value_is_not_the_next_word",
                     {"--wrap", "30", "plain.txt", "x.bas"},
                     64,
                     "basify: too many names: SOURCE and LISTING are wanted\n" + try_help,
                     "",
                     ""},
        command_case{
            "unknown_dialect",
            {"--dialect=basica", "plain.txt", "x.bas"},
            64,
            "basify: unknown dialect 'basica' (qbasic, gwbasic, bbc or spectrum)\n" + try_help,
            "",
            ""},
        command_case{"dialect_without_name",
                     {"plain.txt", "x.bas", "--dialect"},
                     64,
                     "basify: option needs a value: --dialect\n" + try_help,
                     "",
                     ""},
        command_case{"unknown_option",
                     {"--nope", "plain.txt", "x.bas"},
                     64,
                     "basify: wrong option: --nope\n" + try_help,
                     "",
                     ""},
        command_case{"short_option",
                     {"-x", "plain.txt", "x.bas"},
                     64,
                     "basify: wrong option: -x\n" + try_help,
                     "",
                     ""},
        command_case{"short_options_in_one_word",
                     {"-xy", "plain.txt", "x.bas"},
                     64,
                     "basify: wrong option: -x\n" + try_help,
                     "",
                     ""},
        command_case{"short_option_after_a_name",
                     {"plain.txt", "-zz", "x.bas"},
                     64,
                     "basify: wrong option: -z\n" + try_help,
                     "",
                     ""},
        command_case{"long_option_after_long_options",
                     {"--lf", "--quotes", "-l", "plain.txt", "x.bas"},
                     64,
                     "basify: wrong option: -l\n" + try_help,
                     "",
                     ""},
        command_case{
            "escapes_in_an_option",
            {"--n\x1b]0;T\x07\nfake: line", "plain.txt", "x.bas"},
            64,
            "basify: wrong option: '--n'$'\\033'']0;T'$'\\007\\n''fake: line'\n" + try_help,
            "",
            ""},
        command_case{"escapes_in_a_value",
                     {"--dialect=\x9b"
                      "2J",
                      "plain.txt", "x.bas"},
                     64,
                     "basify: unknown dialect ''$'\\233''2J' (qbasic, gwbasic, bbc or "
                     "spectrum)\n" +
                         try_help,
                     "",
                     ""},
        command_case{"escapes_in_a_name",
                     {"no\x1b[31mRED\x1b]0;TITLE\a\nfake: line", "x.bas"},
                     2,
                     "basify: 'no'$'\\033''[31mRED'$'\\033'']0;TITLE'$'\\007\\n''fake: line': "
                     "file not found\n",
                     "",
                     ""},
        command_case{"quote_and_blank_in_a_name",
                     {"it's here.txt", "x.bas"},
                     2,
                     "basify: 'it'\\''s here.txt': file not found\n",
                     "",
                     ""},
        command_case{"value_for_a_plain_option",
                     {"--lf=1", "plain.txt", "x.bas"},
                     64,
                     "basify: wrong option: --lf=1\n" + try_help,
                     "",
                     ""},
        command_case{"one_name",
                     {"plain.txt"},
                     64,
                     "basify: one name given: SOURCE and LISTING are wanted\n" + try_help,
                     "",
                     ""},
        command_case{"three_names",
                     {"a", "b", "c"},
                     64,
                     "basify: too many names: SOURCE and LISTING are wanted\n" + try_help,
                     "",
                     ""},
        command_case{"version", {"--version"}, 0, "", "-", "basify 1.1.0\n"},
        command_case{"version_wins_over_names",
                     {"plain.txt", "x.bas", "--version"},
                     0,
                     "",
                     "-",
                     "basify 1.1.0\n"}),
    [](const testing::TestParamInfo<command_case>& info) { return std::string(info.param.what); });

TEST(command_line_help, names_every_option_and_the_statuses_on_standard_output) {
  temp_folder folder;
  const command_line_result result = run_command_line(folder.path(), {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, "");
  EXPECT_EQ(result.standard_output.rfind("Usage: basify [OPTION]...\n", 0), 0U);
  for (const char* word : {"--lf", "--utf8", "--quotes", "--wrap[=N]", "--dialect=NAME", "--help",
                           "--version", "Exit status:", "201", "64", "255"}) {
    EXPECT_NE(result.standard_output.find(word), std::string::npos) << word;
  }
  for (size_t start = 0, end; (end = result.standard_output.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80U) << result.standard_output.substr(start, end - start);
  }
}

// An answer that cannot be written is a failure, as a listing that cannot be.
TEST(command_line_help, to_a_full_disk_fails_with_a_message) {
  temp_folder folder;
  std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" >/dev/full", "sh"};
  for (const std::string& word : basify_command()) {
    command.push_back(word);
  }
  for (const char* option : {"--help", "--version"}) {
    const command_line_result result = run_command_line(folder.path(), {option}, {}, command);
    EXPECT_EQ(result.status, 101) << option;
    EXPECT_EQ(result.standard_error, "basify: standard output: disk full\n") << option;
  }
}

// A hint names its text quoted, as a failure does.
TEST(command_line_hints, quote_the_name_of_the_text) {
  temp_folder folder;
  const std::string name = "say\x1b[2J.txt";
  folder.write(name, "say \"hi\"\r\n");
  const command_line_result result = run_command_line(folder.path(), {name, "x.bas"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error,
            "basify: 'say'$'\\033''[2J.txt': a \" in a line ends its PRINT string early: use "
            "--quotes\n");
}

// No names: the dialogue, which needs a terminal; with an option too.
TEST(command_line_dialogue, without_names_wants_a_terminal_even_with_options) {
  temp_folder folder;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--lf", "--wrap=40"}}) {
    const command_line_result result = run_command_line(folder.path(), arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standard_error.find("terminal"), std::string::npos) << result.standard_error;
  }
}

// ---- Failures leave the old listing and nothing else ------------------------------------

struct failure_case {
  const char* what;
  std::vector<std::string> arguments;
  int status;
};

class failed_conversion : public testing::TestWithParam<failure_case> {};

TEST_P(failed_conversion, keeps_the_old_listing_and_leaves_no_temporary_file) {
  temp_folder folder;
  folder.write("long.txt", numbered(301));
  fs::create_directory(folder.path() / "docs");
  folder.write("old.bas", "the old listing\r\n");
  const std::set<std::string> before = names_in(folder.path());
  const command_line_result result = run_command_line(folder.path(), GetParam().arguments);
  EXPECT_EQ(result.status, GetParam().status) << result.standard_error;
  EXPECT_EQ(folder.read("old.bas"), "the old listing\r\n");
  EXPECT_EQ(names_in(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    sources, failed_conversion,
    testing::Values(failure_case{"missing", {"missing.txt", "old.bas"}, 2},
                    failure_case{"more_than_300_lines", {"long.txt", "old.bas"}, 201},
                    failure_case{"folder", {"docs", "old.bas"}, 5}),
    [](const testing::TestParamInfo<failure_case>& info) { return std::string(info.param.what); });

// A paragraph so long that its pieces outgrow the statement table: error 201 in words.
TEST(command_line_limits, too_many_statements_is_error_201) {
  temp_folder folder;
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += std::string(600, '"') + "\r\n";
  }
  folder.write("quotes.txt", text);
  folder.write("old.bas", "old\r\n");
  const command_line_result result =
      run_command_line(folder.path(), {"--quotes", "--wrap=20", "quotes.txt", "old.bas"});
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(result.standard_error,
            "basify: quotes.txt: more than 5000 PRINT statements: use --parts\n");
  EXPECT_EQ(folder.read("old.bas"), "old\r\n");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"quotes.txt", "old.bas"}));
}

// ---- What replaces the old listing ------------------------------------------------------

TEST(replaced_listing, keeps_the_permissions_of_the_file_it_replaces) {
  temp_folder folder;
  folder.write("plain.txt", "Hello\r\n");
  folder.write("old.bas", "old\r\n");
  ASSERT_EQ(chmod(folder.file("old.bas").c_str(), 0640), 0);
  EXPECT_EQ(run_command_line(folder.path(), {"plain.txt", "old.bas"}).status, 0);
  EXPECT_EQ(folder.read("old.bas"), hello);
  struct stat info {};
  ASSERT_EQ(stat(folder.file("old.bas").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
}

TEST(replaced_listing, of_a_new_name_has_the_mode_a_new_file_gets) {
  temp_folder folder;
  folder.write("plain.txt", "Hello\r\n");
  const mode_t mask = umask(022);
  EXPECT_EQ(run_command_line(folder.path(), {"plain.txt", "new.bas"}).status, 0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(folder.file("new.bas").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644U);
}

// A symbolic link stays a link: the file it points to gets the listing, and the
// temporary file lay beside that file.
TEST(replaced_listing, through_a_symbolic_link_replaces_its_target) {
  temp_folder folder;
  folder.write("plain.txt", "Hello\r\n");
  fs::create_directory(folder.path() / "real");
  folder.write("real/target.bas", "old\r\n");
  fs::create_symlink("real/target.bas", folder.path() / "link.bas");
  EXPECT_EQ(run_command_line(folder.path(), {"plain.txt", "link.bas"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(folder.path() / "link.bas"));
  EXPECT_EQ(folder.read("real/target.bas"), hello);
  EXPECT_EQ(names_in(folder.path() / "real"), (std::set<std::string>{"target.bas"}));
}

// A device is written in place.
TEST(replaced_listing, a_device_is_written_in_place) {
  temp_folder folder;
  folder.write("plain.txt", "Hello\r\n");
  EXPECT_EQ(run_command_line(folder.path(), {"plain.txt", "/dev/null"}).status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The listing may replace its own source.
TEST(replaced_listing, may_be_the_source_itself) {
  temp_folder folder;
  folder.write("plain.txt", "Hello\r\n");
  EXPECT_EQ(run_command_line(folder.path(), {"plain.txt", "plain.txt"}).status, 0);
  EXPECT_EQ(folder.read("plain.txt"), hello);
}

// ---- The same listing as the dialogue's ---------------------------------------------

// Every source of the reader's tests (its seed corpus) and every example, converted with
// no option and with every option, from the command line and through the dialogue.
std::vector<fs::path> reader_fixtures() {
  std::vector<fs::path> fixtures;
  for (const char* folder : {BASIFY_READER_FIXTURES, BASIFY_EXAMPLES}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".bas") {
        fixtures.push_back(entry.path());
      }
    }
  }
  std::sort(fixtures.begin(), fixtures.end());
  return fixtures;
}

class same_listing : public basify_test,
                     public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(same_listing, from_the_command_line_and_the_dialogue) {
  const std::vector<fs::path> fixtures = reader_fixtures();
  ASSERT_GE(fixtures.size(), 10U);
  const std::vector<std::string>& option_words = GetParam();
  std::vector<std::string> command = basify_command();
  command.insert(command.end(), option_words.begin(), option_words.end());
  for (const fs::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.filename().string());
    const std::string name = fixture.filename().string();
    put_file(name, read_bytes(fixture));
    std::vector<std::string> arguments = option_words;
    arguments.insert(arguments.end(), {name, name + ".cli"});
    const command_line_result cli = run_command_line(work(), arguments);
    session_options session_setup;
    session_setup.command = command;
    start(session_setup);
    ASSERT_TRUE(answer_names(name, name + ".dlg"));
    if (cli.status == 0) {
      ASSERT_TRUE(at_question());
      EXPECT_EQ(file(name + ".cli"), file(name + ".dlg"));
      session().send("n");
      ASSERT_TRUE(ended_with(0));
    } else {
      ASSERT_TRUE(ended_with(cli.status));
      EXPECT_FALSE(has_file(name + ".cli"));
    }
    take_standard_error();
  }
}

const std::array<const char*, 9> option_set_names = {"none",    "all",         "quotes_wrap_20",
                                                     "gwbasic", "gwbasic_all", "bbc",
                                                     "bbc_all", "spectrum",    "spectrum_all"};

INSTANTIATE_TEST_SUITE_P(
    options, same_listing,
    testing::Values(
        std::vector<std::string>{},
        std::vector<std::string>{"--lf", "--utf8", "--quotes", "--wrap"},
        std::vector<std::string>{"--quotes", "--wrap=20"},
        std::vector<std::string>{"--dialect=gwbasic"},
        std::vector<std::string>{"--dialect=gwbasic", "--lf", "--utf8", "--quotes", "--wrap"},
        std::vector<std::string>{"--dialect=bbc"},
        std::vector<std::string>{"--dialect=bbc", "--lf", "--utf8", "--quotes", "--wrap"},
        std::vector<std::string>{"--dialect=spectrum"},
        std::vector<std::string>{"--dialect=spectrum", "--lf", "--utf8", "--quotes", "--wrap"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& info) {
      return std::string(option_set_names.at(info.index));
    });

}  // namespace
