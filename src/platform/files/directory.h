// The directory search: the first ordinary file that matches a name, which may hold the
// wild cards "*" and "?" in its last component. Each system folder implements it
// (posix/directory.cpp over readdir).
#pragma once

#include <cstdint>

#include "platform/base/bounded_text.h"

// The attribute the search is made with: 0x20, the archive bit, which finds ordinary files
// and nothing else (no folder, device or hidden entry); the only search the program makes.
constexpr uint8_t search_ordinary_files = 0x20;

struct search_record {
  name_text found;  // the entry's name, as it stands in the directory
};

extern int16_t search_error;  // 0 when an entry was found, else the error number
extern search_record search_result;

void search_directory(const name_text& name, uint8_t attributes);
