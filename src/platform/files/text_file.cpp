// The converter's one text file, buffered 128 bytes at a time over the file services
// (or in the larger blocks a writer or the command line asks for).
#include "platform/files/text_file.h"

#include <cstring>

#include "platform/base/error_numbers.h"
#include "platform/files/os_files.h"
#include "platform/runtime/io_result.h"

text_file_record text_file;

namespace {

const console_output* console_binding = nullptr;
bool whole_files = false;
bool held_files = false;

// The command line's buffer, apart from the record so that it costs nothing (zero pages
// untouched) where the dialogue runs.
bool large_blocks = false;
std::array<uint8_t, large_block_size> large_buffer;

uint8_t* buffer_bytes() {
  return large_blocks ? large_buffer.data() : text_file.buffer.data();
}

int read_block_size() {
  return large_blocks ? large_block_size : text_buffer_size;
}

constexpr uint8_t byte_cr = 0x0D;
constexpr uint8_t byte_lf = 0x0A;
constexpr uint8_t byte_end_of_text = 0x1A;
constexpr int no_byte = -1;

bool usable_for(file_mode mode) {
  if (pending_io_result() != 0) {
    return false;
  }
  if (text_file.mode != mode) {
    set_io_result(mode == file_mode::reading ? error_not_open_for_input
                                             : error_not_open_for_output);
    return false;
  }
  return true;
}

// Fetches the next block of up to 128 bytes (or a large block); an empty fetch is the end
// of the file. The block's first 0x1A, found once, ends the text.
void fetch_block() {
  int got = 0;
  uint8_t* const bytes = buffer_bytes();
  const int error = os_read(text_file.handle, bytes, read_block_size(), got);
  if (error != 0) {
    set_io_result(error);
    got = 0;
  }
  text_file.fill = got;
  text_file.position = 0;
  const void* const end_mark = std::memchr(bytes, byte_end_of_text, static_cast<size_t>(got));
  text_file.text_end =
      end_mark != nullptr ? static_cast<int>(static_cast<const uint8_t*>(end_mark) - bytes) : got;
}

int peek_byte() {
  if (text_file.position >= text_file.fill) {
    fetch_block();
  }
  if (text_file.position >= text_file.fill) {
    return no_byte;
  }
  return buffer_bytes()[text_file.position];
}

bool ends_text(int byte) {
  return byte == no_byte || byte == byte_end_of_text;
}

// The console takes the bytes as its own output, so that nothing in a text ever reaches
// the terminal as a control sequence.
void hand_over_to_console() {
  console_binding->write(
      {reinterpret_cast<const char*>(buffer_bytes()), static_cast<size_t>(text_file.fill)});
}

// A device takes what it can; the rest is offered again rather than lost. A disk file
// that takes less than it was given is full.
void hand_over_to_system() {
  int offset = 0;
  while (offset < text_file.fill) {
    int taken = 0;
    const int error =
        os_write(text_file.handle, buffer_bytes() + offset, text_file.fill - offset, taken);
    if (error != 0) {
      set_io_result(error);
      return;
    }
    offset += taken;
    if (!text_file.device && offset < text_file.fill) {
      set_io_result(error_disk_full);
      return;
    }
    if (taken == 0) {
      set_io_result(error_disk_full);
      return;
    }
  }
}

// After a failure nothing more reaches the system; the buffer starts empty either way.
void hand_over_buffer() {
  if (text_file.fill > 0 && pending_io_result() == 0) {
    if (text_file.console) {
      hand_over_to_console();
    } else {
      hand_over_to_system();
    }
  }
  text_file.fill = 0;
}

// Copies as much as the block has room for, and hands the block over each time it is
// full: the same write calls as byte by byte.
void put_bytes(const uint8_t* bytes, size_t count) {
  uint8_t* const buffer = buffer_bytes();
  while (count > 0) {
    const size_t room = static_cast<size_t>(text_file.block - text_file.fill);
    const size_t taken = count < room ? count : room;
    std::memcpy(buffer + text_file.fill, bytes, taken);
    text_file.fill += static_cast<int>(taken);
    bytes += taken;
    count -= taken;
    if (text_file.fill == text_file.block) {
      hand_over_buffer();
    }
  }
}

}  // namespace

void bind_console_output(const console_output* binding) {
  console_binding = binding;
}

void replace_files_whole() {
  whole_files = true;
}

