// Runs qbjc under Node.js in a pseudo-terminal.
#include "qbjc.h"

#include <iconv.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "terminal_screen.h"

namespace {

// A deadline for one screen or the end: a stuck run, not a slow one (Node.js compiles
// the listing first, which takes about a second).
constexpr std::chrono::milliseconds deadline{20000};
// Long enough for a program that does not wait to print on.
constexpr std::chrono::milliseconds quiet_time{300};

constexpr int columns = 80;
constexpr int rows = 25;

const std::string& node_program() {
  static const std::string node = BASIFY_NODE;
  return node;
}

const std::string& qbjc_script() {
  static const std::string script = BASIFY_QBJC_FOLDER "/node_modules/qbjc/dist/qbjc.js";
  return script;
}

// The glyphs of the codes below 32 that PRINT shows rather than obeys, and of 127; 0
// where PRINT obeys the code (bell, tab, line feed, home, form feed, return, the cursor
// moves 28-31), which stays as it is.
constexpr std::array<char32_t, 32> low_glyphs = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0,       //
    0x25D8, 0,      0,      0,      0,      0,      0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0,      0,      0,      0};

// The upper half through the C library's own code page 437 table.
std::string upper_half(unsigned char byte) {
  iconv_t to_utf8 = iconv_open("UTF-8", "CP437");
  if (to_utf8 == reinterpret_cast<iconv_t>(-1)) {
    return "?";
  }
  std::array<char, 1> in{static_cast<char>(byte)};
  std::array<char, 8> out{};
  char* in_at = in.data();
  char* out_at = out.data();
  size_t in_left = in.size();
  size_t out_left = out.size();
  const size_t done = iconv(to_utf8, &in_at, &in_left, &out_at, &out_left);
  iconv_close(to_utf8);
  return done == static_cast<size_t>(-1) ? "?" : std::string(out.data(), out_at);
}

// Takes the terminal controls out of what qbjc wrote: CSI sequences and other escapes.
std::string without_controls(const std::string& written) {
  std::string out;
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\x1b') {
      out += written[i];
    } else if (i + 1 < written.size() && written[i + 1] == '[') {
      i += 2;
      while (i < written.size() && (written[i] < 0x40 || written[i] > 0x7e)) {
        ++i;
      }
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace

const std::string& qbjc_missing() {
  static const std::string why = [] {
    if (node_program().empty()) {
      return std::string("no Node.js here: scripts/deps.sh test installs nodejs");
    }
    if (!std::filesystem::exists(qbjc_script())) {
      return std::string("no qbjc in " BASIFY_QBJC_FOLDER
                         ": scripts/deps.sh test installs qbjc 0.1.2 there");
    }
    return std::string();
  }();
  return why;
}

std::string cp437_glyphs(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out += upper_half(byte);
    } else if (byte == 0x7f) {
      out += utf8(U'\x2302');
    } else if (byte < 0x20 && low_glyphs[byte] != 0) {
      out += utf8(low_glyphs[byte]);
    } else {
      out += c;
    }
  }
  return out;
}

std::string screen_of(const std::string& printed) {
  terminal_screen screen(columns, rows);
  screen.feed("\x1b[2J\x1b[H" + cp437_glyphs(printed));
  return screen.dump();
}

qbjc_run::qbjc_run(const std::string& listing) {
  folder_.write("LISTING.BAS", cp437_glyphs(read_bytes(listing)));
  session_options options;
  options.command = {node_program(), qbjc_script(), "--run", "LISTING.BAS"};
  options.folder = folder_.path();
  options.columns = columns;
  options.rows = rows;
  session_ = std::make_unique<pty_session>(options);
}

bool qbjc_run::wait_for_screen(const std::string& printed) {
  const std::string expected = screen_of(printed);
  return session_->wait_until(
      [&](const terminal_screen& screen) { return screen.dump() == expected; }, deadline);
}

bool qbjc_run::waits_for_a_key() {
  // qbjc puts the terminal in raw mode at its first INPUT$; a key sent before that would
  // be echoed onto the screen by the terminal's line discipline.
  const auto end = std::chrono::steady_clock::now() + deadline;
  while ((session_->modes_now().c_lflag & ICANON) != 0 && session_->running() &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string shown = session_->screen().dump();
  const bool changed = session_->wait_until(
      [&](const terminal_screen& screen) { return screen.dump() != shown; }, quiet_time);
  return !changed && session_->running();
}

void qbjc_run::press(char key) {
  session_->send(std::string(1, key));
}

bool qbjc_run::wait_for_end() {
  return session_->wait_for_exit(deadline);
}

std::string qbjc_run::text() const {
  return without_controls(session_->transcript());
}
