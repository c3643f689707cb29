// The terminal: raw mode, painting and key input over /dev/tty.
//
// Rules of this file: all coordinates are 1-based (column, row) on the terminal, which
// shows the model's cells at the same coordinates, clipped to its size. The painter
// writes with the terminal's autowrap off and never sends a line feed, so no byte it
// sends can scroll the terminal; every model byte goes out as its code page 437 glyph,
// never as a control code.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/runtime.h"

namespace {

// ---- Bytes --------------------------------------------------------------------------

// A bounded byte string for the small pieces (moves, restore sequences).
struct short_text {
  std::array<char, 32> bytes{};
  size_t length = 0;
};

template <typename text>
void put(text& out, char c) {
  if (out.length < out.bytes.size()) {
    out.bytes[out.length++] = c;
  }
}

template <typename text>
void put(text& out, std::string_view chars) {
  for (const char c : chars) {
    put(out, c);
  }
}

template <typename text>
void put_number(text& out, int n) {
  if (n >= 10) {
    put_number(out, n / 10);
  }
  put(out, static_cast<char>('0' + n % 10));
}

template <typename text, typename other>
void put_text(text& out, const other& piece) {
  for (size_t i = 0; i < piece.length; ++i) {
    put(out, piece.bytes[i]);
  }
}

// CSI n final, with n left out when it is 1 (the default of every move).
void put_csi(short_text& out, int n, char final_byte) {
  put(out, "\x1b[");
  if (n != 1) {
    put_number(out, n);
  }
  put(out, final_byte);
}

constexpr std::string_view take_over = "\x1b[?7l\x1b[m\x1b[2J";  // autowrap off, erase
constexpr std::string_view hand_back = "\x1b[m\x1b[?25h\x1b[?7h";
constexpr std::string_view erase_line_rest = "\x1b[K";
constexpr int bells_at_most = 16;
constexpr int sgr_default = 39;

// ---- Colours ------------------------------------------------------------------------

// PC colour numbers in the PC's palette order (black, blue, green, cyan, red, magenta,
// brown, light grey, then the bright forms) to SGR, whose order is black, red, green,
// yellow, blue, magenta, cyan, white.
constexpr std::array<uint8_t, 17> sgr_by_colour = {
    30,           // 0 black
    34,           // 1 blue
    32,           // 2 green
    36,           // 3 cyan
    31,           // 4 red
    35,           // 5 magenta
    33,           // 6 brown (yellow)
    37,           // 7 light grey (white)
    90,           // 8 dark grey
    94,           // 9 light blue
    92,           // 10 light green
    96,           // 11 light cyan
    91,           // 12 light red
    95,           // 13 light magenta
    93,           // 14 yellow
    97,           // 15 white
    sgr_default,  // startup_colour: the terminal's own foreground
};
static_assert(startup_colour == 16);

// SGR with only a foreground: the default is the reset, which is shorter than 39.
void put_sgr(paint_buffer& out, int sgr) {
  if (sgr == sgr_default) {
    put(out, "\x1b[m");
    return;
  }
  put(out, "\x1b[");
  put_number(out, sgr);
  put(out, 'm');
}

// ---- Cells --------------------------------------------------------------------------

// A blank shows only the background, which is never set, so its colour is invisible.
bool looks_same(console_cell a, console_cell b) {
  const bool a_blank = cp437_is_blank(a.glyph);
  const bool b_blank = cp437_is_blank(b.glyph);
  if (a_blank || b_blank) {
    return a_blank && b_blank;
  }
  return a.glyph == b.glyph && terminal_sgr(a.colour) == terminal_sgr(b.colour);
}

const utf8_glyph& glyph_of(console_cell cell) {
  return cp437_utf8(cp437_is_blank(cell.glyph) ? uint8_t{' '} : cell.glyph);
}

struct painter {
  const console_model& model;
  painted_screen& painted;
  paint_buffer& out;
  int columns;  // the part of the model that the terminal shows
  int rows;
};

console_cell model_cell(const painter& p, int column, int row) {
  return p.model.cells[row - 1][column - 1];
}

console_cell& painted_cell(const painter& p, int column, int row) {
  return p.painted.cells[row - 1][column - 1];
}

// ---- Cursor moves -------------------------------------------------------------------

// The absolute move: ESC [ row ; column H, defaults left out.
short_text absolute_move(int column, int row) {
  short_text move;
  put(move, "\x1b[");
  if (row > 1) {
    put_number(move, row);
  }
  if (column > 1) {
    put(move, ';');
    put_number(move, column);
  }
  put(move, 'H');
  return move;
}

void put_vertical(short_text& move, int from_row, int to_row) {
  if (to_row < from_row) {
    put_csi(move, from_row - to_row, 'A');
  } else if (to_row > from_row) {
    put_csi(move, to_row - from_row, 'B');
  }
}

// Along the row: CR for column 1, BS for a step or three left, else CUF/CUB.
void put_horizontal(short_text& move, int from_column, int to_column) {
  const int left = from_column - to_column;
  if (left == 0) {
    return;
  }
  if (to_column == 1) {
    put(move, '\r');
  } else if (left > 0 && left <= 3) {
    for (int i = 0; i < left; ++i) {
      put(move, '\b');
    }
  } else if (left > 0) {
    put_csi(move, left, 'D');
  } else {
    put_csi(move, -left, 'C');
  }
}

short_text relative_move(int from_column, int from_row, int to_column, int to_row) {
  short_text move;
  put_vertical(move, from_row, to_row);
  put_horizontal(move, from_column, to_column);
  return move;
}

short_text return_then_right(int from_row, int to_column, int to_row) {
  short_text move;
  put_vertical(move, from_row, to_row);
  put(move, '\r');
  if (to_column > 1) {
    put_csi(move, to_column - 1, 'C');
  }
  return move;
}

// The cheapest move from the terminal's cursor; an unknown cursor takes the absolute one.
short_text cheapest_move(const painted_screen& painted, int column, int row) {
  short_text best = absolute_move(column, row);
  if (painted.cursor_column == 0) {
    return best;
  }
  for (const short_text& move :
       {relative_move(painted.cursor_column, painted.cursor_row, column, row),
        return_then_right(painted.cursor_row, column, row)}) {
    if (move.length < best.length) {
      best = move;
    }
  }
  return best;
}

// Moving right over unchanged cells can cost less by painting them again, when each of
// them shows in the SGR already in effect. Returns their bytes' count, or -1.
int refill_cost(const painter& p, int to_column, int limit) {
  const painted_screen& s = p.painted;
  int cost = 0;
  for (int column = s.cursor_column; column < to_column; ++column) {
    const console_cell cell = model_cell(p, column, s.cursor_row);
    if (!cp437_is_blank(cell.glyph) && terminal_sgr(cell.colour) != s.sgr) {
      return -1;
    }
    cost += glyph_of(cell).length;
    if (cost >= limit) {
      return -1;
    }
  }
  return cost;
}

void advance_cursor(painted_screen& painted) {
  if (painted.cursor_column < painted.size.columns) {
    ++painted.cursor_column;  // at the last column the cursor stays: autowrap is off
  }
}

void move_to(painter& p, int column, int row) {
  painted_screen& s = p.painted;
  if (s.cursor_column == column && s.cursor_row == row) {
    return;
  }
  const short_text move = cheapest_move(s, column, row);
  const bool same_row_right =
      s.cursor_column != 0 && s.cursor_row == row && s.cursor_column < column;
  if (same_row_right && refill_cost(p, column, static_cast<int>(move.length)) >= 0) {
    for (int at = s.cursor_column; at < column; ++at) {
      put_text(p.out, glyph_of(model_cell(p, at, row)));
    }
  } else {
    put_text(p.out, move);
  }
  s.cursor_column = column;
  s.cursor_row = row;
}

// ---- Painting -----------------------------------------------------------------------

void paint_cell(painter& p, int column, int row) {
  const console_cell cell = model_cell(p, column, row);
  move_to(p, column, row);
  if (!cp437_is_blank(cell.glyph) && terminal_sgr(cell.colour) != p.painted.sgr) {
    p.painted.sgr = terminal_sgr(cell.colour);
    put_sgr(p.out, p.painted.sgr);
  }
  put_text(p.out, glyph_of(cell));
  painted_cell(p, column, row) = cell;
  advance_cursor(p.painted);
}

// From `column` to the row's end the model is blank: how many cells must be blanked, or
// -1 when some cell there is not blank.
int cells_to_blank(const painter& p, int column, int row) {
  int count = 0;
  for (int at = column; at <= p.columns; ++at) {
    const console_cell cell = model_cell(p, at, row);
    if (!cp437_is_blank(cell.glyph)) {
      return -1;
    }
    if (!looks_same(cell, painted_cell(p, at, row))) {
      ++count;
    }
  }
  return count;
}

// Erases the rest of the row when that is cheaper than three or more spaces.
bool erase_rest_of_row(painter& p, int column, int row) {
  if (cells_to_blank(p, column, row) < static_cast<int>(erase_line_rest.size())) {
    return false;
  }
  move_to(p, column, row);
  put(p.out, erase_line_rest);
  for (int at = column; at <= p.columns; ++at) {
    painted_cell(p, at, row) = model_cell(p, at, row);
  }
  return true;
}

void paint_row(painter& p, int row) {
  for (int column = 1; column <= p.columns; ++column) {
    const console_cell cell = model_cell(p, column, row);
    if (looks_same(cell, painted_cell(p, column, row))) {
      continue;
    }
    if (cp437_is_blank(cell.glyph) && erase_rest_of_row(p, column, row)) {
      return;
    }
    paint_cell(p, column, row);
  }
}

// An unknown screen is erased first: then only the cells that are not blank are sent.
void take_over_screen(painted_screen& painted, paint_buffer& out) {
  put(out, take_over);
  for (auto& row : painted.cells) {
    row.fill(console_cell{' ', startup_colour});
  }
  painted.started = true;
  painted.known = true;
  painted.sgr = sgr_default;
  painted.cursor_column = 0;
  painted.cursor_row = 0;
}

terminal_size visible_part(const terminal_size& size) {
  return {std::clamp(size.columns, 1, screen_columns), std::clamp(size.rows, 1, screen_rows)};
}

// The hand-back: the cursor at the model's cursor as far as the terminal shows it, then
// colours, cursor and autowrap as a terminal has them by default.
template <typename text>
void put_restore(text& out, const console_model& model, const painted_screen& painted) {
  if (!painted.started) {
    return;
  }
  const terminal_size visible = visible_part(painted.size);
  put_text(out, absolute_move(std::min<int>(model.column, visible.columns),
                              std::min<int>(model.row, visible.rows)));
  put(out, hand_back);
}

}  // namespace

