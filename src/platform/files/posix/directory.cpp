// The directory search on POSIX: the first regular file that matches a name. Wild cards
// ("*" any run of characters, also none; "?" one character) work in the last component
// only; names that begin with "." are hidden and never found; directories, devices,
// FIFOs and sockets are never found; a link counts as what it points to.
#include "platform/files/directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/error_numbers.h"
#include "platform/files/name_pattern.h"
#include "platform/files/posix/posix_files.h"
#include "platform/runtime/endings.h"
#include "platform/runtime/pending_signals.h"

int16_t search_error = 0;
search_record search_result;

namespace {

bool has_wild_cards(const char* component) {
  return std::strpbrk(component, "*?") != nullptr;
}

bool is_regular_file(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void record_found(const char* entry) {
  clear_text(search_result.found);
  append_chars(search_result.found, entry);
  search_error = 0;
}

// A name without wild cards: the entry itself, when it is a visible regular file.
void search_exact(const os_path& path, const char* entry) {
  struct stat info {};
  if (stat(path.chars.data(), &info) != 0) {
    search_error = static_cast<int16_t>(error_number(errno, os_operation::open, path.chars.data()));
    return;
  }
  if (entry[0] == '.' || !S_ISREG(info.st_mode)) {
    search_error = static_cast<int16_t>(error_file_not_found);
    return;
  }
  record_found(entry);
}

// A pattern: the folder's entries in directory order, the first visible regular file
// whose name matches. A folder of many entries, or a slow one, takes a while: the break
// is tested between entries and ends the program as it does in any file wait.
void search_pattern(os_path folder, const char* pattern) {
  DIR* directory = opendir(folder.chars.data());
  if (directory == nullptr) {
    search_error = static_cast<int16_t>(
        error_number(errno == ENOENT ? ENOTDIR : errno, os_operation::open, folder.chars.data()));
    return;
  }
  const size_t folder_length = std::strlen(folder.chars.data());
  search_error = static_cast<int16_t>(error_no_more_files);
  while (const dirent* entry = readdir(directory)) {
    if (break_pending()) {
      closedir(directory);
      end_at_break();
    }
    const size_t name_length = std::strlen(entry->d_name);
    if (entry->d_name[0] == '.' || !name_matches_pattern(pattern, entry->d_name) ||
        folder_length + 1 + name_length >= folder.chars.size()) {
      continue;
    }
    folder.chars[folder_length] = '/';
    std::memcpy(&folder.chars[folder_length + 1], entry->d_name, name_length + 1);
    const bool regular = is_regular_file(folder.chars.data());
    folder.chars[folder_length] = '\0';
    if (regular) {
      record_found(entry->d_name);
      break;
    }
  }
  closedir(directory);
}

}  // namespace

// A folder on a slow or hung file system keeps the search waiting: the screen goes out
// first.
void search_directory(const name_text& name, uint8_t /*attributes*/) {
  before_file_wait();
  clear_text(search_result.found);
  // An empty name stands for standard input, which can be read when it is redirected.
  if (name.length == 0) {
    search_error = static_cast<int16_t>(isatty(STDIN_FILENO) != 0 ? error_file_not_found : 0);
    return;
  }
  const os_path path = path_of_name(name);
  const char* slash = std::strrchr(path.chars.data(), '/');
  const char* entry = slash == nullptr ? path.chars.data() : slash + 1;
  if (!has_wild_cards(entry)) {
    search_exact(path, entry);
    return;
  }
  os_path folder;
  if (slash == nullptr) {
    folder.chars[0] = '.';
  } else if (slash == path.chars.data()) {
    folder.chars[0] = '/';
  } else {
    std::memcpy(folder.chars.data(), path.chars.data(),
                static_cast<size_t>(slash - path.chars.data()));
  }
  search_pattern(folder, entry);
}
