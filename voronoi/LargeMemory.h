// LargeMemory: arrays of megabytes, backed by huge pages where the system gives
// them.
//
// A fresh 4 KiB page costs a fault when it is first touched, some microseconds
// on a virtual machine; the site array and the result blocks of a million
// points touch tens of thousands of them. Memory from here starts on a 2 MiB
// boundary and is advised for transparent huge pages, so that one fault maps
// 2 MiB; where the system gives none, it is ordinary memory. Contract: `bytes`
// usable bytes, or null when memory cannot be had; freed with std::free.
// LargeAllocator gives a std::vector the same memory once it reaches a huge
// page, and plain malloc below.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

constexpr size_t kHugePageBytes = size_t{2} << 20;

void* AllocateLarge(size_t bytes);

template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  explicit LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    void* memory = bytes >= kHugePageBytes ? AllocateLarge(bytes) : std::malloc(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t) { std::free(memory); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const LargeAllocator<U>&) const { return false; }
};