int terminal_sgr(uint8_t colour) {
  return colour < sgr_by_colour.size() ? sgr_by_colour[colour] : sgr_default;
}

void terminal_paint(const console_model& model, painted_screen& painted, paint_buffer& out) {
  if (!painted.known) {
    take_over_screen(painted, out);
  }
  const terminal_size visible = visible_part(painted.size);
  painter p{model, painted, out, visible.columns, visible.rows};
  for (int row = 1; row <= p.rows; ++row) {
    paint_row(p, row);
  }
  move_to(p, std::min<int>(model.column, p.columns), std::min<int>(model.row, p.rows));
  for (int i = 0; i < std::min(model.beeps, bells_at_most); ++i) {
    put(out, '\a');
  }
}

void terminal_forget(painted_screen& painted, terminal_size size) {
  painted.known = false;
  painted.cursor_column = 0;
  painted.cursor_row = 0;
  painted.size = {size.columns > 0 ? size.columns : screen_columns,
                  size.rows > 0 ? size.rows : screen_rows};
}

void terminal_paint_restore(const console_model& model, const painted_screen& painted,
                            paint_buffer& out) {
  put_restore(out, model, painted);
}

// ---- The terminal device ------------------------------------------------------------

namespace {

// The bytes that the emergency restore writes, rebuilt before each paint goes out so that
// a signal handler never builds anything. Two copies: the handler reads the one that
// `emergency_current` names while the other is rebuilt.
struct emergency_bytes {
  std::array<char, 48> bytes{};
  size_t length = 0;
};

constexpr long long paint_interval_ms = 20;  // a frame of a fast-moving screen

struct terminal_state {
  int fd = -1;
  termios original{};
  volatile sig_atomic_t raw = 0;  // the terminal is in raw mode: a restore is due
  bool lost = false;              // the terminal went away: nothing more is written
  painted_screen painted;
  paint_buffer out;
  key_decoder decoder;
  std::array<uint8_t, 256> input{};  // bytes read and not yet decoded
  size_t input_next = 0;
  size_t input_end = 0;
  long long last_tick_ms = 0;  // when the decoder last heard of the time
  bool paint_due = false;      // the model changed since the last paint
  long long last_paint_ms = -paint_interval_ms;
  std::array<emergency_bytes, 2> emergency{};
  volatile sig_atomic_t emergency_current = 0;
};

terminal_state terminal;

constexpr char cancel_sequence = 0x18;  // CAN: ends a sequence cut off by the signal

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes all of `bytes`, retrying interrupted and partial writes; a full terminal queue
// is waited for, at most `stall_ms` at a time (-1: as long as it takes). Returns false
// when the terminal is gone. Async-signal-safe.
bool write_all(int fd, const char* bytes, size_t length, int stall_ms) {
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
      pollfd writable{fd, POLLOUT, 0};
      const int ready = poll(&writable, 1, stall_ms);
      if ((ready > 0 && (writable.revents & POLLOUT) != 0) || (ready < 0 && errno == EINTR)) {
        continue;
      }
    }
    return false;
  }
  return true;
}

