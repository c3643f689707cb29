// The console device over /dev/tty: raw mode, paint pacing, key input and the restores.
//
// Rules of this file: every byte for the terminal comes from the painter and goes out
// through `send`, in one write per paint (more only when a paint fills the buffer); the
// terminal is read without blocking; what a signal handler may need (the emergency
// restore) is built before it can be needed.
#include "platform/terminal/posix/tty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/console_device.h"
#include "platform/console/keys.h"
#include "platform/files/text_file.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/pending_signals.h"
#include "platform/runtime/posix/descriptor_wait.h"
#include "platform/runtime/posix/signal_wakeup.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/painter.h"
#include "platform/terminal/posix/locale_charset.h"
#include "platform/terminal/posix/terminfo_entry.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminfo_flags.h"

namespace {

constexpr long long paint_interval_ms = 20;  // a frame of a fast-moving screen
constexpr long long answer_wait_ms = 100;    // the longest the first paint waits for answers
// How often the waits look whether the terminal's modes were put back under them, and
// for how long after the start.
constexpr long long modes_check_ms = 10;
constexpr long long modes_watch_ms = 1000;
// How long an ending waits, at most, for a terminal that takes no output.
constexpr int stalled_write_ms = 500;

// The bytes that the emergency restore writes, one for each place the cursor can be left
// (the report that SIGFPE writes keeps it at the cursor), rebuilt before each paint goes
// out so that a signal handler never builds anything. Two copies: the handler reads the
// one that `emergency_current` names while the other is rebuilt.
using emergency_bytes = std::array<restore_buffer, 2>;  // by ending_cursor

struct terminal_state {
  int fd = -1;
  termios original{};
  volatile sig_atomic_t raw = 0;  // the terminal is in raw mode: a restore is due
  bool lost = false;              // the terminal went away: nothing more is written
  bool stalled = false;      // a break came while the terminal took no output: writes are bounded
  bool handed_back = false;  // an ending put the terminal back: it is not taken again
  painted_screen painted;
  paint_buffer out;
  key_decoder decoder;
  std::array<uint8_t, 256> input{};  // bytes read and not yet decoded
  size_t input_next = 0;
  size_t input_end = 0;
  long long last_tick_ms = 0;  // when the decoder last heard of the time
  long long started_ms = 0;
  bool paint_due = false;  // the model changed since the last paint
  long long last_paint_ms = -paint_interval_ms;
  std::array<emergency_bytes, 2> emergency{};
  volatile sig_atomic_t emergency_current = 0;
  terminal_charset charset;      // the locale's 8-bit set, when it is one
  bool questions_asked = false;  // the background and attributes queries have gone out
  bool attributes_in = false;    // DA1 has come, the last answer: nothing more is waited for
  // GNU screen answers DA1 itself, at once, and passes the background question on to the
  // terminal it runs in, whose answer comes after: inside it (STY names its session) DA1
  // does not end the wait, a background answer does.
  bool background_follows_attributes = false;
  background_kind answered = background_kind::unknown;  // what OSC 11 told, if it came
  int held_key = key_none;  // a key typed while the first paint waited for the answers
};

terminal_state terminal;

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes all of `bytes` where no wait may last (after a stall, in the emergency restore),
// retrying interrupted and partial writes; a full terminal queue is waited for, at most
// `stalled_write_ms` at a time. Returns false when the terminal is gone or takes nothing.
// Async-signal-safe.
bool write_all(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const descriptor_wait writable =
          wait_on_descriptor(fd, POLLOUT, stalled_write_ms, wake_on_signal::no);
      if ((writable.ready > 0 && (writable.events & POLLOUT) != 0) ||
          (writable.ready < 0 && writable.error == EINTR)) {
        continue;
      }
    }
    return false;
  }
  return true;
}

