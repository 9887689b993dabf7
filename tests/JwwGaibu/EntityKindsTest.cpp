// The entity store by kind: the visitor reaches each kind's own array and record, skips what points
// nowhere, and copies entities into another object whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "PrivateAccess.h"

namespace JwwGaibu {
namespace {

using I = TJGdataAccess;

std::u16string Fixture(const char* name) {
  return (std::filesystem::path(TOVRIN_TEST_DATA_DIR) / "store" / name).u16string();
}

// One entity of every kind, as the reader stores them.
class EveryKind : public ::testing::Test {
 protected:
  void SetUp() override {
    d.OpenTempFile(Fixture("roundtrip.txt"));
    for (TEntKind kind : kEntKinds) ASSERT_GT(EntCount(d, kind), 0) << EntKindName(kind);
  }
  TJGdata d;
};

// Where the record of the first entity of each kind lies, named array by array: a kind mapped to
// another kind's array (the circular solids share record types) shows here.
TEST_F(EveryKind, TheVisitorGivesEachKindItsOwnArraysRecord) {
  const struct {
    TEntKind kind;
    const void* first;
  } cases[] = {
      {TEntKind::Line, d.EntLine.data()},   {TEntKind::Circle, d.EntCirc.data()},
      {TEntKind::Arc, d.EntArc.data()},     {TEntKind::Text, d.EntText.data()},
      {TEntKind::Point, d.EntPnt.data()},   {TEntKind::Mark, d.EntMark.data()},
      {TEntKind::Dim, d.EntDim.data()},     {TEntKind::Block, d.EntBlk.data()},
      {TEntKind::Solid2, d.EntSld2.data()}, {TEntKind::Solid3, d.EntSld3.data()},
      {TEntKind::Solid4, d.EntSld4.data()}, {TEntKind::SolidC, d.EntSldC.data()},
      {TEntKind::SolidE, d.EntSldE.data()}, {TEntKind::SolidO, d.EntSldO.data()},
      {TEntKind::SolidG, d.EntSldG.data()},
  };
  ASSERT_EQ(std::size(cases), kEntKinds.size()) << "a kind without a case here";
  for (const auto& c : cases) {
    SCOPED_TRACE(EntKindName(c.kind));
    const void* seen = nullptr;
    TEntKind seenKind{};
    EXPECT_TRUE(VisitEnt(d, TJwwEntNo{static_cast<int32_t>(c.kind), 0},
                         [&](TEntKind kind, const auto& ent) {
                           seen = &ent;
                           seenKind = kind;
                         }));
    EXPECT_EQ(seen, c.first);
    EXPECT_EQ(seenKind, c.kind);
  }
}

TEST_F(EveryKind, OrderListEntriesThatPointAtNoEntityAreSkipped) {
  const int32_t lines = d.EntLineN;
  d.EntSldGN = static_cast<int32_t>(d.EntSldG.size()) + 5;  // a count beyond its array
  const struct {
    TJwwEntNo e;
    const char* why;
  } cases[] = {
      {{0, 0}, "kind code 0"},
      {{16, 0}, "a code past the last kind"},
      {{-1, 0}, "a negative code"},
      {{kKindLine, lines}, "one past the last line"},
      {{kKindLine, -1}, "a negative index"},
      {{kKindSolidG, static_cast<int32_t>(d.EntSldG.size())}, "within the count, past the array"},
  };
  for (const auto& c : cases) {
    bool called = false;
    EXPECT_FALSE(VisitEnt(d, c.e, [&](TEntKind, const auto&) { called = true; })) << c.why;
    EXPECT_FALSE(called) << c.why;
  }
  EXPECT_EQ(EntCount(d, TEntKind::SolidG), static_cast<int32_t>(d.EntSldG.size()))
      << "the count is cut to its array";
  EXPECT_EQ(EntCount(d, static_cast<TEntKind>(99)), 0);

  // ForEachEnt walks the order list and leaves such entries out.
  I::AddEntNo(d, 99, 0);
  I::AddEntNo(d, kKindCircle, 0);
  std::vector<TEntKind> kinds;
  ForEachEnt(d, [&](TEntKind kind, const auto&) { kinds.push_back(kind); });
  ASSERT_EQ(kinds.size(), static_cast<std::size_t>(d.EntN - 1));
  for (std::size_t i = 0; i + 1 < kinds.size(); ++i)
    EXPECT_EQ(static_cast<int32_t>(kinds[i]), d.EntNo[i].yn) << "entry " << i;
  EXPECT_EQ(kinds.back(), TEntKind::Circle);
}

TEST_F(EveryKind, CopiesReplayAsTheOriginalsDo) {
  // Every entity copied, in order: a replay of the copy writes what a replay of the original
  // writes, so every field of every kind came along (attributes included, not the working ones).
  std::vector<int32_t> all;
  for (int32_t i = 0; i < d.EntN; ++i) all.push_back(i);
  TJGdata copy;
  copy.A_Col(7, 0);  // working attributes that a copy must not take
  copy.A_LGrp(9);
  CopyEnts(d, all, copy);
  // The sheet flag and whether widths are written are the file's, not the entities'.
  copy.Zusun = d.Zusun;
  copy.WidF = d.WidF;
  EXPECT_EQ(copy.EntN, d.EntN);
  EXPECT_EQ(copy.LGrpScale, d.LGrpScale);
  EXPECT_EQ(copy.Mojisyu[3].mw, d.Mojisyu[3].mw);
  for (TJGdata* o : {&d, &copy}) {
    o->S_Init();
    o->CurLGrp = d.CurLGrp;
    o->CurLay = d.CurLay;
    o->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  }
  std::vector<std::u16string> a(d.t_Mem.begin(), d.t_Mem.begin() + d.t_MemN);
  std::vector<std::u16string> b(copy.t_Mem.begin(), copy.t_Mem.begin() + copy.t_MemN);
  EXPECT_EQ(b, a);
}

TEST_F(EveryKind, CopiesTakeTheOrderGivenAndSkipPositionsOutsideTheOrderList) {
  // The order list opens with a line; the circle and the block stand further on.
  int32_t circle = -1, block = -1;
  for (int32_t i = 0; i < d.EntN; ++i) {
    if (d.EntNo[i].yn == kKindCircle && circle < 0) circle = i;
    if (d.EntNo[i].yn == kKindBlock) block = i;
  }
  const std::vector<int32_t> which{block, -1, circle, d.EntN, 0, circle};
  TJGdata copy;
  copy.A_Circle(1, 1, 1);  // an entity of its own stays first
  CopyEnts(d, which, copy);
  ASSERT_EQ(copy.EntN, 5);
  const int32_t want[][2] = {
      {kKindCircle, 0}, {kKindBlock, 0}, {kKindCircle, 1}, {kKindLine, 0}, {kKindCircle, 2}};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(copy.EntNo[i].yn, want[i][0]) << "entry " << i;
    EXPECT_EQ(copy.EntNo[i].no, want[i][1]) << "entry " << i;
  }
  EXPECT_EQ(copy.EntBlk[0].nam, d.EntBlk[0].nam);
  EXPECT_EQ(copy.EntCirc[1].cr, d.EntCirc[0].cr);
  EXPECT_EQ(copy.EntLine[0].att.IPNo, 1) << "the entity's own attributes, the point number too";
}

TEST(EntKindName, EveryKindHasNamesOfItsOwn) {
  std::set<std::string> singular, plural;
  for (TEntKind kind : kEntKinds) {
    singular.insert(EntKindName(kind));
    plural.insert(EntKindName(kind, true));
  }
  EXPECT_EQ(singular.size(), kEntKinds.size());
  EXPECT_EQ(plural.size(), kEntKinds.size());
  EXPECT_EQ(singular.count("entity"), 0u);
  EXPECT_STREQ(EntKindName(TEntKind::Dim, true), "dimensions");
  EXPECT_STREQ(EntKindName(static_cast<TEntKind>(0)), "entity");
}

}  // namespace
}  // namespace JwwGaibu
