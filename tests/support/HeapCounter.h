// Heap accounting for the tests of proportional cost: every operator new and delete of the test
// program is counted, so that a test can ask how many bytes were live at most while it ran an
// operation. Deterministic, unlike timings or the resident size, and it counts what was asked
// for, touched or not.
//
// Include from exactly one file of a test program: it replaces the global operator new and
// delete. Under a sanitizer the sanitizer's own allocator stays in place and Available() is false.
// Other files of the same program define TOVRIN_HEAP_COUNTER_CLASS_ONLY before including it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOVRIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define TOVRIN_SANITIZED 1
#endif
#endif

namespace tovrin_test {

class HeapCounter {
 public:
#ifdef TOVRIN_SANITIZED
  static constexpr bool Available() {
    return false;
  }
#else
  static constexpr bool Available() {
    return true;
  }
#endif
  // Starts a measurement: the peak from now on.
  static void Reset() {
    peak_ = live_.load();
  }
  static std::size_t Live() {
    return live_;
  }
  static std::size_t Peak() {
    return peak_;
  }
  // From now on an allocation that would take the live bytes above limit fails, as when the
  // system has no more memory to give (operator new throws std::bad_alloc); what is freed can be
  // allocated again. SIZE_MAX lifts the limit.
  static void FailAbove(std::size_t limit) {
    limit_ = limit;
  }
  static bool Allows(std::size_t n) {
    const std::size_t live = live_;
    return live <= limit_ && n <= limit_ - live;
  }

  static void Add(std::size_t n) {
    const std::size_t now = live_ += n;
    std::size_t p = peak_;
    while (now > p && !peak_.compare_exchange_weak(p, now)) {
    }
  }
  static void Sub(std::size_t n) {
    live_ -= n;
  }

 private:
  static inline std::atomic<std::size_t> live_{0};
  static inline std::atomic<std::size_t> peak_{0};
  static inline std::atomic<std::size_t> limit_{SIZE_MAX};
};

// The bytes that an operation had live at most, above what was live before it.
template <typename F>
std::size_t PeakHeapOf(F&& operation) {
  const std::size_t before = HeapCounter::Live();
  HeapCounter::Reset();
  operation();
  return HeapCounter::Peak() - before;
}

}  // namespace tovrin_test

#if !defined(TOVRIN_SANITIZED) && !defined(TOVRIN_HEAP_COUNTER_CLASS_ONLY)
// The compiler sees new and delete inlined into one another and takes the header arithmetic for a
// mismatch; the blocks are malloc's throughout.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace tovrin_test::detail {
// Each block carries its size in front, in a header that keeps the alignment of new.
constexpr std::size_t kHeader = alignof(std::max_align_t);
inline void* CountedAlloc(std::size_t n) {
  if (!HeapCounter::Allows(n)) return nullptr;
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  *static_cast<std::size_t*>(p) = n;
  HeapCounter::Add(n);
  return static_cast<char*>(p) + kHeader;
}
inline void CountedFree(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  HeapCounter::Sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
}  // namespace tovrin_test::detail

void* operator new(std::size_t n) {
  if (void* p = tovrin_test::detail::CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = tovrin_test::detail::CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return tovrin_test::detail::CountedAlloc(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return tovrin_test::detail::CountedAlloc(n);
}
void operator delete(void* p) noexcept {
  tovrin_test::detail::CountedFree(p);
}
void operator delete[](void* p) noexcept {
  tovrin_test::detail::CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
  tovrin_test::detail::CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  tovrin_test::detail::CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  tovrin_test::detail::CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  tovrin_test::detail::CountedFree(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
