// FolderFiles: reading and writing through the standard streams.
#include "FolderFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ListFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FolderState(const fs::path& dir) {
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Lexically: a link's target is not followed, which may lead nowhere this
    // process can resolve (a link through /proc to another's descriptor).
    const std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_symlink()) {
      state[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      state[name] = "file: " + ReadFile(entry.path());
    } else {
      state[name] = entry.is_directory() ? "folder" : "special file";
    }
  }
  return state;
}
