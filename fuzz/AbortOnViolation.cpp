// Violation for the libFuzzer executables: print, then abort.
#include <cstdio>
#include <cstdlib>

#include "Violation.h"

void Violation(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}