// Waits until the terminal takes output again, or a break comes (false). A terminal whose
// reader has stopped (a stopped emulator, a paused SSH client) takes nothing for as long
// as it likes: the break must end that wait as it ends the waits on files.
bool wait_until_writable() {
  for (;;) {
    if (break_pending()) {
      return false;
    }
    const descriptor_wait wait =
        wait_on_descriptor(terminal.fd, POLLOUT, longest_wait_ms(), wake_on_signal::yes);
    if (wait.ready > 0 && wait.woken) {
      drain_signal_wakeup();  // a resize or a continue is taken at the next paint or wait
    }
    if (wait.ready > 0 && wait.events != 0) {
      return true;  // writable, or gone, which the next write tells
    }
  }
}

// The break came while the terminal took no output: what it has not taken is thrown away,
// so that the break's "^C" and the restore fit, and from now on every write waits a
// bounded time. The rest of the paint under way is dropped; where the terminal's cursor and
// colour stand is no longer known.
void give_up_stalled_output() {
  terminal.stalled = true;
  tcflush(terminal.fd, TCOFLUSH);
  terminal.painted.cursor_column = 0;
  terminal.painted.cursor_row = 0;
  terminal.painted.sgr = 0;
}

// Writes all of `bytes`; a full terminal queue is waited for until the terminal takes
// more or a break comes.
void send(const char* bytes, size_t length) {
  if (terminal.lost || terminal.fd < 0) {
    return;
  }
  while (length > 0 && !terminal.stalled) {
    const ssize_t n = write(terminal.fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_until_writable()) {
        give_up_stalled_output();
        return;
      }
    } else if (n >= 0 || errno != EINTR) {
      terminal.lost = true;
      return;
    }
  }
  if (length > 0 && !write_all(terminal.fd, bytes, length)) {
    terminal.lost = true;
  }
}

void prepare_emergency_restore() {
  const int next = 1 - terminal.emergency_current;
  emergency_bytes& bytes = terminal.emergency[static_cast<size_t>(next)];
  for (const ending_cursor place : {ending_cursor::at_cursor, ending_cursor::below_contents}) {
    restore_buffer& out = bytes[static_cast<size_t>(place)];
    clear_buffer(out);
    terminal_paint_emergency_restore(console, terminal.painted, place, out);
  }
  terminal.emergency_current = next;
}

// ---- Raw mode -----------------------------------------------------------------------

// Raw mode keeps the interrupt key (the break, Ctrl-C) and output processing, and nothing else
// of the line discipline: every other key, Ctrl-S, Ctrl-Z and Ctrl-\ among them, arrives.
termios raw_mode(const termios& original) {
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_oflag |= OPOST;
  // A CR and an LF the painter sends stay what they are: an LF moves one row down in the
  // same column, and no CR is dropped where the line discipline counts its own column.
  raw.c_oflag &= ~static_cast<tcflag_t>(OCRNL | ONLCR | ONOCR | ONLRET);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  const cc_t disabled = static_cast<cc_t>(_POSIX_VDISABLE);
  raw.c_cc[VQUIT] = disabled;
  raw.c_cc[VSUSP] = disabled;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = disabled;
#endif
#ifdef VSTATUS
  raw.c_cc[VSTATUS] = disabled;
#endif
  return raw;
}

// An emulator that sets a flag of its own on the terminal it starts the program in
// (xfce4-terminal's VTE sets IUTF8) reads the modes and writes them back. When its read
// came before raw mode was set and its write after, the line discipline is back in its
// cooked modes under the program: an LF goes out as CR LF, which breaks the painter's
// moves, the terminal's answers wait for a line end, unread, and are echoed. The modes
// it wrote are the ones to hand back, and raw mode is set over them again. Canonical
// input or echo back on tell such a write: raw mode always clears them, and every
// terminal takes that, so modes a terminal merely did not take in full are never
// mistaken for the ones to hand back.
bool modes_are_raw(const termios& now) {
  return (now.c_lflag & static_cast<tcflag_t>(ICANON | ECHO)) == 0;
}

// True when the modes had been put back and raw mode is set again.
bool keep_raw_mode() {
  termios now{};
  if (terminal.raw == 0 || tcgetattr(terminal.fd, &now) != 0 || modes_are_raw(now)) {
    return false;
  }
  terminal.original = now;
  const termios raw = raw_mode(now);
  tcsetattr(terminal.fd, TCSANOW, &raw);
  return true;
}

