// Replays a fuzz target's kept inputs, the seeds and every input that ever made
// the target fail, in one process: one test per corpus. An input that breaks
// one of the target's promises fails the test with its file name, and the
// replay goes on to the next; one that crashes the process is named on
// standard error first.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "FolderFiles.h"
#include "Violation.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct BrokenPromise : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The input under replay, for the crash report: a signal handler may only
// write out bytes it already has.
char replaying[512];

void NameTheInput() {
  const char before[] = "\nCrashed while replaying ";
  [[maybe_unused]] ssize_t ignored = write(2, before, sizeof before - 1);
  ignored = write(2, replaying, strlen(replaying));
  ignored = write(2, "\n", 1);
}

void NameTheInputAndDie(int signal) {
  NameTheInput();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void ReportCrashesByInput() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers catch the faults themselves and report them first.
  __sanitizer_set_death_callback(NameTheInput);
  ::signal(SIGABRT, NameTheInputAndDie);
#else
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(signal, NameTheInputAndDie);
#endif
}

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(CORPUS_DIR)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CorpusReplay, EveryInputKeepsTheTargetsPromises) {
  const std::vector<fs::path> files = CorpusFiles();
  ASSERT_FALSE(files.empty()) << "no corpus in " << CORPUS_DIR;
  ReportCrashesByInput();
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    std::snprintf(replaying, sizeof replaying, "%s", file.c_str());
    const std::string bytes = ReadFile(file);
    try {
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    } catch (const BrokenPromise& broken) {
      ADD_FAILURE() << name << ": " << broken.what();
    }
  }
}

}  // namespace

void Violation(const std::string& what) { throw BrokenPromise(what); }
