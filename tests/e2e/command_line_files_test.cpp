// The command line's files beside a hostile neighbour and under every ending: planted
// links in a sticky folder (fs.protected_symlinks), files of other users, hard links, a
// folder that may not be written, a FIFO as the source, long names, signals at any
// moment, and a listing sent to a terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "basify_session.h"
#include "child_process.h"
#include "command_line_run.h"
#include "forked_child.h"
#include "temp_folder.h"
#include "unprivileged_user.h"

namespace fs = std::filesystem;

namespace {

const std::string hello = hello_listing;

// Another user than this process's and than the unprivileged one: the neighbour who
// plants links.
constexpr uid_t neighbour_id = 65533;

struct stat stat_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// basify copied into `folder`, so that a user who cannot reach the build folder can run
// it (another build's basify is a command that runs the basify beside it: both go).
std::vector<std::string> reachable_program(const fs::path& folder) {
  const fs::path program = BASIFY_PROGRAM;
  fs::copy_file(program, folder / program.filename(), fs::copy_options::overwrite_existing);
  if (program.filename() != "basify") {
    fs::copy_file(program.parent_path() / "basify", folder / "basify",
                  fs::copy_options::overwrite_existing);
  }
  return {(folder / program.filename()).string()};
}

// fs.protected_symlinks set to 1 (as Debian sets it) for one test, and put back. The
// setting is the whole machine's: a lock file keeps the tests that set it (ctest runs
// them in parallel) from putting it back under each other.
class protected_symlinks {
 public:
  protected_symlinks() {
    lock_ = open("/tmp/basify-protected-symlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ >= 0) {
      flock(lock_, LOCK_EX);
    }
    std::ifstream in(path_);
    in >> before_;
    if (!in) {
      why_ = "cannot read " + std::string(path_);
      return;
    }
    if (before_ == "1") {
      return;
    }
    std::ofstream out(path_);
    out << "1\n";
    out.flush();
    if (!out) {
      why_ = "fs.protected_symlinks is " + before_ + " and cannot be set here (it needs root)";
      return;
    }
    changed_ = true;
  }
  ~protected_symlinks() {
    if (changed_) {
      std::ofstream(path_) << before_ << "\n";
    }
    if (lock_ >= 0) {
      close(lock_);  // and the lock with it
    }
  }
  protected_symlinks(const protected_symlinks&) = delete;
  protected_symlinks& operator=(const protected_symlinks&) = delete;
  const std::string& why_not() const { return why_; }

 private:
  static constexpr const char* path_ = "/proc/sys/fs/protected_symlinks";
  std::string before_;
  std::string why_;
  bool changed_ = false;
  int lock_ = -1;
};

// ---- Links planted in a sticky, world-writable folder ------------------------------------

// A victim's file, a shared sticky folder of mode 1777 and, in it, the neighbour's link
// shared/out.bas to that file. The kernel refuses the victim to follow it.
class planted_link : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "planting another user's link needs root (lchown)";
    }
    if (!guard_.why_not().empty()) {
      GTEST_SKIP() << guard_.why_not();
    }
    chmod(root_.path().c_str(), 0755);
    fs::create_directory(shared());
    chmod(shared().c_str(), 01777);
    root_.write("text.txt", "Hello\r\n");
  }

  fs::path shared() const { return root_.path() / "shared"; }

  // The neighbour's link shared/out.bas to `target`.
  void plant_link_to(const fs::path& target, uid_t owner) {
    fs::create_symlink(target, shared() / "out.bas");
    ASSERT_EQ(lchown((shared() / "out.bas").c_str(), owner, owner), 0);
  }

  // Nothing changed: the link is still the one link of the shared folder.
  void expect_only_the_link_left() {
    EXPECT_EQ(names_in(shared()), std::set<std::string>{"out.bas"});
    EXPECT_TRUE(fs::is_symlink(shared() / "out.bas"));
  }

  protected_symlinks guard_;
  temp_folder root_;
};