terminal_size query_size() {
  winsize size{};
  if (ioctl(terminal.fd, TIOCGWINSZ, &size) != 0) {
    return {};
  }
  return {size.ws_col, size.ws_row};
}

// Raw mode taken back where the modes were put back under the program; what the line
// discipline may have echoed meanwhile (the terminal's answers) is painted over by
// painting everything anew. The emulator's write comes early, before the terminal
// answers the questions: until DA1 is in, for `modes_watch_ms` after the start, the
// waits look every `modes_check_ms`, as canonical input would never wake them.
void take_raw_mode_back() {
  if (keep_raw_mode()) {
    terminal_forget(terminal.painted, query_size());
    terminal.paint_due = true;
  }
}

bool watching_modes() {
  return !terminal.attributes_in && now_ms() - terminal.started_ms < modes_watch_ms;
}

// ---- Input --------------------------------------------------------------------------

// The terminal is gone (hang-up): the program ends as on SIGHUP, writing nothing more.
[[noreturn]] void terminal_lost() {
  terminal.lost = true;
  end_program(exit_terminal_lost);
}

// The palette for what the terminal told: its answer to OSC 11; else COLORFGBG, which
// rxvt and others set to "fg;bg" or "fg;default;bg" (the last field counts); else none.
terminal_palette palette_told() {
  if (terminal.answered != background_kind::unknown) {
    return palette_for_background(terminal.answered);
  }
  const char* colorfgbg = std::getenv("COLORFGBG");
  return palette_for_background(colorfgbg != nullptr ? background_from_colorfgbg(colorfgbg)
                                                     : background_kind::unknown);
}

void use_palette(terminal_palette palette) {
  if (palette != terminal.painted.palette) {
    terminal_use_palette(terminal.painted, palette);
    terminal.paint_due = true;
  }
}

// The terminal told its background, or its attributes (the last answer to come). Once
// the screen is out, a background that arrives late repaints it in its palette.
void take_answer(const terminal_answer& answer) {
  if (answer.kind == answer_kind::attributes) {
    terminal.attributes_in = true;
    return;
  }
  const background_kind background = background_of(answer.background);
  if (background == background_kind::unknown) {
    return;
  }
  terminal.answered = background;
  if (terminal.painted.started) {
    use_palette(palette_told());
  }
}

// Decodes the bytes already read, up to the first key they complete; the terminal's
// answers among them are taken out.
int next_buffered_key() {
  while (terminal.input_next < terminal.input_end) {
    const decoded_input in =
        key_decoder_feed(terminal.decoder, terminal.input[terminal.input_next++]);
    if (in.kind == decoded_kind::answer) {
      take_answer(in.answer);
    } else if (in.kind == decoded_kind::key) {
      return in.key;
    }
  }
  return key_none;
}

// Tells the decoder how much time passed; a lone Esc may be complete now.
int pass_time() {
  const long long now = now_ms();
  const long long elapsed = now - terminal.last_tick_ms;
  terminal.last_tick_ms = now;
  return key_decoder_timeout(terminal.decoder, static_cast<int>(std::min(elapsed, 60000LL)));
}

// Reads what the terminal has, without blocking: the terminal throws pending input away
// when it raises SIGINT, so bytes that poll announced may be gone by the time of the read.
void read_input() {
  const ssize_t n = read(terminal.fd, terminal.input.data(), terminal.input.size());
  if (n > 0) {
    terminal.input_next = 0;
    terminal.input_end = static_cast<size_t>(n);
    terminal.last_tick_ms = now_ms();
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    return;
  }
  terminal_lost();  // end of file, or EIO: the terminal hung up
}

void paint_now();

