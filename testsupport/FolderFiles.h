// FolderFiles: the bytes of files and the state of whole folders, for tests
// that compare what a run wrote, or left alone, byte for byte.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The whole file; empty when it cannot be read.
std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
// Names of all files below `dir`, relative to it, sorted.
std::vector<std::string> ListFiles(const fs::path& dir);
// Every entry below `dir` (links not followed) with what it holds: a regular
// file its bytes, a link its target, anything else its kind. Two states are equal
// only when no entry was added, removed or changed.
std::map<std::string, std::string> FolderState(const fs::path& dir);