// alice (the unprivileged user) and the neighbour's link to her 0600 .bashrc.
TEST_F(planted_link, to_a_users_own_file_is_refused_with_nothing_changed) {
  const std::string why = why_access_cannot_be_refused();
  if (!why.empty()) {
    GTEST_SKIP() << why;
  }
  const fs::path home = root_.path() / "home";
  fs::create_directory(home);
  write_bytes(home / ".bashrc", "alias ls='ls -F'\n");
  chmod((home / ".bashrc").c_str(), 0600);
  give_to_unprivileged_user(home);
  give_to_unprivileged_user(home / ".bashrc");
  plant_link_to(home / ".bashrc", neighbour_id);
  const std::vector<std::string> program = reachable_program(root_.path());
  const command_line_result result = run_command_line(root_.path(), {"text.txt", "shared/out.bas"},
                                                      {}, program, run_as::unprivileged);
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.standard_error, "basify: shared/out.bas: access denied\n");
  EXPECT_EQ(read_bytes(home / ".bashrc"), "alias ls='ls -F'\n");
  EXPECT_EQ(stat_of(home / ".bashrc").st_mode & 07777, 0600U);
  EXPECT_EQ(names_in(home), std::set<std::string>{".bashrc"});
  expect_only_the_link_left();
}

// The guard holds for root too: a root-only file and a character device stay as they are.
TEST_F(planted_link, is_refused_to_root_too) {
  const fs::path locked = root_.path() / "locked";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0700);
  write_bytes(locked / "secret", "root's own\n");
  chmod((locked / "secret").c_str(), 0600);
  const bool device = mknod((locked / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  for (const char* target : {"secret", "null"}) {
    SCOPED_TRACE(target);
    if (std::string(target) == "null" && !device) {
      continue;  // no device can be made here (a container without mknod)
    }
    fs::remove(shared() / "out.bas");
    plant_link_to(locked / target, unprivileged_user_id);
    const command_line_result result =
        run_command_line(root_.path(), {"text.txt", "shared/out.bas"});
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.standard_error, "basify: shared/out.bas: access denied\n");
    expect_only_the_link_left();
  }
  EXPECT_EQ(read_bytes(locked / "secret"), "root's own\n");
  EXPECT_EQ(stat_of(locked / "secret").st_mode & 07777, 0600U);
  if (device) {
    EXPECT_TRUE(S_ISCHR(stat_of(locked / "null").st_mode));
  }
  EXPECT_EQ(names_in(locked).size(), device ? 2U : 1U);
}

// A link the kernel lets this user follow (their own) to a device or a FIFO: written in
// place, as the device or FIFO named directly is.
TEST(linked_special_file, is_written_in_place) {
  temp_folder folder;
  folder.write("text.txt", "Hello\r\n");
  fs::create_symlink("/dev/null", folder.path() / "null.bas");
  command_line_result result = run_command_line(folder.path(), {"text.txt", "null.bas"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "null.bas"));

  ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", folder.path() / "fifo.bas");
  std::string got;
  std::thread reader([&] { got = folder.read("fifo"); });
  result = run_command_line(folder.path(), {"text.txt", "fifo.bas"});
  reader.join();
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(got, hello);
  EXPECT_TRUE(fs::is_fifo(folder.path() / "fifo"));
  EXPECT_EQ(names_in(folder.path()),
            (std::set<std::string>{"text.txt", "null.bas", "fifo", "fifo.bas"}));
}

// ---- An existing listing keeps what it is ----------------------------------------------

class existing_listing : public testing::Test {
 protected:
  void SetUp() override {
    const std::string why = why_access_cannot_be_refused();
    if (!why.empty()) {
      GTEST_SKIP() << why;
    }
    if (geteuid() != 0) {
      GTEST_SKIP() << "files of another user need root to make";
    }
    chmod(root_.path().c_str(), 0755);
    root_.write("text.txt", "Hello\r\n");
    program_ = reachable_program(root_.path());
  }

