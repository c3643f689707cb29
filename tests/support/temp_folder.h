// A fresh folder under the system's temporary folder, removed with all it holds when the
// object goes. Folders whose permissions a test took away are made writable first.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A file inside the folder: its path, and its whole contents.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A whole file as bytes, and a file made of the given bytes.
std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, std::string_view bytes);

// The names of what a folder holds (not what its folders hold).
std::set<std::string> names_in(const std::filesystem::path& folder);
