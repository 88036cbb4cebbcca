// ToolRun: a scratch folder per test and the built tool run inside it.
//
// ScratchDir makes a fresh folder under the system's temporary folder with a
// `work` folder (the tool's working directory, holding nothing but the test's
// files) and removes the whole tree when it goes, whether the test passed or not.
// RunProgram runs a program there with its standard output and error captured
// apart and returns them with the exit status; StartProgram and FinishProgram do
// the same in two steps, for a test that acts on the program while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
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
  int signal = 0;   // the signal that ended the program, 0 when it exited
};

// What a child gets besides its words. A positive `fileSizeLimit` caps the size
// of every file it writes, as a full disk would (with SIGXFSZ ignored, as a
// shell's `ulimit -f` does not); a positive `addressSpaceLimit` caps its memory,
// as `ulimit -v` does. `closedDescriptors` are closed before it starts.
struct ChildSetup {
  off_t fileSizeLimit = 0;
  std::vector<int> closedDescriptors;
  size_t addressSpaceLimit = 0;
};

// Starts `program` with `args` in `workDir` and returns at once; FinishProgram
// waits for it and collects what it wrote.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const fs::path& workDir, const ChildSetup& setup = {});
ProgramResult FinishProgram(pid_t child, const fs::path& workDir);

// Runs `program` with `args` in `workDir` to its end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, const ChildSetup& setup = {});

// The built cellquill binary.
pid_t StartTool(const std::vector<std::string>& args, const fs::path& workDir,
                const ChildSetup& setup = {});
ProgramResult RunTool(const std::vector<std::string>& args, const fs::path& workDir,
                      const ChildSetup& setup = {});

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);
// Names of all files below `dir`, relative to it, sorted.
std::vector<std::string> ListFiles(const fs::path& dir);
// Every entry below `dir` (links not followed) with what it holds: a regular
// file its bytes, a link its target, anything else its kind. Two states are equal
// only when no entry was added, removed or changed.
std::map<std::string, std::string> FolderState(const fs::path& dir);
