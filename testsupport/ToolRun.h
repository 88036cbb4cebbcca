// ToolRun: the built tool, or any program, run in a scratch folder's work
// folder (ScratchDir).
//
// RunProgram runs a program there with its standard output and error captured
// apart and returns them with the exit status; StartProgram and FinishProgram do
// the same in two steps, for a test that acts on the program while it runs.
// CELLQUILL_TOOL_WRAPPER, when set, is a command the tool runs under (the memory
// checks put valgrind there).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ScratchDir.h"

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when the program did not exit normally
  int signal = 0;   // the signal that ended the program, 0 when it exited
};

// What a child gets besides its words. A positive `fileSizeLimit` caps the size
// of every file it writes, as a full disk would (with SIGXFSZ ignored, as a
// shell's `ulimit -f` does not); a positive `addressSpaceLimit` caps its memory,
// as `ulimit -v` does. `closedDescriptors` are closed before it starts;
// `environment` ("NAME=value") is added to what it inherits. A positive
// `timeoutSeconds` ends it with SIGALRM when it runs that long: a program that
// would block for good (on a FIFO) ends, and the test says so.
struct ChildSetup {
  off_t fileSizeLimit = 0;
  std::vector<int> closedDescriptors;
  size_t addressSpaceLimit = 0;
  std::vector<std::string> environment;
  unsigned timeoutSeconds = 0;
};

// Starts `program` with `args` in `workDir` and returns at once; FinishProgram
// waits for it and collects what it wrote.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const fs::path& workDir, const ChildSetup& setup = {});
ProgramResult FinishProgram(pid_t child, const fs::path& workDir);

// Runs `program` with `args` in `workDir` to its end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, const ChildSetup& setup = {});

// The built cellquill binary, and runs of it (under CELLQUILL_TOOL_WRAPPER).
std::string ToolPath();
pid_t StartTool(const std::vector<std::string>& args, const fs::path& workDir,
                const ChildSetup& setup = {});
ProgramResult RunTool(const std::vector<std::string>& args, const fs::path& workDir,
                      const ChildSetup& setup = {});
