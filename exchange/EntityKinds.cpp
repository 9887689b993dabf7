// The entity store by kind: the names of the kinds, their counts, and copies of entities from one
// exchange object into another.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "EntityStore.h"
#include "JwwGaibu.h"

namespace JwwGaibu {

const char* EntKindName(TEntKind kind, bool plural) {
  // No default: the compiler names a kind without a name.
  switch (kind) {
    case TEntKind::Line:
      return plural ? "lines" : "line";
    case TEntKind::Circle:
      return plural ? "circles" : "circle";
    case TEntKind::Arc:
      return plural ? "arcs" : "arc";
    case TEntKind::Text:
      return plural ? "texts" : "text";
    case TEntKind::Point:
      return plural ? "points" : "point";
    case TEntKind::Mark:
      return plural ? "marks" : "mark";
    case TEntKind::Dim:
      return plural ? "dimensions" : "dimension";
    case TEntKind::Block:
      return plural ? "blocks" : "block";
    case TEntKind::Solid2:
      return plural ? "solids of two points" : "solid of two points";
    case TEntKind::Solid3:
      return plural ? "solids of three points" : "solid of three points";
    case TEntKind::Solid4:
      return plural ? "solids of four points" : "solid of four points";
    case TEntKind::SolidC:
      return plural ? "circular solids C" : "circular solid C";
    case TEntKind::SolidE:
      return plural ? "circular solids E" : "circular solid E";
    case TEntKind::SolidO:
      return plural ? "circular solids O" : "circular solid O";
    case TEntKind::SolidG:
      return plural ? "circular solids G" : "circular solid G";
  }
  return plural ? "entities" : "entity";
}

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
