// Huge pages for the few big blocks that are filled from start to end: the whole-file buffer of
// the text-file layer and the largest arrays of the exchange object's entity store.
//
// On a system that backs memory with huge pages on request, one fault then provides 2 MiB instead
// of 4 KiB, and walking the block costs a fraction of the address-translation misses. Reading a
// large exchange file spends more on those than on interpreting it, especially on a virtual
// machine, where each fault is dear. It is advice only: what the memory holds never changes.
#pragma once

#include <cstddef>

namespace MyFunc {

// The size of one huge page where the system offers them (2 MiB on x86-64 and on most ARM64
// systems). A buffer given back in parts is given back in steps of this size, so that no huge
// page has to be split.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Asks the system to back the whole huge pages inside [p, p + n) with huge pages. Does nothing
// where there is no such advice (Windows grants large pages only to privileged accounts) or when
// the block holds no whole huge page.
void AdviseHugePages(void* p, std::size_t n);

}  // namespace MyFunc
