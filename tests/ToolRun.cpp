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

// Each test gets a temporary folder with an inner work folder, and programs run in that as child
// processes. Starting one forks a child whose standard output and error go to two files beside the
// work folder; finishing waits for it, reads both files into the result and deletes them. The run
// functions do both in one call, while the start functions return the pid so that a test can act
// while the child runs. The capture files are named from the work folder's parent alone, so
// children running at once need work folders with different parents to keep their output apart.
ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "cellquill-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
  work = root / "work";
  fs::create_directory(work);
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all doesn't throw on a file system error; an exception leaving a
  // destructor would end the whole test program.
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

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
    // The empty braces make the end-of-stream iterator. A wrapper "a -b" gives the command a, -b,
    // tool, args; a blank one adds no words, so the tool runs directly.
    command.assign(std::istream_iterator<std::string>(words), {});
  }
  command.push_back(CELLQUILL_BINARY);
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
    // Both files are opened before chdir, so a relative work folder still resolves against the
    // test's own directory.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0) {
      // _exit skips the exit handlers and buffered output that the child inherited from the test
      // program.
      _exit(127);
    }
    close(out);
    close(err);
    if (setup.fileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG instead of killing the program.
      signal(SIGXFSZ, SIG_IGN);
      // Limits and ignored signals survive execv, so they bind the program itself, its captured
      // output included.
      const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit),
                         static_cast<rlim_t>(setup.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (setup.addressSpaceLimit > 0) {
      const rlimit limit{setup.addressSpaceLimit, setup.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    // Closed only after the redirection, so listing 1 or 2 starts the program without that stream
    // while its capture file still exists, empty.
    for (int fd : setup.closedDescriptors) close(fd);
    // execv doesn't search PATH and returns only on failure.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

ProgramResult FinishProgram(pid_t child, const fs::path& workDir) {
  ProgramResult result;
  int waitStatus = 0;
  // A failed fork gives -1, which waitpid would take as any child, hence the test for a positive
  // pid.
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

pid_t StartTool(const std::vector<std::string>& args, const fs::path& workDir,
                const ChildSetup& setup) {
  const std::vector<std::string> command = ToolCommand(args);
  return StartProgram(command.front(), {command.begin() + 1, command.end()}, workDir, setup);
}

ProgramResult RunTool(const std::vector<std::string>& args, const fs::path& workDir,
                      const ChildSetup& setup) {
  return FinishProgram(StartTool(args, workDir, setup), workDir);
}

// A file that can't be opened reads as an empty string.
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
  // Directory iteration has no set order; sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FolderState(const fs::path& dir) {
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    // Links are tested first, because the other tests follow them and would report the target's
    // kind.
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