// Continued after a stop: the terminal is taken again and the whole screen painted anew.
// When the stop handed the terminal back, the modes it has now are the ones to hand back
// at the end (the shell may have set its own meanwhile); raw mode is set either way.
void take_terminal_again() {
  if (terminal.handed_back || terminal.fd < 0) {
    return;
  }
  if (terminal.raw == 0) {
    tcgetattr(terminal.fd, &terminal.original);
    terminal.raw = 1;
  }
  const termios raw = raw_mode(terminal.original);
  tcsetattr(terminal.fd, TCSANOW, &raw);
  terminal.painted.line_drawing = false;  // the hand-back put the character set back
  terminal_forget(terminal.painted, query_size());
  terminal.paint_due = true;
}

// What the signals asked for since the last look: a continue takes the terminal again, a
// resize has everything painted again; both paint at the next paint.
void take_pending_changes() {
  if (take_pending_continue()) {
    take_terminal_again();
  }
  if (take_pending_resize()) {
    terminal_forget(terminal.painted, query_size());
    terminal.paint_due = true;
  }
}

// A signal woke the wait: a resize or a continue repaints at once; the caller tests the
// break.
void take_signals() {
  drain_signal_wakeup();
  take_pending_changes();
  if (terminal.paint_due) {
    paint_now();
  }
}

// Sends what the buffer holds, with the emergency restore rebuilt for what it paints.
void send_buffer() {
  if (terminal.out.overflowed) {
    // Not reachable (a paint stops while the buffer still has room for its next step),
    // but a cut paint must not leave the painter believing the terminal shows the model:
    // the next paint starts afresh.
    terminal_forget(terminal.painted, terminal.painted.size);
  }
  prepare_emergency_restore();
  send(terminal.out.bytes.data(), terminal.out.length);
  clear_buffer(terminal.out);
}

// Waits for the answers to the questions, at most until `deadline_ms`: until DA1 (the
// last) is in (inside GNU screen the background answer), a key is typed (held for the
// next wait for a key) or a signal wakes the wait (left for that wait to take).
void wait_for_answers(long long deadline_ms) {
  for (;;) {
    const int buffered = next_buffered_key();
    if (buffered != key_none) {
      terminal.held_key = buffered;
      return;
    }
    const bool answered = terminal.background_follows_attributes
                              ? terminal.answered != background_kind::unknown
                              : terminal.attributes_in;
    if (answered || terminal.lost) {
      return;
    }
    take_raw_mode_back();
    const long long left = deadline_ms - now_ms();
    if (left <= 0) {
      return;
    }
    const descriptor_wait wait = wait_on_descriptor(
        terminal.fd, POLLIN, static_cast<int>(std::min(left, modes_check_ms)), wake_on_signal::yes);
    if (wait.ready < 0 && wait.error != EINTR && wait.error != EAGAIN) {
      return;
    }
    if (wait.woken) {
      return;  // the wait for a key takes the signal
    }
    if (wait.ready <= 0) {
      continue;  // the deadline ends the loop
    }
    if ((wait.events & POLLIN) == 0) {
      return;  // hung up: the wait for a key finds out
    }
    read_input();
  }
}

// The colours are decided before the first screen goes out, so that a terminal that
// answers never sees the screen in the wrong ones: the questions go out alone, and the
// first paint waits for their answers (a key or `answer_wait_ms` cut the wait short).
void decide_colours() {
  terminal.questions_asked = true;
  while (!terminal_paint_queries(terminal.out)) {
    send_buffer();
  }
  send_buffer();
  wait_for_answers(now_ms() + answer_wait_ms);
  take_raw_mode_back();
  use_palette(palette_told());
}

// Adds every change since the last paint to the buffer, then the bells rung since, and
// sends the buffer whenever it cannot take more. The first paint decides the colours.
void paint_into_buffer() {
  if (!terminal.questions_asked) {
    decide_colours();
  }
  while (!terminal_paint(console, terminal.painted, terminal.out)) {
    send_buffer();
  }
  while (!terminal_paint_bells(console.beeps, terminal.out)) {
    send_buffer();
  }
}

// Paints every change since the last paint, in one write with what the buffer held.
void paint_now() {
  take_pending_changes();
  paint_into_buffer();
  send_buffer();
  terminal.paint_due = false;
  terminal.last_paint_ms = now_ms();
}