void use_large_blocks() {
  large_blocks = true;
}

void hold_files_whole() {
  whole_files = true;
  held_files = true;
}

void commit_held_files() {
  held_files = false;
  const int error = os_commit_kept_replacements();
  if (error != 0) {
    set_io_result(error);
  }
}

void assign_text_file(const name_text& name) {
  path_text whole;
  copy_text(whole, name);
  assign_text_file(whole);
}

void assign_text_file(const path_text& name) {
  copy_text(text_file.name, name);
  text_file.mode = file_mode::closed;
  text_file.handle = -1;
  text_file.standard = false;
  text_file.device = false;
  text_file.console = false;
  text_file.block = large_blocks ? large_block_size : text_buffer_size;
  text_file.replacing = false;
  text_file.fill = 0;
  text_file.position = 0;
  text_file.text_end = 0;
}

void set_text_file_block(int bytes) {
  if (large_blocks) {
    return;
  }
  text_file.block = bytes < text_buffer_size       ? text_buffer_size
                    : bytes > text_buffer_capacity ? text_buffer_capacity
                                                   : bytes;
}

void open_text_file_for_reading() {
  text_file.fill = 0;
  text_file.position = 0;
  text_file.text_end = 0;
  if (text_file.name.length == 0) {
    text_file.handle = os_standard_input;
    text_file.standard = true;
  } else {
    const int error = os_open_read(text_file.name, text_file.handle);
    if (error != 0) {
      set_io_result(error);
      return;
    }
  }
  text_file.mode = file_mode::reading;
}

void create_text_file() {
  text_file.fill = 0;
  text_file.position = 0;
  if (text_file.name.length == 0) {
    text_file.handle = os_standard_output;
    text_file.standard = true;
  } else {
    const int error = whole_files ? os_create_replacement(text_file.name, text_file.handle)
                                  : os_create(text_file.name, text_file.handle);
    if (error != 0) {
      set_io_result(error);
      return;
    }
    text_file.replacing = whole_files;
  }
  text_file.console = console_binding != nullptr && console_binding->is_console(text_file.handle);
  text_file.device = text_file.console || os_is_device(text_file.handle);
  text_file.mode = file_mode::writing;
}

bool text_file_at_end() {
  if (!usable_for(file_mode::reading)) {
    return false;
  }
  return ends_text(peek_byte());
}

int peek_text_byte() {
  if (!usable_for(file_mode::reading)) {
    return no_byte;
  }
  const int byte = peek_byte();
  return ends_text(byte) ? no_byte : byte;
}

void take_text_byte() {
  if (text_file.position < text_file.fill) {
    ++text_file.position;
  }
}

text_bytes next_text_bytes() {
  if (!usable_for(file_mode::reading)) {
    return {nullptr, 0};
  }
  if (text_file.position >= text_file.fill) {
    fetch_block();
  }
  const int end = text_file.text_end;
  const int count = end > text_file.position ? end - text_file.position : 0;
  return {buffer_bytes() + text_file.position, count};
}

void take_text_bytes(int count) {
  const int left = text_file.fill - text_file.position;
  text_file.position += count < left ? count : left;
}

void write_text_bytes(const uint8_t* bytes, size_t count) {
  if (!usable_for(file_mode::writing)) {
    return;
  }
  put_bytes(bytes, count);
}

void write_line_end() {
  if (!usable_for(file_mode::writing)) {
    return;
  }
  constexpr std::array<uint8_t, 2> line_end = {byte_cr, byte_lf};
  put_bytes(line_end.data(), line_end.size());
  if (text_file.device) {
    hand_over_buffer();
  }
}

void close_text_file() {
  if (text_file.mode == file_mode::closed) {
    set_io_result(error_file_not_open);
    return;
  }
  if (text_file.mode == file_mode::writing) {
    hand_over_buffer();
  }
  if (!text_file.standard) {
    const int error = os_close(text_file.handle);
    if (error != 0) {
      set_io_result(error);
    }
  }
  // Only a listing complete and closed replaces the old file.
  if (text_file.replacing && pending_io_result() == 0) {
    const int error = held_files ? os_keep_replacement() : os_commit_replacement();
    if (error != 0) {
      set_io_result(error);
    }
  }
  text_file.mode = file_mode::closed;
  text_file.handle = -1;
  text_file.fill = 0;
  text_file.position = 0;
}
