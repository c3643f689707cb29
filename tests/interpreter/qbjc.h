// The QBasic compiler qbjc (npm's qbjc 0.1.2, which scripts/deps.sh test installs into
// build-qbjc/), run on a qbasic listing in a pseudo-terminal: it reads its keys from a
// terminal, as INPUT$ wants, and writes the program's screen as a terminal's text, which
// libvterm reads back.
//
// qbjc reads its source as UTF-8 and prints each character as UTF-8, where QBasic reads
// and prints code page 437 bytes; so the listing it gets is the listing with each byte
// that shows a glyph written as that glyph's character, and the screen it makes is
// compared with the glyphs the bytes show.
#pragma once

#include <memory>
#include <string>

#include "pty_session.h"
#include "temp_folder.h"

// Why qbjc cannot run here (no Node.js, or qbjc not installed), or empty when it can.
const std::string& qbjc_missing();

// The listing's bytes as qbjc takes them, and a printed text's as the screen shows them:
// code page 437 in UTF-8. The controls that PRINT obeys stay as they are.
std::string cp437_glyphs(const std::string& bytes);

// A run of `listing` (a file) in qbjc, in a folder of its own, on an 80 x 25 terminal.
class qbjc_run {
 public:
  explicit qbjc_run(const std::string& listing);

  // Waits until the screen shows what `printed` shows on a screen cleared before it,
  // every row; false at the deadline, or when the program ended without showing it.
  bool wait_for_screen(const std::string& printed);
  // After the screen came: the program reads keys (the terminal is in raw mode), nothing
  // more comes for a while, and it still runs.
  bool waits_for_a_key();
  void press(char key);
  // Waits for the end: false at the deadline.
  bool wait_for_end();

  exit_result result() const { return session_->result(); }
  // What qbjc printed with the terminal controls taken out, and its screen.
  std::string text() const;
  std::string screen_dump() const { return session_->screen().dump(); }

 private:
  temp_folder folder_;
  std::unique_ptr<pty_session> session_;
};

// What `printed` shows on an 80 x 25 screen cleared before it, as the screen's dump.
std::string screen_of(const std::string& printed);
