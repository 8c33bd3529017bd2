#include "counting_alloc.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

thread_local CAllocCounts t_counts;

void* Allocate(std::size_t nBytes, std::size_t nAlign) {
  if (nBytes == 0) {
    nBytes = 1;
  }
  void* p = nullptr;
  if (nAlign > alignof(std::max_align_t)) {
    if (posix_memalign(&p, nAlign, nBytes) != 0) {
      p = nullptr;
    }
  } else {
    p = std::malloc(nBytes);
  }
  if (p != nullptr) {
    ++t_counts.m_nAllocations;
    t_counts.m_nLiveBytes += malloc_usable_size(p);
    if (t_counts.m_nLiveBytes > t_counts.m_nPeakBytes) {
      t_counts.m_nPeakBytes = t_counts.m_nLiveBytes;
    }
  }
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) {
    return;
  }
  // Memory freed on another thread than the one that allocated it is
  // subtracted here; the count saturates at 0 rather than wrapping.
  const std::size_t nBytes = malloc_usable_size(p);
  t_counts.m_nLiveBytes = t_counts.m_nLiveBytes > nBytes ? t_counts.m_nLiveBytes - nBytes : 0;
  std::free(p);
}

void* AllocateOrThrow(std::size_t nBytes, std::size_t nAlign) {
  void* p = Allocate(nBytes, nAlign);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

} // namespace

CAllocCounts ThreadAllocCounts() noexcept {
  return t_counts;
}

void ResetThreadAllocPeak() noexcept {
  t_counts.m_nPeakBytes = t_counts.m_nLiveBytes;
}

void* operator new(std::size_t n) {
  return AllocateOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
  return AllocateOrThrow(n, 0);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
