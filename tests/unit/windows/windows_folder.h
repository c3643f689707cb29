// A fresh folder under the system's temporary folder for the Windows tests, removed with
// all it holds when the object goes; files in it are named in UTF-16, as Windows names
// them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class windows_folder {
 public:
  windows_folder();
  ~windows_folder();
  windows_folder(const windows_folder&) = delete;
  windows_folder& operator=(const windows_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of an entry as a typed name gives it: bytes, with "\" between the parts.
  std::string typed(const std::string& relative) const;
  void write(const std::filesystem::path& relative, std::string_view bytes) const;
  std::string read(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};
