// LargeMemory: aligned_alloc on the huge page size, then the advice.
#include "LargeMemory.h"

#include <sys/mman.h>

#include <cstdlib>

void* AllocateLarge(size_t bytes) {
  const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void* memory = std::aligned_alloc(kHugePageBytes, rounded);
  // Only advice: memory the kernel will not back by huge pages stays usable.
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
  return memory;
}
