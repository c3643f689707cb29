// The converter's one text file, buffered 128 bytes at a time over the file services
// (or in the larger blocks a writer asks for).
#include "platform/files/text_file.h"

#include "platform/base/error_numbers.h"
#include "platform/files/os_files.h"
#include "platform/runtime/runtime.h"

text_file_record text_file;

namespace {

console_output_sink console_sink = nullptr;
console_terminal_test is_console_terminal = nullptr;
bool whole_files = false;
bool held_files = false;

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

// Fetches the next block of up to 128 bytes; an empty fetch is the end of the file.
void fetch_block() {
  int got = 0;
  const int error = os_read(text_file.handle, text_file.buffer.data(), text_buffer_size, got);
  if (error != 0) {
    set_io_result(error);
    got = 0;
  }
  text_file.fill = got;
  text_file.position = 0;
}

int peek_byte() {
  if (text_file.position >= text_file.fill) {
    fetch_block();
  }
  if (text_file.position >= text_file.fill) {
    return no_byte;
  }
  return text_file.buffer[text_file.position];
}

bool ends_text(int byte) {
  return byte == no_byte || byte == byte_end_of_text;
}

// The console takes the bytes as its own output, so that nothing in a text ever reaches
// the terminal as a control sequence.
void hand_over_to_console() {
  console_sink({reinterpret_cast<const char*>(text_file.buffer.data()),
                static_cast<size_t>(text_file.fill)});
}

// A device takes what it can; the rest is offered again rather than lost. A disk file
// that takes less than it was given is full.
void hand_over_to_system() {
  int offset = 0;
  while (offset < text_file.fill) {
    int taken = 0;
    const int error = os_write(text_file.handle, text_file.buffer.data() + offset,
                               text_file.fill - offset, taken);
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

void put_byte(uint8_t byte) {
  text_file.buffer[text_file.fill] = byte;
  ++text_file.fill;
  if (text_file.fill == text_file.block) {
    hand_over_buffer();
  }
}

}  // namespace

void bind_console_output(console_output_sink sink, console_terminal_test is_console) {
  console_sink = sink;
  is_console_terminal = is_console;
}

void replace_files_whole() {
  whole_files = true;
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
  copy_text(text_file.name, name);
  text_file.mode = file_mode::closed;
  text_file.handle = -1;
  text_file.standard = false;
  text_file.device = false;
  text_file.console = false;
  text_file.block = text_buffer_size;
  text_file.replacing = false;
  text_file.fill = 0;
  text_file.position = 0;
}

void set_text_file_block(int bytes) {
  text_file.block = bytes < text_buffer_size       ? text_buffer_size
                    : bytes > text_buffer_capacity ? text_buffer_capacity
                                                   : bytes;
}

void reset_text_file() {
  text_file.fill = 0;
  text_file.position = 0;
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

void rewrite_text_file() {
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
  text_file.console = console_sink != nullptr && is_console_terminal != nullptr &&
                      is_console_terminal(text_file.handle);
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

void write_text_bytes(const uint8_t* bytes, size_t count) {
  if (!usable_for(file_mode::writing)) {
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    put_byte(bytes[i]);
  }
}

void write_line_end() {
  if (!usable_for(file_mode::writing)) {
    return;
  }
  put_byte(byte_cr);
  put_byte(byte_lf);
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
