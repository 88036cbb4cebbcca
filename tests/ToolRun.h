// ToolRun: a scratch folder per test and the built tool run inside it.
//
// ScratchDir makes a fresh folder under the system's temporary folder with a
// `work` folder (the tool's working directory, holding nothing but the test's
// files) and removes the whole tree when it goes, whether the test passed or not.
// RunProgram runs a program there with its standard output and error captured
// apart and returns them with the exit status.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& Work() const { return work; }
  const fs::path& Root() const { return root; }

 private:
  fs::path root;
  fs::path work;
};

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when the program did not exit normally
};

// Runs `program` with `args` in `workDir`. A positive `fileSizeLimit` caps the
// size of every file the program writes, as a full disk would.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, off_t fileSizeLimit = 0);

// The built cellquill binary.
ProgramResult RunTool(const std::vector<std::string>& args, const fs::path& workDir,
                      off_t fileSizeLimit = 0);

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
// Names of all files below `dir`, relative to it, sorted.
std::vector<std::string> ListFiles(const fs::path& dir);
