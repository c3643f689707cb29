#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

temp_folder::temp_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "basify-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
}

temp_folder::~temp_folder() {
  std::error_code ignored;
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void temp_folder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string temp_folder::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

name_text name_of(const std::string& text) {
  name_text name;
  append_chars(name, text);
  return name;
}