void paint_if_due() {
  if (terminal.paint_due) {
    paint_now();
  }
}

}  // namespace

// Console operations that follow each other quickly (the frame, the prompt area, a
// listing shown on the terminal) are painted together: a change goes out at once when
// the last paint is a frame interval old, and in any case before the program waits for
// a key or on a file and at every ending, so the person at the terminal never waits on a
// stale screen. A beep is painted into the buffer at once, after the cells written before
// it, and goes out with the paint.
void tty_show() {
  if (terminal.fd < 0) {
    return;
  }
  terminal.paint_due = true;
  if (!terminal.questions_asked) {
    // The questions' write starts the frame interval: what the program draws at once
    // after its first operation (a clear, then the frame) goes out with it, in one write,
    // so that the terminal never shows the cleared screen alone.
    decide_colours();
    terminal.last_paint_ms = now_ms();
  }
  if (console.beeps > 0) {
    paint_into_buffer();  // the bell goes after what was written before it, in order
  }
  if (now_ms() - terminal.last_paint_ms >= paint_interval_ms) {
    paint_now();
  }
}

void tty_flush() {
  take_pending_changes();
  paint_if_due();
}

namespace {

// How long the key wait may sleep: as the decoder asks, but without a wake-up pipe at
// most a while, so that a signal that came just before the poll is seen.
int key_wait_ms() {
  int decoder_ms = key_decoder_wait_ms(terminal.decoder);
  if (watching_modes()) {
    const auto check_ms = static_cast<int>(modes_check_ms);
    decoder_ms = decoder_ms < 0 ? check_ms : std::min(decoder_ms, check_ms);
  }
  if (!wakeup_missing()) {
    return decoder_ms;
  }
  return decoder_ms < 0 ? unwoken_wait_ms : std::min(decoder_ms, unwoken_wait_ms);
}

}  // namespace

