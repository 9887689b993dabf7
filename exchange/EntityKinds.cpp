// The entity store by kind: the counts of the kinds, and copies of entities from one exchange
// object into another.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "EntityStore.h"
#include "JwwGaibu.h"

namespace JwwGaibu {

int32_t EntCount(const TJGdata& d, TEntKind kind) {
  int32_t n = 0;
  VisitEntArray(d, kind, [&n](TEntKind, const auto& array, int32_t count) {
    n = count <= 0 ? 0 : static_cast<int32_t>(std::min(array.size(), std::size_t(count)));
  });
  return n;
}

void CopyEnts(const TJGdata& from, std::span<const int32_t> orderListPositions, TJGdata& to) {
  to.Mojisyu = from.Mojisyu;
  to.LGrpScale = from.LGrpScale;
  const std::span<const TJwwEntNo> order = from.EntNos();
  for (const int32_t i : orderListPositions) {
    if (i < 0 || static_cast<std::size_t>(i) >= order.size()) continue;
    VisitEnt(from, order[static_cast<std::size_t>(i)], [&to](TEntKind kind, const auto& ent) {
      using Record = std::remove_cvref_t<decltype(ent)>;
      VisitEntArray(to, kind, [&](TEntKind, auto& array, int32_t& count) {
        // The same kind in both objects, so the same record type; the test only lets the other
        // kinds' arrays compile.
        if constexpr (std::is_same_v<typename std::remove_cvref_t<decltype(array)>::value_type,
                                     Record>) {
          TJGdataStore::Append(to, static_cast<int32_t>(kind), array, count) = ent;
        }
      });
    });
  }
}

}  // namespace JwwGaibu
