// Where ncurses looks, in its order: $TERMINFO, ~/.terminfo, each folder of
// $TERMINFO_DIRS (an empty one standing for the system's), then the system's own folders;
// in each, the entry sits under its first letter ("x/xterm") or, on file systems that
// fold case (macOS), under that letter's code in hex ("78/xterm").
#include "platform/terminal/posix/terminfo_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t entry_capacity = 4096;
constexpr size_t path_capacity = 4096;
constexpr std::array<const char*, 3> system_folders = {"/etc/terminfo", "/lib/terminfo",
                                                       "/usr/share/terminfo"};

std::array<char, entry_capacity> entry_bytes{};

// Reads the entry at `folder`/`sub`/`term`; its length, 0 when there is none.
size_t read_entry_in(std::string_view folder, const char* sub, std::string_view term) {
  std::array<char, path_capacity> path{};
  const int length =
      std::snprintf(path.data(), path.size(), "%.*s/%s/%.*s", static_cast<int>(folder.size()),
                    folder.data(), sub, static_cast<int>(term.size()), term.data());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
    return 0;
  }
  const int fd = open(path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return 0;
  }
  size_t filled = 0;
  while (filled < entry_bytes.size()) {
    const ssize_t n = read(fd, entry_bytes.data() + filled, entry_bytes.size() - filled);
    if (n > 0) {
      filled += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fd);
  return filled;
}

size_t read_entry_from(std::string_view folder, std::string_view term) {
  if (folder.empty()) {
    return 0;
  }
  const std::array<char, 2> letter = {term[0], '\0'};
  std::array<char, 3> hex{};
  std::snprintf(hex.data(), hex.size(), "%02x", static_cast<unsigned char>(term[0]));
  const size_t found = read_entry_in(folder, letter.data(), term);
  return found > 0 ? found : read_entry_in(folder, hex.data(), term);
}

size_t read_from_system_folders(std::string_view term) {
  for (const char* folder : system_folders) {
    const size_t found = read_entry_from(folder, term);
    if (found > 0) {
      return found;
    }
  }
  return 0;
}

// Each folder of a colon-separated list; an empty one stands for the system's.
size_t read_from_list(std::string_view list, std::string_view term) {
  while (true) {
    const size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    const size_t found =
        folder.empty() ? read_from_system_folders(term) : read_entry_from(folder, term);
    if (found > 0 || colon == std::string_view::npos) {
      return found;
    }
    list.remove_prefix(colon + 1);
  }
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

size_t read_entry(std::string_view term) {
  size_t found = read_entry_from(environment("TERMINFO"), term);
  if (found == 0 && !environment("HOME").empty()) {
    std::array<char, path_capacity> home{};
    const std::string_view home_folder = environment("HOME");
    const int length = std::snprintf(home.data(), home.size(), "%.*s/.terminfo",
                                     static_cast<int>(home_folder.size()), home_folder.data());
    if (length > 0 && static_cast<size_t>(length) < home.size()) {
      found = read_entry_from(home.data(), term);
    }
  }
  if (found == 0 && std::getenv("TERMINFO_DIRS") != nullptr) {
    found = read_from_list(environment("TERMINFO_DIRS"), term);
  }
  return found > 0 ? found : read_from_system_folders(term);
}

}  // namespace

std::string_view read_terminfo_entry(std::string_view term) {
  if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") {
    return {};
  }
  return {entry_bytes.data(), read_entry(term)};
}
