// LargeMemory: arrays of megabytes, backed by huge pages where the system gives
// them.
//
// A fresh 4 KiB page costs a fault when it is first touched, some microseconds
// on a virtual machine; the site array and the result blocks of a million
// points touch tens of thousands of them. Memory from here starts on a 2 MiB
// boundary and is advised for transparent huge pages, so that one fault maps
// 2 MiB; where the system gives none, it is ordinary memory. Contract: `bytes`
// usable bytes, or null when memory cannot be had; freed with std::free.
#pragma once

#include <cstddef>

constexpr size_t kHugePageBytes = size_t{2} << 20;

void* AllocateLarge(size_t bytes);
