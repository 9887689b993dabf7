// Replay of the entity store: S_EntAll and S_EntAllp, their emitters, overrides, polyline groups,
// the Escape key, and round trips through the exchange file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "PrivateAccess.h"
#include "TempDir.h"

namespace JwwGaibu {
namespace {

using I = TJGdataAccess;
using Records = std::vector<std::string>;

// UTF-8 of a record, so that a failing comparison reads well.
std::string Utf8(std::u16string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | c >> 6);
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      r += static_cast<char>(0xE0 | c >> 12);
      r += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xF0 | c >> 18);
      r += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      r += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}

// The output buffer, one text per record.
Records Out(const TJGdata& d) {
  Records r;
  for (int32_t i = 0; i < d.t_MemN; ++i) r.push_back(Utf8(d.t_Mem[i]));
  return r;
}

// An exchange object as a tool has it after reading the exchange file and S_Init.
std::unique_ptr<TJGdata> ReadyForOutput(bool widF) {
  auto d = std::make_unique<TJGdata>();
  d->WidF = widF;
  d->S_Init();
  return d;
}

// Holds the Escape key down from a given poll on (counted from 0) and counts the polls.
class EscapeKey {
 public:
  explicit EscapeKey(int downAt = -1) {
    Reset(downAt);
    MyFunc::SetEscapeKeyStateForTesting(&Probe);
  }
  ~EscapeKey() { MyFunc::SetEscapeKeyStateForTesting(nullptr); }
  EscapeKey(const EscapeKey&) = delete;
  EscapeKey& operator=(const EscapeKey&) = delete;

  void Reset(int downAt) {
    polls_ = 0;
    downAt_ = downAt;
  }
  int polls() const { return polls_; }

 private:
  static bool Probe() {
    const int n = polls_++;
    return downAt_ >= 0 && n >= downAt_;
  }
  static inline int polls_ = 0;
  static inline int downAt_ = -1;
};