  command_line_result run_unprivileged(const std::string& listing) {
    return run_command_line(root_.path(), {"text.txt", listing}, {}, program_,
                            run_as::unprivileged);
  }

  temp_folder root_;
  std::vector<std::string> program_;
};

// A listing that this user may write in a folder they may not: written in place, as cp
// writes it.
TEST_F(existing_listing, in_a_folder_the_user_cannot_write_is_written_in_place) {
  const fs::path folder = root_.path() / "ro";
  fs::create_directory(folder);
  write_bytes(folder / "old.bas", "old\r\n");
  give_to_unprivileged_user(folder / "old.bas");
  chmod(folder.c_str(), 0555);
  const command_line_result result = run_unprivileged("ro/old.bas");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(read_bytes(folder / "old.bas"), hello);
  EXPECT_EQ(names_in(folder), std::set<std::string>{"old.bas"});
}

// Another user's file that this user may write: it stays theirs, with its mode.
TEST_F(existing_listing, of_another_user_keeps_its_owner_and_mode) {
  const fs::path folder = root_.path() / "mine";
  fs::create_directory(folder);
  give_to_unprivileged_user(folder);
  write_bytes(folder / "old.bas", "old\r\n");
  ASSERT_EQ(chown((folder / "old.bas").c_str(), neighbour_id, neighbour_id), 0);
  chmod((folder / "old.bas").c_str(), 0666);
  const command_line_result result = run_unprivileged("mine/old.bas");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(read_bytes(folder / "old.bas"), hello);
  const struct stat info = stat_of(folder / "old.bas");
  EXPECT_EQ(info.st_uid, neighbour_id);
  EXPECT_EQ(info.st_mode & 07777, 0666U);
  EXPECT_EQ(names_in(folder), std::set<std::string>{"old.bas"});
}

// A listing of two hard links: written in place, so that both names show the new one.
TEST(hard_linked_listing, keeps_its_links) {
  temp_folder folder;
  folder.write("text.txt", "Hello\r\n");
  folder.write("old.bas", "old\r\n");
  fs::create_hard_link(folder.path() / "old.bas", folder.path() / "other.bas");
  const command_line_result result = run_command_line(folder.path(), {"text.txt", "old.bas"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(folder.read("old.bas"), hello);
  EXPECT_EQ(folder.read("other.bas"), hello);
  EXPECT_EQ(fs::hard_link_count(folder.path() / "old.bas"), 2U);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"text.txt", "old.bas", "other.bas"}));
}

// ---- A FIFO as the source ---------------------------------------------------------------

// A FIFO is read as any reader reads one: basify waits until a writer comes.
TEST(fifo_source, waits_for_its_writer) {
  temp_folder folder;
  ASSERT_EQ(mkfifo(folder.file("ff").c_str(), 0600), 0);
  // The writer comes once basify waits, and gives up when no reader ever opens the FIFO.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int tries = 0; tries < 1000; ++tries) {
      const int fd = open(folder.file("ff").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        EXPECT_EQ(write(fd, "Hello\r\n", 7), 7);
        close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "basify never opened the FIFO to read it";
  });
  const command_line_result result = run_command_line(folder.path(), {"ff", "out.bas"});
  writer.join();
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(folder.read("out.bas"), hello);
}

// A break while it waits ends basify as a break does, with no listing.
TEST(fifo_source, wait_ends_at_a_break) {
  temp_folder folder;
  ASSERT_EQ(mkfifo(folder.file("ff").c_str(), 0600), 0);
  std::vector<std::string> words = basify_command();
  words.insert(words.end(), {"ff", "out.bas"});
  std::vector<char*> argv = pointers_to(words);
  const std::string where = folder.path().string();
  const pid_t pid = fork_child([&] {
    child_default_signals();
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(where.c_str()) != 0) {
      child_fail("set-up");
    }
    execv(argv[0], argv.data());
    child_fail("execv");
  });
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGINT);
  const exit_result result = wait_for_child(pid, std::chrono::seconds(10));
  EXPECT_EQ(shell_status(result), 255) << describe(result);
  EXPECT_FALSE(fs::exists(folder.path() / "out.bas"));
}

