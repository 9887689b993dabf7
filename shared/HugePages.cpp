// The huge-page advice (HugePages.h): madvise where the system knows MADV_HUGEPAGE (Linux),
// nothing elsewhere.
#include "HugePages.h"

#include <cstdint>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace MyFunc {

void AdviseHugePages(void* p, std::size_t n) {
#if !defined(_WIN32) && defined(MADV_HUGEPAGE)
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (begin + kHugePageSize - 1) & ~std::uintptr_t{kHugePageSize - 1};
  const std::uintptr_t last = (begin + n) & ~std::uintptr_t{kHugePageSize - 1};
  // The advice fails harmlessly where the system has huge pages switched off.
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace MyFunc