constexpr int32_t kKeepAll[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

void EntAll(TJGdata& d, const int32_t (&a)[8]) {
  d.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}
void EntAllp(TJGdata& d, const int32_t (&a)[8]) {
  d.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

// ---- One entity, every override -----------------------------------------------------------------

// Stored attributes of the entities below: layer group 5, layer 6, colour 7, line type 2,
// width 9, point colour 8, solid RGB 65280.
void OwnAttributes(TJGdata& d) {
  d.A_LGrp(5);
  d.A_Lay(6);
  d.A_Col(7, 0);
  d.A_Ltp(2, 0);
  d.A_Wid(9);
  d.A_PCol(8, 0);
  d.A_SCol(65280);
  d.A_Font(u"Arial");
}

struct EmitterCase {
  const char* what;
  void (*build)(TJGdata&);
  int32_t a[8];
  Records expected;  // ending in the host's layer group and layer, 0 and 0, where they change
};

TEST(Replay, EachKindWritesTheAttributesItTakesWithOrWithoutOverrides) {
  const EmitterCase cases[] = {
      {"line, own",
       [](TJGdata& d) { d.A_Line(0, 0, 1, 2); },
       {-1, -1, -1, -1, -1, -1, -1, -1},
       {"lg5", "ly6", "lc7", "lt2", "lw9", "0 0 1 2", "lg0", "ly0"}},
      {"line, layer group 16 keeps the own",
       [](TJGdata& d) { d.A_Line(0, 0, 1, 2); },
       {16, -1, -1, -1, -1, -1, -1, -1},
       {"lg5", "ly6", "lc7", "lt2", "lw9", "0 0 1 2", "lg0", "ly0"}},
      {"line, overrides",
       [](TJGdata& d) { d.A_Line(0, 0, 1, 2); },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "lc3", "lt4", "lw5", "0 0 1 2", "lg0", "ly0"}},
      {"line, colour 10 is a plain colour code for a line",
       [](TJGdata& d) { d.A_Line(0, 0, 1, 2); },
       {0, 0, 10, -1, -1, -1, -1, 255},
       {"lg0", "ly0", "lc10", "lt2", "lw9", "0 0 1 2"}},
      {"line, out-of-range overrides reach the commands",
       [](TJGdata& d) { d.A_Line(0, 0, 1, 2); },
       {-1, 16, -5, -7, -2, -1, -1, -1},
       {"lg5", "ly6", "lc-5", "lt-7", "lw0", "0 0 1 2", "lg0", "ly0"}},
      {"marked circle, overrides",
       [](TJGdata& d) {
         d.A_Attr(1 | 16);
         d.A_Circle(1, 1, 3);
       },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "z5", "ci 1 1 3", "lg0", "ly0"}},
      {"point, overrides: point colour, width, no line type",
       [](TJGdata& d) { d.A_Ten(1, 2); },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "pn3", "lw5", "pt 1 2", "lg0", "ly0"}},
      {"mark, own",
       [](TJGdata& d) { d.A_Mark(1, 2, 2, 45, 3); },
       {-1, -1, -1, -1, -1, -1, -1, -1},
       {"lg5", "ly6", "pn8", "lw9", "pt 1 2 2 45 3", "lg0", "ly0"}},
      {"text of kind 3, own: lettering only",
       [](TJGdata& d) {
         d.A_Mjs(3, 0, 0, 0, 0, 0);
         d.A_Mbs(2);
         d.A_Text(1, 1, 2, 3, 0, u"ABC");
       },
       {-1, -1, -1, -1, -1, -1, -1, -1},
       {"lg5", "ly6", "cn3", "cc2", "cn\"$Arial", "cv 1 2 3 0 \"ABC", "lg0", "ly0"}},
      {"text of kind 3, text colour 6: free size of the kind's size",
       [](TJGdata& d) {
         d.Mojisyu[3] = {3.5, 4.5, 0.5, 2};
         d.A_Mjs(3, 0, 0, 0, 0, 0);
         d.A_Mbs(2);
         d.A_Text(1, 1, 2, 3, 0, u"ABC");
       },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "cn0 3.5 4.5 0.5 6", "cc7", "cn\"$Arial", "cv 1 2 3 0 \"ABC", "lg0", "ly0"}},
      {"dimension, own: the line's pen and the text's lettering",
       [](TJGdata& d) {
         d.A_Mjs(0, 2.5, 2.5, 0, 4, 0);
         d.A_Mbs(1);
         d.A_Dim(0, 0, 3, 4, 5, 6, 1, 0, u"");
       },
       {-1, -1, -1, -1, -1, -1, -1, -1},
       {"lg5", "ly6", "lc7", "lt2", "lw9", "cn0 2.5 2.5 0 4", "cc1", "cn\"$Arial", "msg", "0 0 3 4",
        "cs 5 6 1 0 \"", "5", "lg0", "ly0"}},
      {"dimension, overrides",
       [](TJGdata& d) {
         d.A_Mjs(0, 2.5, 2.5, 0, 4, 0);
         d.A_Dim(0, 0, 3, 4, 5, 6, 1, 0, u"L");
       },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "lc3", "lt4", "lw5", "cn0 2.5 2.5 0 6", "cc7", "cn\"$Arial", "msg", "0 0 3 4",
        "cs 5 6 1 0 \"", "L", "lg0", "ly0"}},
      {"solid of colour code 7 and RGB value: the code, width",
       [](TJGdata& d) { d.A_Solid2(0, 0, 1, 1); },
       {-1, -1, -1, -1, -1, -1, -1, 255},
       {"lg5", "ly6", "lc7", "lw9", "sl 0 0 1 1", "lg0", "ly0"}},
      {"solid of colour code 10: its RGB value",
       [](TJGdata& d) {
         d.A_Col(10, 0);
         d.A_Solid2(0, 0, 1, 1);
       },
       {-1, -1, -1, -1, -1, -1, -1, 255},
       {"lg5", "ly6", "lc10 65280", "lw9", "sl 0 0 1 1", "lg0", "ly0"}},
      {"solid, colour override 10: the override RGB value",
       [](TJGdata& d) { d.A_Solid2(0, 0, 1, 1); },
       {-1, -1, 10, -1, -1, -1, -1, 255},
       {"lg5", "ly6", "lc10 255", "lw9", "sl 0 0 1 1", "lg0", "ly0"}},
      {"three-point solid: no width",
       [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 1, 1); },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "lc3", "sl 0 0 1 0 1 1", "lg0", "ly0"}},
      {"four-point solid of code 10",
       [](TJGdata& d) {
         d.A_Col(10, 0);
         d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
       },
       {-1, -1, -1, -1, -1, -1, -1, 255},
       {"lg5", "ly6", "lc10 65280", "sl 0 0 1 0 1 1 0 1", "lg0", "ly0"}},
      {"circular solid C, override 10",
       [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, -1); },
       {-1, -1, 10, 4, 5, 6, 7, 255},
       {"lg5", "ly6", "lc10 255", "sc 0 0 5 1 0 0 360 -1", "lg0", "ly0"}},
      {"circular solid D: width",
       [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 100); },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "lc3", "lw5", "se 0 0 5 1 0 0 360 100", "lg0", "ly0"}},
      {"circular solid O",
       [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 360, 2); },
       {-1, -1, -1, -1, -1, -1, -1, 255},
       {"lg5", "ly6", "lc7", "so 0 0 5 1 0 0 360 2", "lg0", "ly0"}},
      {"circular solid G",
       [](TJGdata& d) { d.A_SolidG(0, 0, 5, 1, 0, 0, 360, 2.5); },
       {1, 2, 3, 4, 5, 6, 7, 255},
       {"lg1", "ly2", "lc3", "sg 0 0 5 1 0 0 360 2.5", "lg0", "ly0"}},
  };
  for (const EmitterCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = ReadyForOutput(true);
    OwnAttributes(*d);
    c.build(*d);
    for (int pass = 0; pass < 2; ++pass) {
      d->StopJwwGaibu();
      d->S_Init();
      if (pass == 0) {
        EntAll(*d, c.a);
      } else {
        EntAllp(*d, c.a);
      }
      EXPECT_EQ(Out(*d), c.expected) << (pass == 0 ? "S_EntAll" : "S_EntAllp");
    }
  }
}

