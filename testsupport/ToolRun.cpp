// ToolRun: child processes with captured output, and the built tool.
#include "ToolRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <csignal>
#include <iterator>
#include <sstream>

#include "FolderFiles.h"

namespace {

// Captured into files beside `work`, so the work folder holds only what the
// program itself wrote and no pipe can fill up.
fs::path CapturedOut(const fs::path& workDir) { return workDir.parent_path() / "captured.out"; }
fs::path CapturedErr(const fs::path& workDir) { return workDir.parent_path() / "captured.err"; }

// CELLQUILL_TOOL_WRAPPER, when set, is a command (words split at blanks) that the
// tool runs under: the memory checks run the suites with valgrind there.
std::vector<std::string> ToolCommand(const std::vector<std::string>& args) {
  std::vector<std::string> command;
  if (const char* wrapper = std::getenv("CELLQUILL_TOOL_WRAPPER")) {
    std::istringstream words(wrapper);
    command.assign(std::istream_iterator<std::string>(words), {});
  }
  command.push_back(ToolPath());
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

}  // namespace

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const fs::path& workDir, const ChildSetup& setup) {
  const fs::path outPath = CapturedOut(workDir);
  const fs::path errPath = CapturedErr(workDir);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0) {
      _exit(127);
    }
    close(out);
    close(err);
    if (setup.fileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG instead of killing the program.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                         static_cast<rlim_t>(setup.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (setup.addressSpaceLimit > 0) {
      const rlimit limit{setup.addressSpaceLimit, setup.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    for (int fd : setup.closedDescriptors) close(fd);
    // The alarm outlives exec, and its default action ends the program.
    if (setup.timeoutSeconds > 0) alarm(setup.timeoutSeconds);
    for (const std::string& variable : setup.environment) putenv(const_cast<char*>(variable.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

ProgramResult FinishProgram(pid_t child, const fs::path& workDir) {
  ProgramResult result;
  int waitStatus = 0;
  if (child > 0 && waitpid(child, &waitStatus, 0) == child) {
    if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) result.signal = WTERMSIG(waitStatus);
  }
  result.out = ReadFile(CapturedOut(workDir));
  result.err = ReadFile(CapturedErr(workDir));
  fs::remove(CapturedOut(workDir));
  fs::remove(CapturedErr(workDir));
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, const ChildSetup& setup) {
  return FinishProgram(StartProgram(program, args, workDir, setup), workDir);
}

std::string ToolPath() { return CELLQUILL_BINARY; }

pid_t StartTool(const std::vector<std::string>& args, const fs::path& workDir,
                const ChildSetup& setup) {
  const std::vector<std::string> command = ToolCommand(args);
  return StartProgram(command.front(), {command.begin() + 1, command.end()}, workDir, setup);
}

ProgramResult RunTool(const std::vector<std::string>& args, const fs::path& workDir,
                      const ChildSetup& setup) {
  return FinishProgram(StartTool(args, workDir, setup), workDir);
}