void send(const char* bytes, size_t length) {
  if (terminal.lost || terminal.fd < 0) {
    return;
  }
  if (!write_all(terminal.fd, bytes, length, -1)) {
    terminal.lost = true;
  }
}

void prepare_emergency_restore() {
  const int next = 1 - terminal.emergency_current;
  emergency_bytes& bytes = terminal.emergency[static_cast<size_t>(next)];
  bytes.length = 0;
  if (terminal.painted.started) {
    put(bytes, cancel_sequence);
    put_restore(bytes, console, terminal.painted);
  }
  terminal.emergency_current = next;
}

// ---- Raw mode -----------------------------------------------------------------------

// Raw mode keeps the interrupt key (Ctrl-Break) and output processing, and nothing else
// of the line discipline: every other key, Ctrl-S, Ctrl-Z and Ctrl-\ among them, arrives.
termios raw_mode(const termios& original) {
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_oflag |= OPOST;
  raw.c_oflag &= ~static_cast<tcflag_t>(OCRNL);  // a CR the painter sends stays a CR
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

terminal_size query_size() {
  winsize size{};
  if (ioctl(terminal.fd, TIOCGWINSZ, &size) != 0) {
    return {};
  }
  return {size.ws_col, size.ws_row};
}

// ---- Input --------------------------------------------------------------------------

// The terminal is gone (hang-up): the program ends as on SIGHUP, writing nothing more.
[[noreturn]] void terminal_lost() {
  terminal.lost = true;
  end_program(exit_terminal_lost);
}

// Decodes the bytes already read, up to the first key they complete.
int next_buffered_key() {
  while (terminal.input_next < terminal.input_end) {
    const int key = key_decoder_feed(terminal.decoder, terminal.input[terminal.input_next++]);
    if (key != key_none) {
      return key;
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

// A signal woke the wait: a resize repaints at once; the caller tests the break.
void take_signals() {
  drain_signal_wakeup();
  if (take_pending_resize()) {
    terminal_forget(terminal.painted, query_size());
    paint_now();
  }
}

// Paints every change since the last paint in one write.
void paint_now() {
  if (take_pending_resize()) {
    terminal_forget(terminal.painted, query_size());
  }
  terminal.out.length = 0;
  terminal_paint(console, terminal.painted, terminal.out);
  console.beeps = 0;
  prepare_emergency_restore();
  send(terminal.out.bytes.data(), terminal.out.length);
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
// a key and at every ending, so the person at the terminal never waits on a stale screen.
void terminal_show() {
  if (terminal.fd < 0) {
    return;
  }
  terminal.paint_due = true;
  if (now_ms() - terminal.last_paint_ms >= paint_interval_ms) {
    paint_now();
  }
}

void terminal_flush() {
  paint_if_due();
}

int terminal_wait_key() {
  paint_if_due();
  for (;;) {
    const int buffered = next_buffered_key();
    if (buffered != key_none) {
      return buffered;
    }
    std::array<pollfd, 2> watched = {{{terminal.fd, POLLIN, 0}, {signal_wakeup_fd(), POLLIN, 0}}};
    const int ready = poll(watched.data(), watched.size(), key_decoder_wait_ms(terminal.decoder));
    const int poll_error = errno;
    const int timed_out = pass_time();
    if (timed_out != key_none) {
      return timed_out;
    }
    if (ready < 0) {
      if (poll_error == EINTR || poll_error == EAGAIN) {
        continue;
      }
      terminal_lost();
    }
    if (watched[1].revents != 0) {
      take_signals();
      return key_none;
    }
    if ((watched[0].revents & POLLIN) != 0) {
      read_input();
    } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminal_lost();
    }
  }
}

void terminal_discard_input() {
  if (terminal.fd >= 0) {
    tcflush(terminal.fd, TCIFLUSH);
  }
  terminal.input_next = 0;
  terminal.input_end = 0;
  key_decoder_reset(terminal.decoder);
}

// The console's /dev/tty names no device of its own (its st_rdev is /dev/tty's), so the
// test is whether `fd` is a terminal whose session is that of the console's terminal:
// only the process's controlling terminal answers tcgetsid.
bool terminal_is_console_fd(int fd) {
  if (terminal.fd < 0 || isatty(fd) == 0) {
    return false;
  }
  const pid_t session = tcgetsid(fd);
  return session >= 0 && session == tcgetsid(terminal.fd);
}

void terminal_restore() {
  if (terminal.raw == 0) {
    return;
  }
  paint_if_due();
  terminal.out.length = 0;
  terminal_paint_restore(console, terminal.painted, terminal.out);
  send(terminal.out.bytes.data(), terminal.out.length);
  tcsetattr(terminal.fd, TCSADRAIN, &terminal.original);
  terminal.raw = 0;
}

// Inside a signal handler: only write, poll and tcsetattr on bytes built beforehand.
void terminal_emergency_restore() {
  if (terminal.raw == 0) {
    return;
  }
  const emergency_bytes& bytes =
      terminal.emergency[static_cast<size_t>(terminal.emergency_current)];
  if (!terminal.lost) {
    write_all(terminal.fd, bytes.bytes.data(), bytes.length, 500);
  }
  tcsetattr(terminal.fd, TCSANOW, &terminal.original);
  terminal.raw = 0;
}

void console_startup() {
  static const console_device device = {terminal_show, terminal_wait_key, terminal_discard_input,
                                        terminal_is_console_fd};
  terminal.fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (terminal.fd < 0 || tcgetattr(terminal.fd, &terminal.original) != 0) {
    std::fprintf(stderr, "basify: needs a terminal to run on (/dev/tty: %s)\n",
                 std::strerror(errno));
    end_program(1);
  }
  runtime_on_ending(console_close, terminal_restore, terminal_emergency_restore);
  terminal_forget(terminal.painted, query_size());
  terminal.raw = 1;
  const termios raw = raw_mode(terminal.original);
  if (tcsetattr(terminal.fd, TCSANOW, &raw) != 0) {
    terminal.raw = 0;
    std::fprintf(stderr, "basify: cannot set up the terminal (/dev/tty: %s)\n",
                 std::strerror(errno));
    end_program(1);
  }
  terminal.last_tick_ms = now_ms();
  console_attach(&device);
}