TEST(Replay, ArcWritesItsSevenNumbers) {
  auto d = ReadyForOutput(false);
  d->A_Arc(1, 1, 3, 10, 20, -0.5, 7);
  EntAll(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0", "lc1", "lt1", "ci 1 1 3 10 20 -0.5 7"}));
}

// ---- Runs of entities, the store itself, the frame of a replay ---------------------------------

TEST(Replay, TenEqualLinesShareOneSetOfAttributeRecordsButNotTheirMarks) {
  auto d = ReadyForOutput(true);
  d->A_Attr(2);
  for (int i = 0; i < 10; ++i) d->A_Line(i, 0, i, 1);
  EntAll(*d, kKeepAll);
  Records expected = {"lg0", "ly0", "lc1", "lt1", "lw0"};
  for (int i = 0; i < 10; ++i) {
    expected.push_back("z2");
    expected.push_back(std::to_string(i) + " 0 " + std::to_string(i) + " 1");
  }
  EXPECT_EQ(Out(*d), expected);
}

TEST(Replay, EmptyStoreWritesTheZusunRecordAndRestoresLayerOnly) {
  EscapeKey key(0);  // held down, yet never asked: nothing to break off
  auto d = ReadyForOutput(false);
  d->Zusun = true;
  d->CurLGrp = 3;
  d->CurLay = 10;
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"bz", "lg3", "lyA"}));
  d->StopJwwGaibu();
  EntAll(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"bz"})) << "layer group and layer are already the host's";
  EXPECT_EQ(key.polls(), 0);
}

TEST(Replay, BlocksAndUnknownKindsWriteNothing) {
  auto d = ReadyForOutput(false);
  I::AddEntNo(*d, kKindBlock, 0);
  GrowFor(d->EntBlk, d->EntBlkN);
  I::AddEntNo(*d, 0, 0);
  I::AddEntNo(*d, 16, 0);
  I::AddEntNo(*d, -1, 0);
  EntAll(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0"}));
}

TEST(Replay, OrderListEntriesOutsideTheirArraysAreSkipped) {
  // The arrays and the order list are public; a caller can break the link between them. The
  // replay then skips the entry instead of reading beyond the array.
  auto d = ReadyForOutput(false);
  d->A_Line(0, 0, 1, 1);
  d->A_Circle(0, 0, 1);
  I::AddEntNo(*d, kKindLine, 1);  // one past the last line
  I::AddEntNo(*d, kKindCircle, -1);
  I::AddEntNo(*d, kKindSolidG, 0);  // no such solid at all
  d->EntLine.resize(5000);          // room beyond the count is no entity either
  I::AddEntNo(*d, kKindLine, 4000);
  d->EntN += 5000;  // a count beyond the order list itself
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0", "lc1", "lt1", "0 0 1 1", "ci 0 0 1"}));
}

TEST(Replay, AppendsToTheBufferAndLeavesTheStoreForAnotherReplay) {
  auto d = ReadyForOutput(false);
  d->A_Col(3, 0);
  d->A_Line(0, 0, 1, 1);
  d->A_Circle(0, 0, 1);
  d->EntLine[0].CrvNo = 1;
  d->S_Comment(u"before");
  EntAllp(*d, kKeepAll);
  const Records first = Out(*d);
  ASSERT_EQ(first.front(), "h#before");

  // The working attributes stay at the values last written: a second replay starts without the
  // attribute records that have not changed since.
  EXPECT_EQ(I::w_Col(*d), 3);
  d->StopJwwGaibu();
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"ci 0 0 1", "pl", "0 0 1 1", "#"}));

  // After S_Init the same store gives the same records again.
  d->StopJwwGaibu();
  d->S_Init();
  d->S_Comment(u"before");
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), first);
  EXPECT_EQ(d->EntN, 2);
  EXPECT_EQ(d->EntLine[0].CrvNo, 1);
}

// ---- Polyline groups ---------------------------------------------------------------------------

// The order list line (group 2), circle, line (no group), line (group 1), line (group 2). The first
// line carries mark z2, the group-1 line colour 3, the second group-2 line colour 5.
std::unique_ptr<TJGdata> MixedGroups() {
  auto d = ReadyForOutput(false);
  d->A_Attr(2);
  d->A_Line(0, 0, 1, 0);
  d->A_Attr(0);
  d->A_Circle(0, 0, 5);
  d->A_Line(0, 1, 1, 1);
  d->A_Col(3, 0);
  d->A_Line(0, 2, 1, 2);
  d->A_Col(5, 0);
  d->A_Line(0, 3, 1, 3);
  d->EntLine[0].CrvNo = 2;
  d->EntLine[1].CrvNo = 0;
  d->EntLine[2].CrvNo = 1;
  d->EntLine[3].CrvNo = 2;
  return d;
}

TEST(Replay, GroupedLinesComeLastGroupByGroup) {
  auto d = MixedGroups();
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0", "lc1", "lt1", "ci 0 0 5", "0 1 1 1",  //
                              "lc3", "pl", "0 2 1 2", "#",                        //
                              "lc1", "pl", "z2", "0 0 1 0", "lc5", "0 3 1 3", "#"}))
      << "attributes of a group's first line stand before its pl, marks after it, and changes "
         "between two lines of a group inside it";
}

TEST(Replay, WithoutGroupsTheSameListComesOutInOrder) {
  auto d = MixedGroups();
  EntAll(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0", "lc1", "lt1", "z2", "0 0 1 0", "ci 0 0 5", "0 1 1 1",
                              "lc3", "0 2 1 2", "lc5", "0 3 1 3"}));
}