// ---- Long names ---------------------------------------------------------------------------

// What the file system takes: a listing's name of 250 bytes (the temporary's name is cut
// to fit a component), and a source's path of more than 255 bytes.
TEST(long_names, are_taken_as_the_file_system_takes_them) {
  temp_folder folder;
  const std::string long_name = std::string(246, 'n') + ".bas";
  folder.write("text.txt", "Hello\r\n");
  folder.write(long_name, "old\r\n");
  command_line_result result = run_command_line(folder.path(), {"text.txt", long_name});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(folder.read(long_name), hello);
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"text.txt", long_name}));

  fs::path deep = "deep";
  for (int i = 0; i < 4; ++i) {
    deep /= std::string(75, static_cast<char>('a' + i));
  }
  fs::create_directories(folder.path() / deep);
  write_bytes(folder.path() / deep / "text.txt", "Hello\r\n");
  const std::string source = (deep / "text.txt").string();
  ASSERT_GT(source.size(), 300U);
  result = run_command_line(folder.path(), {source, (deep / std::string(250, 'm')).string()});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(read_bytes(folder.path() / deep / std::string(250, 'm')), hello);
  EXPECT_EQ(names_in(folder.path() / deep),
            (std::set<std::string>{"text.txt", std::string(250, 'm')}));
}

// ---- Endings while the listing is being written ------------------------------------------

// A text whose listing takes a while to write: 300 lines cut into many statements.
std::string long_text() {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += std::string(95, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  return text;
}

const std::vector<std::string> long_conversion = {"--wrap=20", "text.txt", "old.bas"};

// basify converting the long text into old.bas in `folder`, with no terminal.
pid_t start_conversion(const fs::path& folder) {
  std::vector<std::string> words = basify_command();
  words.insert(words.end(), long_conversion.begin(), long_conversion.end());
  std::vector<char*> argv = pointers_to(words);
  const std::string where = folder.string();
  return fork_child([&] {
    child_default_signals();
    const int null = open("/dev/null", O_RDWR);
    if (setsid() < 0 || null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(where.c_str()) != 0) {
      child_fail("set-up");
    }
    execv(argv[0], argv.data());
    child_fail("execv");
  });
}

// Whether the child has ended, leaving it to be waited for.
bool has_ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid != 0;
}

bool temporary_left(const fs::path& folder) {
  return names_in(folder) != std::set<std::string>{"text.txt", "old.bas"};
}

class ending_signals : public testing::Test {
 protected:
  void SetUp() override {
    folder_.write("text.txt", long_text());
    const command_line_result whole = run_command_line(folder_.path(), long_conversion);
    ASSERT_EQ(whole.status, 0) << whole.standard_error;
    new_listing_ = folder_.read("old.bas");
  }

  // The old listing whole, or the new one whole, and nothing beside it.
  void expect_one_whole_listing() {
    const std::string now = folder_.read("old.bas");
    EXPECT_TRUE(now == "old\r\n" || now == new_listing_) << now.size() << " bytes";
    EXPECT_FALSE(temporary_left(folder_.path()));
  }

  temp_folder folder_;
  std::string new_listing_;
};

