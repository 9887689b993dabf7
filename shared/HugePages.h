// Huge pages for the few big blocks that are filled from start to end: the whole-file buffer of
// the text-file layer and the largest arrays of the exchange object's entity store.
//
// On a system that backs memory with huge pages on request, one fault then provides 2 MiB instead
// of 4 KiB, and walking the block costs a fraction of the address-translation misses. Reading a
// large exchange file spends more on those than on interpreting it, especially on a virtual
// machine, where each fault is dear. It is advice only: what the memory holds never changes.
#pragma once

#include <cstddef>

#include "Simd.h"

namespace MyFunc {

// Whether this build asks for huge pages and for pages provided at once at all: not in the
// portable build, nor when left out to measure what they gain (TOVRIN_PLAIN_PAGES, Simd.h). The
// advice below then does nothing, blocks are sized as any other, and pages come on first use.
#if defined(TOVRIN_PLAIN_PAGES)
inline constexpr bool kHugePages = false;
#else
inline constexpr bool kHugePages = true;
#endif

// The size of one huge page where the system offers them (2 MiB on x86-64 and on most ARM64
// systems). A buffer given back in parts is given back in steps of this size, so that no huge
// page has to be split.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// What a heap keeps beside a large block for itself, at most (glibc: 16 bytes).
inline constexpr std::size_t kHeapBlockOverhead = 32;

// The size to ask the heap for, for a large block of at least `bytes`: whole huge pages less the
// heap's own share. Such a block gets whole huge pages of its own, which Linux places on a
// huge-page boundary, so that every part of it can be backed by huge pages; a block of any other
// size starts and ends inside a huge page, and its ends take 4 KiB pages one fault at a time.
inline std::size_t HugePageBlockSize(std::size_t bytes) {
  if (!kHugePages) return bytes;
  const std::size_t pages = (bytes + kHeapBlockOverhead + kHugePageSize - 1) / kHugePageSize;
  return pages * kHugePageSize - kHeapBlockOverhead;
}

// Asks the system to back [p, p + n) with huge pages: every huge page that the block overlaps,
// so that a block that begins just after a huge-page boundary (a heap block's header comes first)
// loses nothing at its ends. The advice also reaches whatever shares those huge pages, which is
// harmless. Does nothing where there is no such advice (Windows grants large pages only to
// privileged accounts).
void AdviseHugePages(void* p, std::size_t n);

// Asks the system to provide the pages of [p, p + n) now, in one call, instead of one fault per
// page on first write; on a virtual machine a fault costs far more than the page itself. Whole
// pages inside the block only. Does nothing where the system has no such request (Linux before
// 5.14, Windows, where committed memory is provided on first touch anyway); the pages then come
// on first use.
void ProvidePages(void* p, std::size_t n);

}  // namespace MyFunc