TEST(Replay, GroupNumbersWithoutLinesWriteNothingButAreAskedForEscape) {
  EscapeKey key;
  auto d = ReadyForOutput(false);
  d->A_Line(0, 0, 1, 0);  // group 3
  d->A_Line(0, 1, 1, 1);  // group 1
  d->A_Line(0, 2, 1, 2);  // group -4: no group
  d->A_Line(0, 3, 1, 3);  // group 3
  d->EntLine[0].CrvNo = 3;
  d->EntLine[1].CrvNo = 1;
  d->EntLine[2].CrvNo = -4;
  d->EntLine[3].CrvNo = 3;
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0", "lc1", "lt1", "0 2 1 2", "pl", "0 1 1 1", "#", "pl",
                              "0 0 1 0", "0 3 1 3", "#"}));
  EXPECT_EQ(key.polls(), 1 + 3) << "position 0, then group numbers 1, 2 and 3";
}

TEST(Replay, DegenerateLinesInAGroupStillOpenAndCloseIt) {
  // The reader keeps lines of two equal points; the line command drops them, the group stays.
  auto d = ReadyForOutput(false);
  d->A_Line(0, 0, 1, 0);
  d->EntLine[0] = {};
  d->EntLine[0].CrvNo = 1;
  d->EntLine[0].att.Col = 1;
  d->EntLine[0].att.Ltp = 1;
  EntAllp(*d, kKeepAll);
  EXPECT_EQ(Out(*d), (Records{"lg0", "ly0", "lc1", "lt1", "pl", "#"}));
}

// ---- Escape ------------------------------------------------------------------------------------

// n lines 0 0 i 1 in group (i mod groups) + 1, or in no group when groups is 0.
std::unique_ptr<TJGdata> Lines(int n, int groups) {
  auto d = ReadyForOutput(false);
  for (int i = 0; i < n; ++i) {
    d->A_Line(0, 0, i + 1, 1);
    if (groups > 0) d->EntLine[i].CrvNo = i % groups + 1;
  }
  return d;
}

TEST(Replay, EscapeHeldAtTheStartEmptiesTheBufferBeforeAnyEntity) {
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p == 0 ? "S_EntAll" : "S_EntAllp");
    EscapeKey key(0);
    auto d = Lines(5, 0);
    d->S_LGrp(3);
    d->S_Comment(u"earlier output");
    p == 0 ? EntAll(*d, kKeepAll) : EntAllp(*d, kKeepAll);
    // Only the restoring records remain; they compare against the working attributes, which
    // still hold layer group 3.
    EXPECT_EQ(Out(*d), (Records{"lg0", "ly0"}));
    EXPECT_EQ(key.polls(), 1);
  }
}

