// The huge-page advice (HugePages.h): madvise where the system knows MADV_HUGEPAGE (Linux),
// nothing elsewhere.
#include "HugePages.h"

#include <cstdint>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__linux__)
// MADV_COLLAPSE of the Linux system-call interface, which older C libraries do not name.
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;
#endif
#endif

namespace MyFunc {

void AdviseHugePages(void* p, std::size_t n) {
#if !defined(_WIN32) && defined(MADV_HUGEPAGE) && !defined(TOVRIN_PLAIN_PAGES)
  if (p == nullptr || n == 0) return;
  constexpr std::uintptr_t kMask = kHugePageSize - 1;
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = begin & ~kMask;
  const std::uintptr_t last = (begin + n + kMask) & ~kMask;
  // The advice fails harmlessly where the system has huge pages switched off; where the range
  // reaches beyond a mapping, Linux still advises the mapped part.
  (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#if defined(__linux__)
  // A heap block that starts just after a huge-page boundary has its header in the page before
  // it, written before the advice came, so that first huge page would stay in 4 KiB pages and
  // cost 512 faults. Collapsing it now (Linux 6.1 on; older kernels refuse) makes it one huge
  // page; it is the part of the block written first anyway.
  if (begin - first != 0 && begin - first <= kHeapBlockOverhead && last - first > kHugePageSize)
    (void)::madvise(reinterpret_cast<void*>(first), kHugePageSize, kCollapse);
#endif
#else
  (void)p;
  (void)n;
#endif
}

void ProvidePages(void* p, std::size_t n) {
#if !defined(_WIN32) && defined(MADV_POPULATE_WRITE) && !defined(TOVRIN_PLAIN_PAGES)
  if (p == nullptr || n == 0) return;
  static const std::uintptr_t kPage = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uintptr_t>(size) : std::uintptr_t{4096};
  }();
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (begin + kPage - 1) / kPage * kPage;
  const std::uintptr_t last = (begin + n) / kPage * kPage;
  if (last > first)
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace MyFunc