// A wait woken by a signal, or interrupted by one (with no wake-up pipe nothing else
// wakes it), returns to the console, which tests the break.
int tty_wait_key() {
  take_raw_mode_back();
  paint_if_due();
  if (terminal.held_key != key_none) {
    const int held = terminal.held_key;
    terminal.held_key = key_none;
    return held;
  }
  for (;;) {
    const int buffered = next_buffered_key();
    if (buffered != key_none) {
      return buffered;
    }
    if (watching_modes()) {
      take_raw_mode_back();
    }
    paint_if_due();  // an answer may have changed the palette
    if (break_pending()) {
      take_signals();  // a wait that drained the wake-up saw it (a stalled paint's)
      return key_none;
    }
    const descriptor_wait wait =
        wait_on_descriptor(terminal.fd, POLLIN, key_wait_ms(), wake_on_signal::yes);
    const int timed_out = pass_time();
    if (timed_out != key_none) {
      return timed_out;
    }
    if (wait.ready < 0) {
      if (wait.error == EINTR || wait.error == EAGAIN) {
        take_signals();
        return key_none;
      }
      terminal_lost();
    }
    if (wait.ready == 0 && wakeup_missing()) {
      take_signals();
      return key_none;
    }
    if (wait.woken) {
      take_signals();
      return key_none;
    }
    if ((wait.events & POLLIN) != 0) {
      read_input();
    } else if ((wait.events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminal_lost();
    }
  }
}

void tty_discard_input() {
  if (terminal.fd >= 0) {
    tcflush(terminal.fd, TCIFLUSH);
  }
  terminal.input_next = 0;
  terminal.input_end = 0;
  terminal.held_key = key_none;
  key_decoder_reset(terminal.decoder);
}

// The console's /dev/tty names no device of its own (its st_rdev is /dev/tty's), so the
// test is whether `fd` is a terminal that answers as the console's terminal does: only
// the process's controlling terminal tells its foreground process group. (tcgetpgrp
// rather than tcgetsid, whose ioctl memcheck cannot follow.)
bool tty_is_console_fd(int fd) {
  if (terminal.fd < 0 || isatty(fd) == 0) {
    return false;
  }
  const pid_t group = tcgetpgrp(fd);
  return group >= 0 && group == tcgetpgrp(terminal.fd);
}

void tty_restore(ending_cursor cursor) {
  if (terminal.raw == 0) {
    return;
  }
  paint_if_due();
  restore_buffer bytes;
  terminal_paint_restore(console, terminal.painted, cursor, bytes);
  send(bytes.bytes.data(), bytes.length);
  // A terminal that takes no output would never drain.
  tcsetattr(terminal.fd, terminal.stalled || terminal.lost ? TCSANOW : TCSADRAIN,
            &terminal.original);
  terminal.raw = 0;
  terminal.handed_back = true;
}

// Inside a signal handler: only write, the descriptor wait and tcsetattr on bytes built
// beforehand.
void tty_emergency_restore(ending_cursor cursor) {
  if (terminal.raw == 0) {
    return;
  }
  const restore_buffer& bytes =
      terminal
          .emergency[static_cast<size_t>(terminal.emergency_current)][static_cast<size_t>(cursor)];
  if (!terminal.lost) {
    write_all(terminal.fd, bytes.bytes.data(), bytes.length);
  }
  tcsetattr(terminal.fd, TCSANOW, &terminal.original);
  terminal.raw = 0;
}

namespace {

// A terminal whose TERM is dumb (an editor's shell buffer) cannot place the cursor: it is
// left as it is, not a byte written to it.
void refuse_a_dumb_terminal() {
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") {
    std::fputs("basify: this terminal (TERM=dumb) cannot show a full screen\n", stderr);
    end_program(exit_no_terminal);
  }
}

// What the terminal can show, learnt from the locale: its character set, for the painter
// and for the keys.
void learn_character_set() {
  const terminal_charset& charset = locale_charset(terminal.charset);
  terminal.painted.charset = &charset;
  key_decoder_use_charset(terminal.decoder, charset);
}

// GNU screen names its session in STY, which tmux started inside it inherits.
bool inside_gnu_screen() {
  const char* tmux = std::getenv("TMUX");
  return std::getenv("STY") != nullptr && (tmux == nullptr || *tmux == '\0');
}

// Inside GNU screen the background answer comes after DA1, and the cursor's colour goes
// to the terminal screen runs in.
void learn_gnu_screen() {
  const bool inside = inside_gnu_screen();
  terminal.background_follows_attributes = inside;
  terminal.painted.strings_passed_on = inside;
}

// Whether the terminal erases in the SGR background in effect (terminfo's `bce`): where
// it does not, the PC's black is painted under every blank.
void learn_background_erase() {
  const char* term = std::getenv("TERM");
  const std::string_view name = term != nullptr ? term : "";
  terminal.painted.background_erase = erases_in_sgr_background(name, read_terminfo_entry(name));
}

}  // namespace

void terminal_device_startup() {
  static const console_device device = {tty_show, tty_wait_key, tty_discard_input};
  static const console_output output = {write_text, tty_is_console_fd};
  static const terminal_steps steps = {console_close, tty_restore, tty_emergency_restore,
                                       tty_flush};
  refuse_a_dumb_terminal();
  terminal.fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (terminal.fd < 0 || tcgetattr(terminal.fd, &terminal.original) != 0) {
    std::fprintf(stderr, "basify: needs a terminal to run on (/dev/tty: %s)\n",
                 std::strerror(errno));
    end_program(exit_no_terminal);
  }
  runtime_attach_terminal(&steps);
  learn_character_set();
  learn_background_erase();
  learn_gnu_screen();
  terminal_forget(terminal.painted, query_size());
  terminal.raw = 1;
  const termios raw = raw_mode(terminal.original);
  if (tcsetattr(terminal.fd, TCSANOW, &raw) != 0) {
    terminal.raw = 0;
    std::fprintf(stderr, "basify: cannot set up the terminal (/dev/tty: %s)\n",
                 std::strerror(errno));
    end_program(exit_no_terminal);
  }
  terminal.last_tick_ms = now_ms();
  terminal.started_ms = terminal.last_tick_ms;
  console_attach(&device);
  bind_console_output(&output);
}
