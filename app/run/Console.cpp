// Console: stream set-up, the open line on standard error and the flushed
// printf of the debug dumps.
#include "Console.h"

#include <cstdarg>
#include <cstdio>

namespace {

bool errorLineOpen = false;

}  // namespace

void MarkErrorLineOpen(bool open) { errorLineOpen = open; }

void EndOpenErrorLine() {
  if (!errorLineOpen) return;
  errorLineOpen = false;
  std::cerr << std::endl;
}

void SetUpConsole() {
  std::ios::sync_with_stdio(true);
  std::cerr.setf(std::ios::unitbuf);
  std::cerr.tie(&std::cout);
}

void DebugPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}