// Each catchable signal that ends a program, sent while the temporary exists (basify is
// stopped until the folder shows it): the temporary goes, the old listing stays, and the
// status is 128 + the signal.
TEST_F(ending_signals, each_removes_the_temporary) {
  if (BASIFY_PROGRAM_IS_OTHER_BUILDS != 0) {
    GTEST_SKIP() << "the program under test is another build's, run by qemu-user, which "
                    "ends a stopped program by some signals sent meanwhile (SIGIO, SIGPWR, "
                    "SIGSEGV) without running its handler; the endings at random moments "
                    "are tested there";
  }
  std::vector<int> signals = {SIGTERM, SIGHUP, SIGQUIT,  SIGUSR1,      SIGALRM,
                              SIGABRT, SIGSYS, SIGSEGV,  SIGBUS,       SIGTRAP,
                              SIGILL,  SIGIO,  SIGRTMIN, SIGRTMIN + 3, SIGRTMAX};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  int caught = 0;
  for (const int number : signals) {
    SCOPED_TRACE(strsignal(number));
    bool sent = false;
    for (int attempt = 0; attempt < 20 && !sent; ++attempt) {
      folder_.write("old.bas", "old\r\n");
      const pid_t pid = start_conversion(folder_.path());
      ASSERT_GT(pid, 0);
      // Looks until basify ends (or, should it hang, for 10 seconds).
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (int look = 0; std::chrono::steady_clock::now() < give_up; ++look) {
        kill(pid, SIGSTOP);
        if (temporary_left(folder_.path())) {
          kill(pid, number);
          sent = true;
        }
        kill(pid, SIGCONT);
        if (sent || has_ended(pid)) {
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(look % 50));
      }
      const exit_result result = wait_for_child(pid, std::chrono::seconds(10));
      if (sent) {
        EXPECT_TRUE(result.exited) << "the signal's default action: " << describe(result);
        EXPECT_EQ(shell_status(result), 128 + number) << describe(result);
        // Stopped inside the rename's window, where every signal is held, the signal
        // comes after the rename: then the new listing stands whole instead of the old.
        expect_one_whole_listing();
        ++caught;
      }
    }
  }
  if (caught == 0) {
    GTEST_SKIP() << "basify was never stopped while its temporary existed";
  }
}

// SIGTERM and SIGHUP at random moments from the start: never a temporary left, never a
// listing half written.
TEST_F(ending_signals, at_random_moments_leave_one_whole_listing) {
  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  for (int run = 0; run < 300; ++run) {
    folder_.write("old.bas", "old\r\n");
    const pid_t pid = start_conversion(folder_.path());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(pid, run % 2 == 0 ? SIGTERM : SIGHUP);
    const exit_result result = wait_for_child(pid, std::chrono::seconds(10));
    ASSERT_TRUE(result.exited || result.signal != 0) << describe(result);
    expect_one_whole_listing();
    if (HasFailure()) {
      return;
    }
  }
}

// ---- A listing sent to a terminal ------------------------------------------------------

// To a terminal, the listing shows as the dialogue would show it: its text's escapes and
// 8-bit controls as glyphs, not one of them raw.
class listing_to_a_terminal : public basify_test {};

TEST_F(listing_to_a_terminal, shows_every_byte_as_a_glyph) {
  put_file("evil.txt",
           "\x1b]52;c;aGk=\x07 \x1b[6n \x9b"
           "31m\r\n");
  session_options options;
  options.command = basify_command();
  options.command.insert(options.command.end(), {"evil.txt", "-"});
  start(options);
  ASSERT_TRUE(session().wait_for_exit());
  EXPECT_EQ(session().result().status, 0);
  const std::string& sent = session().transcript();
  EXPECT_EQ(sent.find('\x1b'), std::string::npos) << sent;
  EXPECT_EQ(sent.find("\xc2\x9b"), std::string::npos) << "a C1 control in UTF-8";
  // ESC is the arrow glyph, 0x9B the cent sign, BEL the bell that the console rings.
  EXPECT_NE(sent.find("PRINT \"\u2190]52;c;aGk=\x07 \u2190[6n \u00a2"
                      "31m\""),
            std::string::npos)
      << sent;
  EXPECT_NE(sent.find("VIEW PRINT 1 TO 25"), std::string::npos);
}

}  // namespace
