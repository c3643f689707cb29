// A fresh folder under the system's temporary folder, removed with all it holds when the
// object goes. Folders whose permissions a test took away are made writable first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A whole file as bytes, and a file made of the given bytes.
std::string read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
