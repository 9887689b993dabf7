// Internal to unit JwwGaibu: how an entity joins the store. The reader (one entity per record) and
// the A_* commands (EntityStore.cpp) both append here, so that the order list, the growth rule and
// the attributes a new entity takes are the same whoever adds it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "HugePages.h"
#include "JwwGaibu.h"

namespace JwwGaibu {

struct TJGdataStore {
  // Appends one element to the array of a kind: the order-list entry first (with the index the
  // element will have), then the count with the growth rule, then the element, reset and stamped
  // with the working attributes (CurAttr); the caller fills the rest.
  template <typename T>
  static T& Append(TJGdata& d, int32_t kind, std::vector<T>& array, int32_t& count) {
    d.AddEntNo(kind, count);
    // Only near the end of the capacity (GrowFor lengthens by at most 1000).
    if (static_cast<std::size_t>(count) + 1000 > array.capacity()) MoveToLargerBlock(array, count);
    GrowFor(array, count);
    T& e = array[static_cast<std::size_t>(count - 1)];
    e = T{};
    e.att = d.CurAttr();
    return e;
  }

  // The fields that the four circular solids share (TJwwEntSldC for kinds C and E, TJwwEntSldD for
  // O and G); the last field, a fill code or an inner radius, is the caller's.
  template <typename T>
  static void SetRound(T& e, int32_t color, double cx, double cy, double cr, double he, double ka,
                       double sa, double da) {
    e.Color = color;
    e.cx = cx;
    e.cy = cy;
    e.cr = cr;
    e.he = he;
    e.ka = ka;
    e.sa = sa;
    e.da = da;
  }

  // Before GrowFor lengthens an array beyond its capacity (count is the count before the
  // increment): an array that has grown beyond a few thousand elements moves to a block of at
  // least twice the capacity, as the vector itself would move it, but one whose pages are
  // provided at once, before anything is written to it; a big file's texts, circles and arcs
  // would otherwise cost a page fault per 4 KiB of every block they pass through (a block that
  // the heap places at its top cannot take huge pages on a fault). A large array's block is made
  // of whole huge pages and advised to be backed by them. Only the capacity changes; the length
  // stays for GrowFor to set.
  template <typename T>
  static void MoveToLargerBlock(std::vector<T>& a, int32_t count) {
    const std::size_t need = (static_cast<std::size_t>(count) / 1000 + 1) * 1000;
    if (count < 0 || need <= a.capacity()) return;
    const std::size_t atLeast = std::max(need, 2 * a.capacity());
    if (atLeast > a.max_size() / 2 || atLeast * sizeof(T) < kGrownArray) return;
    const bool huge = atLeast * sizeof(T) >= kLargeArray;
    std::vector<T> larger;
    larger.reserve(huge ? MyFunc::HugePageBlockSize(atLeast * sizeof(T)) / sizeof(T) : atLeast);
    if (huge) MyFunc::AdviseHugePages(larger.data(), larger.capacity() * sizeof(T));
    MyFunc::ProvidePages(larger.data(), larger.capacity() * sizeof(T));
    larger.insert(larger.end(), std::make_move_iterator(a.begin()),
                  std::make_move_iterator(a.end()));
    a.swap(larger);
  }
  // From this size on an array's blocks are provided at once.
  static constexpr std::size_t kGrownArray = std::size_t{256} << 10;
  // From this size on they are made of huge pages: rounding a smaller block up to a huge page
  // would cost more memory than it saves.
  static constexpr std::size_t kLargeArray = std::size_t{1} << 20;
};

}  // namespace JwwGaibu
