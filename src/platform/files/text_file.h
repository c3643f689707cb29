// The converter's one text file: a name, a mode, a descriptor and a 128-byte buffer
// (a writer may ask for larger blocks, up to `text_buffer_capacity`; the command line
// reads and writes in blocks of `large_block_size`).
// Under an empty name it stands for standard input (reading) or standard output
// (writing), which it never closes. While an I/O result is pending, its operations do
// nothing: the end test answers false, the next byte is -1 and no line end is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/bounded_text.h"

constexpr int text_buffer_size = 128;         // the block read, and written unless asked
constexpr int text_buffer_capacity = 512;     // the largest block a writer may ask for
constexpr int large_block_size = 128 * 1024;  // the command line's block, as cp's

enum class file_mode : uint8_t { closed, reading, writing };

struct text_file_record {
  path_text name;
  file_mode mode = file_mode::closed;
  int handle = -1;
  bool standard = false;   // stands for standard input or output: never closed
  bool device = false;     // a character device: the buffer goes out at every line end
  bool console = false;    // the console's own terminal: bytes go to the bound sink
  bool replacing = false;  // written beside its name, renamed into place at the close
  std::array<uint8_t, text_buffer_capacity> buffer{};
  int block = text_buffer_size;  // bytes gathered before a write hands them over
  int fill = 0;                  // bytes held in the buffer
  int position = 0;              // next byte to take when reading
  int text_end = 0;              // the buffer's first 0x1A when reading, else `fill`
};

extern text_file_record text_file;

// The binding point for the console's own terminal: the console device binds the
// console's character output as the sink, with the test that tells whether a descriptor
// is its terminal, as one struct, as it attaches the console's device (console_device.h). A listing
// created on that terminal, under the empty name (standard output) or under any name that opens it
// (/dev/tty, /dev/stdout, /dev/fd/1, its /dev/pts/N), then goes to the sink and shows at the cursor
// like any console output; none of its bytes reaches the descriptor. Any other device gets the
// bytes as they are. nullptr unbinds.
struct console_output {
  void (*write)(std::string_view bytes);  // shows the bytes at the console's cursor
  bool (*is_console)(int handle);         // whether the descriptor is that terminal
};
void bind_console_output(const console_output* binding);

// From this call on, a file created under a name is written beside it and renamed into
// place at the close (os_create_replacement): a failure leaves no file and an old one as
// it was. Standard output, devices and FIFOs are still written in place.
void replace_files_whole();

// From this call on, files are read and written in blocks of `large_block_size` bytes,
// so that a large text costs few system calls: the command line's conversion. Devices
// still get the buffer at every line end.
void use_large_blocks();

// Several files as one: from this call on, every file created under a name is written
// beside it, as replace_files_whole does, and at its close kept aside instead of renamed
// into place; `commit_held_files` renames them all, and until then every ending leaves
// none of them and every old file as it was.
void hold_files_whole();
void commit_held_files();

// Gives the file its name (used whole), marks it closed, empties the buffer and sets
// the write block back to `text_buffer_size`.
void assign_text_file(const path_text& name);
void assign_text_file(const name_text& name);

// Writes in blocks of `bytes` (from `text_buffer_size` to `text_buffer_capacity`) until
// the next assign: a longer listing then costs no more write calls. Reading keeps its
// blocks of `text_buffer_size`. With large blocks in use this changes nothing.
void set_text_file_block(int bytes);

// Opens the named file read-only; an empty name reads standard input.
void open_text_file_for_reading();

// Creates the named file (new, or an existing one emptied); an empty name writes
// standard output.
void create_text_file();

// True at the first 0x1A byte or at the end of the file; consumes nothing.
bool text_file_at_end();

// The next byte of the text, consumed by `take_text_byte`: -1 at the end of the text (the
// first 0x1A or the end of the file), and while an I/O result is pending.
int peek_text_byte();
void take_text_byte();

// The text's next bytes as they lie in the buffer, up to the end of the block or the
// first 0x1A, fetching the next block when none is left: none (count 0) at the end of the
// text and while an I/O result is pending. `take_text_bytes` consumes the first `count`
// of them. A reader that takes a run at a time costs no test per byte and makes the same
// read calls as one that peeks byte by byte.
struct text_bytes {
  const uint8_t* bytes;
  int count;
};
text_bytes next_text_bytes();
void take_text_bytes(int count);

void write_text_bytes(const uint8_t* bytes, size_t count);
void write_line_end();  // CR LF

// Hands over what the buffer holds and closes the file (standard files stay open).
void close_text_file();
