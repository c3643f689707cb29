// What the painter's three files share (painter.cpp, painter_colours.cpp,
// painter_endings.cpp): the pieces of bytes they put, and the room a paint keeps.
#pragma once

#include <algorithm>
#include <string_view>

#include "platform/terminal/painter.h"

// A cursor move: the longest is CSI 25 ; 80 H or a vertical and a horizontal move.
using move_text = byte_buffer<16>;

template <size_t capacity, size_t piece_capacity>
void put_piece(byte_buffer<capacity>& out, const byte_buffer<piece_capacity>& piece) {
  put(out, piece.view());
}

constexpr int sgr_default = 39;

// The most that one step of a paint sends: a cell with its move (or the gap painted over
// instead), its SGR (up to CSI 38;5;nnn m), a change of set and its glyph, or the erase
// of a row's end with its move. A paint goes on only while the buffer has that much room.
constexpr size_t step_room = 48;

inline bool has_room(const paint_buffer& out, size_t bytes) {
  return paint_capacity - out.length >= bytes;
}

// The part of the model that the terminal shows.
inline terminal_size visible_part(const terminal_size& size) {
  return {std::clamp(size.columns, 1, console_columns), std::clamp(size.rows, 1, console_rows)};
}

// The absolute move: ESC [ row ; column H, defaults left out.
move_text absolute_move(int column, int row);

// The cursor's colour: the PC's palette puts one that shows on black, and the hand-back
// resets it; the others leave the terminal's own.
void show_cursor_colour(painted_screen& painted, paint_buffer& out);
std::string_view cursor_colour_reset_of(const painted_screen& painted);
