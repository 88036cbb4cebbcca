// ToolRun: scratch folders and child processes for the end-to-end tests.
#include "ToolRun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "cellquill-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
  work = root / "work";
  fs::create_directory(work);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, off_t fileSizeLimit) {
  // Captured into files beside `work`, so the work folder holds only what the
  // program itself wrote and no pipe can fill up.
  const fs::path outPath = workDir.parent_path() / "captured.out";
  const fs::path errPath = workDir.parent_path() / "captured.err";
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
    if (fileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG instead of killing the program.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ProgramResult result;
  int waitStatus = 0;
  if (child > 0 && waitpid(child, &waitStatus, 0) == child && WIFEXITED(waitStatus)) {
    result.status = WEXITSTATUS(waitStatus);
  }
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

// CELLQUILL_TOOL_WRAPPER, when set, is a command (words split at blanks) that the
// tool runs under: the memory checks run the suites with valgrind there.
ProgramResult RunTool(const std::vector<std::string>& args, const fs::path& workDir,
                      off_t fileSizeLimit) {
  const char* wrapper = std::getenv("CELLQUILL_TOOL_WRAPPER");
  if (wrapper == nullptr || *wrapper == '\0') {
    return RunProgram(CELLQUILL_BINARY, args, workDir, fileSizeLimit);
  }
  std::istringstream words(wrapper);
  std::vector<std::string> command{std::istream_iterator<std::string>(words), {}};
  command.push_back(CELLQUILL_BINARY);
  command.insert(command.end(), args.begin(), args.end());
  const std::string program = command.front();
  command.erase(command.begin());
  return RunProgram(program, command, workDir, fileSizeLimit);
}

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