TEST(Replay, EscapeIsAskedEveryHundredEntitiesAndOncePerGroup) {
  struct Case {
    const char* what;
    bool grouped;  // S_EntAllp
    int lines, groups, downAt;
    int polls;      // polls expected
    bool stopped;   // buffer emptied
    bool restored;  // the restoring records write, because nothing was written before the stop
  } const cases[] = {
      {"S_EntAll, 250 entities, never down", false, 250, 0, -1, 3, false, false},
      {"S_EntAll, down at position 100", false, 250, 0, 1, 2, true, false},
      {"S_EntAll, down at position 200", false, 250, 0, 2, 3, true, false},
      {"S_EntAll, 200 entities: position 200 does not exist", false, 200, 0, -1, 2, false, false},
      {"S_EntAllp, 250 lines in 7 groups, never down", true, 250, 7, -1, 3 + 7, false, false},
      {"S_EntAllp, down in the first pass: no second pass", true, 250, 7, 1, 2, true, true},
      {"S_EntAllp, down before group 1", true, 250, 7, 3, 4, true, true},
      {"S_EntAllp, down before group 7", true, 250, 7, 9, 10, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EscapeKey key(c.downAt);
    auto d = Lines(c.lines, c.groups);
    c.grouped ? EntAllp(*d, kKeepAll) : EntAll(*d, kKeepAll);
    EXPECT_EQ(key.polls(), c.polls);
    const Records out = Out(*d);
    if (c.stopped) {
      const Records expected = c.restored ? Records{"lg0", "ly0"} : Records{};
      EXPECT_EQ(out, expected) << "nothing but what the restoring commands write";
    } else {
      EXPECT_EQ(out.size(), 4u + c.lines + 2u * c.groups);
    }
  }
}

// ---- The grouped replay against the plain loops -------------------------------------------------

// S_EntAllp written as the plain loops: for every group number a scan of the whole order list,
// and for every grouped line a scan ahead for the next line of its group.
class PlainReplay {
 public:
  explicit PlainReplay(TJGdata& d) : d_(d) {}

  void EntAllp(const int32_t (&a)[8]) {
    if (d_.Zusun) d_.SendMem(u"bz");
    bool stopped = false;
    int32_t maxCrv = 0;
    for (int32_t i = 0; i < d_.EntN; ++i) {
      if (i % 100 == 0 && MyFunc::EscPressed()) {
        stopped = true;
        break;
      }
      if (IsLine(i)) {
        const int32_t crv = Line(i).CrvNo;
        if (crv > 0) {
          maxCrv = std::max(maxCrv, crv);
        } else {
          int32_t g = 0;
          PutPLine(i, g, a);
        }
      } else {
        I::PutEnt(d_, d_.EntNo[i], a);
      }
    }
    if (!stopped && maxCrv > 0) {
      for (int32_t j = 1; j <= maxCrv; ++j) {
        if (MyFunc::EscPressed()) {
          stopped = true;
          break;
        }
        int32_t g = 0;
        for (int32_t i = 0; i < d_.EntN; ++i) {
          if (IsLine(i) && Line(i).CrvNo == j) PutPLine(i, g, a);
        }
      }
    }
    if (stopped) d_.StopJwwGaibu();
    d_.S_LGrp(d_.CurLGrp);
    d_.S_Lay(d_.CurLay);
  }

 private:
  bool IsLine(int32_t i) const { return d_.EntNo[i].yn == kKindLine; }
  const TJwwEntLine& Line(int32_t i) const { return d_.EntLine[d_.EntNo[i].no]; }

  void PutPLine(int32_t pos, int32_t& g, const int32_t (&a)[8]) {
    const TJwwEntLine& e = Line(pos);
    d_.S_LGrp(a[0] >= 0 && a[0] <= 15 ? a[0] : e.att.LGrp);
    d_.S_Lay(a[1] >= 0 && a[1] <= 15 ? a[1] : e.att.Lay);
    d_.S_Col(a[2] != -1 ? a[2] : e.att.Col, 0);
    d_.S_Ltp(a[3] != -1 ? a[3] : e.att.Ltp, 0);
    d_.S_Wid(a[4] != -1 ? a[4] : e.att.Wid);
    if (e.CrvNo > 0 && e.CrvNo != g) {
      d_.S_PLineStart();
      g = e.CrvNo;
    }
    d_.S_Attr(e.att.Attr);
    d_.S_Line(e.x1, e.y1, e.x2, e.y2);
    for (int32_t k = pos + 1; k < d_.EntN; ++k) {
      if (IsLine(k) && Line(k).CrvNo == g) return;  // the group goes on
    }
    if (g > 0) d_.S_PLineEnd();
    g = 0;
  }

  TJGdata& d_;
};

// A random store of every kind, with polyline groups (gaps and negative numbers included) and
// attributes drawn from small sets, so that the change tracking has runs to merge.
void RandomStore(TJGdata& d, uint32_t trial) {
  std::mt19937 rng(trial);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  d.WidF = pick(0, 1) == 1;
  d.Zusun = pick(0, 3) == 0;
  d.CurLGrp = pick(0, 2);
  d.CurLay = pick(0, 2);
  d.S_Init();
  if (pick(0, 1) == 1) d.S_Comment(u"earlier");
  const int n = pick(0, 450);
  const int groups = pick(0, 25);
  // Every seventh store numbers its groups far apart, as a caller may: hundreds of numbers that
  // no line carries.
  const int spread = trial % 7 == 0 ? 100 : 1;
  for (int i = 0; i < n; ++i) {
    if (pick(0, 3) == 0) {
      d.A_LGrp(pick(0, 2));
      d.A_Lay(pick(0, 2));
      d.A_Col(pick(0, 1) ? 10 : pick(1, 3), 0);
      d.A_Ltp(pick(1, 2), 0);
      d.A_Wid(pick(0, 1));
      d.A_Attr(pick(0, 3) == 0 ? pick(0, 31) : 0);
      d.A_PCol(pick(1, 2), 0);
      d.A_SCol(pick(0, 2) * 1000);
      d.A_Mjs(pick(0, 2), pick(1, 2), 2, 0, pick(1, 2), 0);
      d.A_Mbs(pick(0, 1));
    }
    const double x = pick(0, 9), y = pick(0, 9);
    switch (pick(0, 14)) {
      case 0:
        d.A_Circle(x, y, pick(0, 2));
        break;
      case 1:
        d.A_Arc(x, y, 1, 0, 90, 1, 0);
        break;
      case 2:
        d.A_Text(pick(0, 9), x, y, 1, 0, u"t");
        break;
      case 3:
        d.A_Ten(x, y);
        break;
      case 4:
        d.A_Mark(x, y, 1, 0, 2);
        break;
      case 5:
        d.A_Dim(x, y, x + 1, y, x, y, 1, 0, u"");
        break;
      case 6:
        d.A_Solid2(x, y, x + 1, y);
        break;
      case 7:
        d.A_Solid4(x, y, x + 1, y, x + 1, y + 1, x, y + pick(0, 1));
        break;
      case 8:
        d.A_SolidC(x, y, 1, 1, 0, 0, 360, 0);
        break;
      case 9:
        d.A_SolidD(x, y, 1, 1, 0, 0, 360, 0);
        break;
      case 10:
        d.A_SolidO(x, y, 2, 1, 0, 0, 360, 1);
        break;
      case 11:
        d.A_SolidG(x, y, 2, 1, 0, 0, 360, 1);
        break;
      case 12:
        I::AddEntNo(d, pick(0, 1) ? kKindBlock : 99, 0);
        break;
      default: {
        d.A_Line(x, y, x + 1, y + pick(0, 1));
        const int r = pick(0, 9);
        d.EntLine[d.EntLineN - 1].CrvNo =
            (groups == 0 || r < 3) ? (r == 0 ? -pick(1, 3) : 0) : pick(1, groups) * spread;
        break;
      }
    }
  }
}

TEST(Replay, GroupedReplayEqualsThePlainLoopsOnRandomStores) {
  constexpr int32_t kOverrides[][8] = {{-1, -1, -1, -1, -1, -1, -1, -1},
                                       {1, 16, 10, 2, 1, 3, 2, 5000},
                                       {-1, 0, 3, -1, -1, -1, 4, 0},
                                       {0, -1, -1, 3, 2, 2, -1, 7}};
  EscapeKey key;
  int compared = 0, groupsSeen = 0, stopsSeen = 0;
  for (uint32_t trial = 1; trial <= 400; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    TJGdata fast, plain;
    RandomStore(fast, trial);
    RandomStore(plain, trial);
    const auto& a = kOverrides[trial % 4];
    // Every fifth store is broken off at a random poll, the first or a later one.
    const int downAt = trial % 5 == 0 ? static_cast<int>(trial / 5 % 9) : -1;

    key.Reset(downAt);
    EntAllp(fast, a);
    const int fastPolls = key.polls();
    key.Reset(downAt);
    PlainReplay(plain).EntAllp(a);
    EXPECT_EQ(fastPolls, key.polls());

    ASSERT_EQ(Out(fast), Out(plain));
    EXPECT_EQ(I::CurAttr(fast).Col, I::CurAttr(plain).Col);
    EXPECT_EQ(I::w_Mjs(fast), I::w_Mjs(plain));
    EXPECT_EQ(I::w_SlCol(fast), I::w_SlCol(plain));
    EXPECT_EQ(I::w_FlgSCol(fast), I::w_FlgSCol(plain));
    ++compared;
    if (std::count(fast.t_Mem.begin(), fast.t_Mem.begin() + fast.t_MemN, u"pl") > 1) ++groupsSeen;
    if (downAt >= 0 && fastPolls > downAt) ++stopsSeen;
  }
  // The random stores must actually exercise groups and break-offs.
  EXPECT_GT(groupsSeen, 100);
  EXPECT_GT(stopsSeen, 40);
  EXPECT_EQ(compared, 400);
}

// ---- Round trip through the exchange file -------------------------------------------------------

std::u16string Fixture(const char* name) {
  return (std::filesystem::path(TOVRIN_TEST_DATA_DIR) / "store" / name).u16string();
}

// Reads the fixture into `in`, replays it with the overrides a, writes the exchange file and
// reads that back into `back`. The host's text kinds come along: the host keeps them, the
// written file does not carry them.
void RoundTrip(TJGdata& in, TJGdata& back, const int32_t (&a)[8], bool grouped) {
  tovrin_test::TempDir folder;
  in.OpenTempFile(Fixture("roundtrip.txt"));
  ASSERT_GT(in.EntN, 0) << "fixture not read";
  in.S_Init();
  grouped ? EntAllp(in, a) : EntAll(in, a);
  const std::u16string file = folder.U16("JWC_TEMP.TXT");
  in.SaveTempFile(file);
  back.Mojisyu = in.Mojisyu;
  back.OpenTempFile(file);
}

// Entities in order-list order, blocks left out: the replay cannot write them.
std::vector<TJwwEntNo> Written(const TJGdata& d) {
  std::vector<TJwwEntNo> r;
  for (int32_t i = 0; i < d.EntN; ++i) {
    if (d.EntNo[i].yn != kKindBlock) r.push_back(d.EntNo[i]);
  }
  return r;
}

// What a replay with the overrides a makes of an entity's attributes.
struct Expected {
  const int32_t (&a)[8];
  int32_t LGrp(const TJwwEntAttr& x) const { return a[0] >= 0 && a[0] <= 15 ? a[0] : x.LGrp; }
  int32_t Lay(const TJwwEntAttr& x) const { return a[1] >= 0 && a[1] <= 15 ? a[1] : x.Lay; }
  int32_t Col(const TJwwEntAttr& x) const { return a[2] != -1 ? a[2] : x.Col; }
  int32_t Ltp(const TJwwEntAttr& x) const { return a[3] != -1 ? a[3] : x.Ltp; }
  int32_t Wid(const TJwwEntAttr& x) const { return a[4] != -1 ? a[4] : x.Wid; }
  // The RGB value that a solid shows when its colour code comes back as 10.
  int32_t Rgb(const TJwwEntAttr& x, int32_t color) const {
    return a[2] == 10 ? a[7] : (a[2] == -1 && x.Col == 10 ? color : -1);
  }
};

// Compares what the replay writes of an entity. Not compared: the indicated-point number (no
// output record carries it), line type and width of kinds that do not write them, the RGB value
// of solids whose colour code is not 10, and the text of dimensions.
class SameEntity {
 public:
  SameEntity(const TJGdata& in, const TJGdata& back, const int32_t (&a)[8])
      : in_(in), back_(back), want_{a} {}

  void operator()(TJwwEntNo ea, TJwwEntNo eb) const {
    ASSERT_EQ(ea.yn, eb.yn);
    const bool found = VisitEnt(in_, ea, [&](TEntKind kind, const auto& x) {
      VisitEnt(back_, eb, [&](TEntKind, const auto& y) {
        // The same kind on both sides, so the same record type.
        if constexpr (std::is_same_v<decltype(x), decltype(y)>) Compare(kind, x, y);
      });
    });
    EXPECT_TRUE(found) << "kind " << ea.yn;
  }

 private:
  void Compare(TEntKind, const TJwwEntLine& x, const TJwwEntLine& y) const {
    Place(x.att, y.att);
    Pen(x.att, y.att, true);
    EXPECT_EQ(y.x1, x.x1);
    EXPECT_EQ(y.y1, x.y1);
    EXPECT_EQ(y.x2, x.x2);
    EXPECT_EQ(y.y2, x.y2);
  }
  void Compare(TEntKind, const TJwwEntCircle& x, const TJwwEntCircle& y) const {
    Place(x.att, y.att);
    Pen(x.att, y.att, true);
    EXPECT_EQ(y.cx, x.cx);
    EXPECT_EQ(y.cr, x.cr);
  }
  void Compare(TEntKind, const TJwwEntArc& x, const TJwwEntArc& y) const {
    Place(x.att, y.att);
    Pen(x.att, y.att, true);
    EXPECT_EQ(y.cr, x.cr);
    EXPECT_EQ(y.sa, x.sa);
    EXPECT_EQ(y.ea, x.ea);
    EXPECT_EQ(y.he, x.he);
    EXPECT_EQ(y.ka, x.ka);
  }
  void Compare(TEntKind, const TJwwEntText& x, const TJwwEntText& y) const {
    Place(x.att, y.att);
    Lettering(x, y);
    EXPECT_EQ(y.st, x.st);
  }
  void Compare(TEntKind, const TJwwEntPnt& x, const TJwwEntPnt& y) const {
    Place(x.att, y.att);
    Pen(x.att, y.att, false);
    EXPECT_EQ(y.px, x.px);
    EXPECT_EQ(y.py, x.py);
  }
  void Compare(TEntKind, const TJwwEntMark& x, const TJwwEntMark& y) const {
    Place(x.att, y.att);
    Pen(x.att, y.att, false);
    EXPECT_EQ(y.bai, x.bai);
    EXPECT_EQ(y.ang, x.ang);
    EXPECT_EQ(y.cod, x.cod);
  }
  void Compare(TEntKind, const TJwwEntDim& x, const TJwwEntDim& y) const {
    Place(x.att, y.att);
    Pen(x.lin.att, y.lin.att, true);
    EXPECT_EQ(y.att.Col, want_.Col(x.lin.att)) << "the dimension takes its line's colour";
    EXPECT_EQ(y.lin.x1, x.lin.x1);
    EXPECT_EQ(y.lin.y2, x.lin.y2);
    Lettering(x.txt, y.txt);
    EXPECT_EQ(y.txt.st, x.txt.st) << "the dimension text, on the line after its record";
  }
  void Compare(TEntKind, const TJwwEntBlk&, const TJwwEntBlk&) const {
    ADD_FAILURE() << "the replay writes no blocks";
  }
  // Solids; of them only the two-point solid and the circular solid E write a width.
  template <typename T>
  void Compare(TEntKind kind, const T& x, const T& y) const {
    Solid(x, y, kind == TEntKind::Solid2 || kind == TEntKind::SolidE);
  }

  void Place(const TJwwEntAttr& x, const TJwwEntAttr& y) const {
    EXPECT_EQ(y.LGrp, want_.LGrp(x));
    EXPECT_EQ(y.Lay, want_.Lay(x));
    EXPECT_EQ(y.Attr, x.Attr);
  }
  void Pen(const TJwwEntAttr& x, const TJwwEntAttr& y, bool lineType) const {
    EXPECT_EQ(y.Col, want_.Col(x));
    if (lineType) {
      EXPECT_EQ(y.Ltp, want_.Ltp(x));
    }
    EXPECT_EQ(y.Wid, want_.Wid(x));
  }
  void Lettering(const TJwwEntText& x, const TJwwEntText& y) const {
    const bool recoloured = want_.a[5] != -1;
    EXPECT_EQ(y.att.Col, recoloured ? want_.a[5] : x.att.Col) << "text colour";
    EXPECT_EQ(y.cn, recoloured ? 0 : x.cn) << "a recoloured text comes as a free size";
    EXPECT_EQ(y.cc, want_.a[6] != -1 ? want_.a[6] : x.cc);
    EXPECT_EQ(y.mw, x.mw);
    EXPECT_EQ(y.mh, x.mh);
    EXPECT_EQ(y.md, x.md);
    EXPECT_EQ(y.fo, x.fo);
    EXPECT_EQ(y.no, x.no);
    EXPECT_EQ(y.x1, x.x1);
    EXPECT_EQ(y.y1, x.y1);
    EXPECT_EQ(y.x2, x.x2);
    EXPECT_EQ(y.y2, x.y2);
  }
  template <typename T>
  void Solid(const T& x, const T& y, bool width) const {
    EXPECT_EQ(y.att.LGrp, want_.LGrp(x.att));
    EXPECT_EQ(y.att.Lay, want_.Lay(x.att));
    EXPECT_EQ(y.att.Attr, x.att.Attr);
    EXPECT_EQ(y.att.Col, want_.Col(x.att));
    const int32_t rgb = want_.Rgb(x.att, x.Color);
    if (rgb >= 0) {
      EXPECT_EQ(y.Color, rgb);
    }
    if (width) {
      EXPECT_EQ(y.att.Wid, want_.Wid(x.att));
    }
    if constexpr (requires { x.cx; }) {
      EXPECT_EQ(y.cx, x.cx);
      EXPECT_EQ(y.cr, x.cr);
      EXPECT_EQ(y.da, x.da);
    } else {
      EXPECT_EQ(y.x1, x.x1);
      EXPECT_EQ(y.y2, x.y2);
    }
    if constexpr (requires { x.fl; }) {
      EXPECT_EQ(y.fl, x.fl);
    }
    if constexpr (requires { x.ri; }) {
      EXPECT_EQ(y.ri, x.ri);
    }
  }

  const TJGdata& in_;
  const TJGdata& back_;
  Expected want_;
};

TEST(RoundTrip, TheFixtureHoldsEveryKindTheReaderKnows) {
  TJGdata in;
  in.OpenTempFile(Fixture("roundtrip.txt"));
  for (int32_t k = kKindLine; k <= kKindSolidG; ++k) {
    const bool found = std::any_of(in.EntNo.begin(), in.EntNo.begin() + in.EntN,
                                   [k](const TJwwEntNo& e) { return e.yn == k; });
    EXPECT_TRUE(found) << "kind " << k;
  }
  ASSERT_EQ(in.EntN, 23);
  EXPECT_TRUE(in.Zusun);
  EXPECT_EQ(in.EntLine[0].att.IPNo, 1) << "lost on the way back: no output record carries it";
}

void ExpectRoundTrip(const int32_t (&a)[8]) {
  TJGdata in, back;
  RoundTrip(in, back, a, false);
  EXPECT_TRUE(back.Zusun);
  const auto ea = Written(in), eb = Written(back);
  ASSERT_EQ(ea.size(), 22u);
  ASSERT_EQ(eb.size(), ea.size());
  const SameEntity same(in, back, a);
  for (std::size_t i = 0; i < ea.size(); ++i) {
    SCOPED_TRACE("entity " + std::to_string(i) + ", kind " + std::to_string(ea[i].yn));
    same(ea[i], eb[i]);
  }
  // Without groups the lines of polyline groups come back as plain lines.
  for (int32_t i = 0; i < back.EntLineN; ++i) EXPECT_EQ(back.EntLine[i].CrvNo, 0);
}

TEST(RoundTrip, EveryEntityComesBackWithItsAttributes) {
  ExpectRoundTrip(kKeepAll);
}

TEST(RoundTrip, OverridesShowOnEveryEntity) {
  // Layer group 4, layer 11, colour 3, line type 5, width 6, text colour 7, cc value 8.
  constexpr int32_t kOver[8] = {4, 11, 3, 5, 6, 7, 8, 0x00FF00};
  ExpectRoundTrip(kOver);
}

TEST(RoundTrip, SolidColourTenPaintsEverySolidInTheOverrideRgb) {
  constexpr int32_t kOver[8] = {-1, -1, 10, -1, -1, -1, -1, 0x00FF00};
  ExpectRoundTrip(kOver);
}

// A tool that reads what a tool (or itself) wrote and writes it again: the second pass writes the
// same bytes, dimension texts included (the writer puts them on a line of their own).
TEST(RoundTrip, ASecondPassOverItsOwnOutputWritesTheSameBytes) {
  tovrin_test::TempDir folder;
  const std::u16string first = folder.U16("first.txt"), second = folder.U16("second.txt");
  {
    TJGdata d;
    d.S_Init();
    d.A_Col(3, 0);
    d.A_Dim(0, 0, 3, 4, 1, -2, 1, 0, u"ABC 寸法");
    d.A_Dim(0, 0, 3, 4, 1, -2, 1, 0, u"");   // measured: "5"
    d.A_Dim(0, 0, 6, 8, 1, -2, 1, 0, u"#");  // a text that reads as a record of its own
    d.A_Line(0, 0, 1, 1);
    d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_TRUE(d.SaveTempFile(first));
  }
  TJGdata back;
  ASSERT_TRUE(back.OpenTempFile(first));
  ASSERT_EQ(back.EntDimN, 3);
  EXPECT_EQ(back.EntDim[0].txt.st, u"ABC 寸法");
  EXPECT_EQ(back.EntDim[1].txt.st, u"5");
  EXPECT_EQ(back.EntDim[2].txt.st, u"") << "\"#\" ends the group instead";
  back.S_Init();
  back.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_TRUE(back.SaveTempFile(second));
  const std::string a = tovrin_test::ReadBytes(folder / "first.txt");
  const std::string b = tovrin_test::ReadBytes(folder / "second.txt");
  // The third dimension comes back with its measured length in place of "#".
  const std::size_t hash = a.find("\r\n#\r\n");
  ASSERT_NE(hash, std::string::npos);
  EXPECT_EQ(b, a.substr(0, hash) + "\r\n10\r\n" + a.substr(hash + 5));
}

TEST(RoundTrip, PolylineGroupsComeBackAsGroupsAfterTheOtherEntities) {
  TJGdata in, back;
  RoundTrip(in, back, kKeepAll, true);
  ASSERT_EQ(back.EntLineN, 4);
  const auto eb = Written(back);
  ASSERT_EQ(eb.size(), 22u);
  EXPECT_EQ(eb[0].yn, kKindLine) << "the ungrouped line keeps its place";
  for (std::size_t i = 19; i < 22; ++i) EXPECT_EQ(eb[i].yn, kKindLine) << "grouped lines last";
  const int32_t crv[] = {0, 1, 1, 2};
  const double x1[] = {0, 10, 20, 0};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(back.EntLine[i].CrvNo, crv[i]) << i;
    EXPECT_EQ(back.EntLine[i].x1, x1[i]) << i;
  }
  EXPECT_EQ(back.EntLine[3].att.Col, 5);
  EXPECT_EQ(back.EntLine[3].att.Ltp, 2);
}

}  // namespace
}  // namespace JwwGaibu
