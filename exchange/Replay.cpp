// Replay of the entity store: S_EntAll writes every stored entity back as records, in the order
// in which the entities arrived, with optional overrides of their attributes; S_EntAllp does the
// same but writes the lines of the input's polyline groups last, each group again between "pl"
// and "#". Holding the Escape key breaks a replay off and discards the output buffer.
//
// Each entity goes out as its attribute commands followed by its entity command. The attribute
// commands only write what changed, so a run of entities with equal attributes costs one set of
// attribute records.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "AttributeRules.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Replay.h"

namespace JwwGaibu {

namespace {

// The Escape key is asked once per this many entities: often enough for the user, rarely enough
// that asking costs nothing next to writing the records.
constexpr int32_t kEscapeEvery = 100;

// Layer group and layer: an override in 0 ... 15 puts every entity there, any other value keeps
// each entity's own.
void PutPlace(TJGdata& d, const TJwwEntAttr& att, int32_t lgrp, int32_t lay) {
  d.S_LGrp(lgrp >= 0 && lgrp <= 15 ? lgrp : att.LGrp);
  d.S_Lay(lay >= 0 && lay <= 15 ? lay : att.Lay);
}

// Colour, line type and width of lines, circles, arcs and dimension lines; -1 keeps the
// entity's own.
void PutPen(TJGdata& d, const TJwwEntAttr& att, int32_t col, int32_t ltp, int32_t wid) {
  d.S_Col(col != -1 ? col : att.Col, 0);
  d.S_Ltp(ltp != -1 ? ltp : att.Ltp, 0);
  d.S_Wid(wid != -1 ? wid : att.Wid);
}

// Text kind, colour and cc value of a text (its font: S_FontOf). A text colour override cannot be
// told to the host together with a text kind (the kind brings its own colour), so an overridden
// text goes out as a free-size text of its stored size in the given colour.
void PutLettering(TJGdata& d, const TJwwEntText& t, int32_t tcol, int32_t mbs) {
  if (tcol == -1) {
    d.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  } else {
    d.S_Mjs(0, t.mw, t.mh, t.md, tcol, 0);
  }
  d.S_Mbs(mbs != -1 ? mbs : t.cc);
}

// A solid's colour. Colour code 10 means "the RGB value of the solid"; a solid stored with any
// other code is drawn in that code's colour and its RGB value is not used. The override col = 10
// paints every solid in the override RGB value.
void PutFill(TJGdata& d, const TJwwEntAttr& att, int32_t color, int32_t col, int32_t rgb) {
  if (col == -1) {
    if (att.Col == detail::kSolidColourCode) {
      d.S_SCol(color);
    } else {
      d.S_Col(att.Col, 0);
    }
  } else if (col == detail::kSolidColourCode) {
    d.S_SCol(rgb);
  } else {
    d.S_Col(col, 0);
  }
}

// The line an order-list entry stands for; null for any other kind and for an entry that points
// at no line (the order list and the arrays are public fields, kept consistent by the library
// but not beyond a caller's reach).
const TJwwEntLine* LineOf(const TJGdata& d, TJwwEntNo e) {
  const TJwwEntLine* line = nullptr;
  VisitEnt(d, e, [&line](TEntKind, const auto& ent) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(ent)>, TJwwEntLine>) line = &ent;
  });
  return line;
}

// The number of order-list entries there are to read: the count, cut to the list.
int32_t Entries(const std::vector<TJwwEntNo>& order, int32_t count) {
  return static_cast<int32_t>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), order.size()));
}

// Puts the noted grouped lines, (group, position) in ascending position, into ascending group
// order, positions ascending within a group. The reader numbers its groups 1, 2, 3 ..., so the
// numbers are usually dense and a counting sort does it in linear time; numbers that a caller set
// far apart take a comparison sort instead, which needs no room per unused number.
void SortByGroup(std::vector<std::pair<int32_t, int32_t>>& grouped, int32_t maxCrv) {
  const std::size_t buckets = static_cast<std::size_t>(maxCrv) + 1;
  if (buckets > 2 * grouped.size() + 16) {
    std::sort(grouped.begin(), grouped.end());
    return;
  }
  std::vector<int32_t> start(buckets + 1, 0);
  for (const auto& g : grouped) ++start[static_cast<std::size_t>(g.first) + 1];
  for (std::size_t j = 1; j <= buckets; ++j) start[j] += start[j - 1];
  std::vector<std::pair<int32_t, int32_t>> sorted(grouped.size());
  for (const auto& g : grouped) {
    sorted[static_cast<std::size_t>(start[static_cast<std::size_t>(g.first)]++)] = g;
  }
  grouped.swap(sorted);
}

// ---- Emitters ---------------------------------------------------------------------------------

// One per kind (the circular solids C and E share one record type, as do O and G), each with the
// overrides that its kind takes.

void PutLine(TJGdata& d, const TJwwEntLine& e, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
             int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  PutPen(d, e.att, col, ltp, wid);
  d.S_Attr(e.att.Attr);
  d.S_Line(e.x1, e.y1, e.x2, e.y2);
}

void PutPLine(TJGdata& d, const TJwwEntLine& e, int32_t& g, bool groupGoesOn, int32_t lgrp,
              int32_t lay, int32_t col, int32_t ltp, int32_t wid) {
  // The attributes of a group's first line stand before its "pl", so that the host starts the
  // group with them; marks belong to the line record and follow the "pl".
  PutPlace(d, e.att, lgrp, lay);
  PutPen(d, e.att, col, ltp, wid);
  if (e.CrvNo > 0 && e.CrvNo != g) {
    d.S_PLineStart();
    g = e.CrvNo;
  }
  d.S_Attr(e.att.Attr);
  d.S_Line(e.x1, e.y1, e.x2, e.y2);
  if (!groupGoesOn) {
    if (g > 0) d.S_PLineEnd();
    g = 0;
  }
}

void PutCircle(TJGdata& d, const TJwwEntCircle& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t ltp, int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  PutPen(d, e.att, col, ltp, wid);
  d.S_Attr(e.att.Attr);
  d.S_Circle(e.cx, e.cy, e.cr);
}

void PutArc(TJGdata& d, const TJwwEntArc& e, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
            int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  PutPen(d, e.att, col, ltp, wid);
  d.S_Attr(e.att.Attr);
  d.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void PutText(TJGdata& d, const TJwwEntText& e, int32_t lgrp, int32_t lay, int32_t tcol,
             int32_t mbs) {
  // A text has no line colour, line type or width of its own; its att.Col is its text colour.
  PutPlace(d, e.att, lgrp, lay);
  PutLettering(d, e, tcol, mbs);
  TJGdataReplay::PutFont(d, e.fo);
  d.S_Attr(e.att.Attr);
  d.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void PutTen(TJGdata& d, const TJwwEntPnt& e, int32_t lgrp, int32_t lay, int32_t col, int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  d.S_PCol(col != -1 ? col : e.att.Col, 0);
  d.S_Wid(wid != -1 ? wid : e.att.Wid);
  d.S_Attr(e.att.Attr);
  d.S_Ten(e.px, e.py);
}

void PutMark(TJGdata& d, const TJwwEntMark& e, int32_t lgrp, int32_t lay, int32_t col,
             int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  d.S_PCol(col != -1 ? col : e.att.Col, 0);
  d.S_Wid(wid != -1 ? wid : e.att.Wid);
  d.S_Attr(e.att.Attr);
  d.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void PutDim(TJGdata& d, const TJwwEntDim& e, int32_t lgrp, int32_t lay, int32_t col, int32_t ltp,
            int32_t wid, int32_t tcol, int32_t mbs) {
  // Place and marks are the dimension's, the pen is its line's, the lettering its text's.
  PutPlace(d, e.att, lgrp, lay);
  PutPen(d, e.lin.att, col, ltp, wid);
  PutLettering(d, e.txt, tcol, mbs);
  TJGdataReplay::PutFont(d, e.txt.fo);
  d.S_Attr(e.att.Attr);
  d.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void PutSolid2(TJGdata& d, const TJwwEntSld2& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb, int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Wid(wid != -1 ? wid : e.att.Wid);
  d.S_Attr(e.att.Attr);
  d.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void PutSolid3(TJGdata& d, const TJwwEntSld3& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Attr(e.att.Attr);
  d.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void PutSolid4(TJGdata& d, const TJwwEntSld4& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Attr(e.att.Attr);
  d.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void PutSolidC(TJGdata& d, const TJwwEntSldC& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Attr(e.att.Attr);
  d.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void PutSolidD(TJGdata& d, const TJwwEntSldC& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb, int32_t wid) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Wid(wid != -1 ? wid : e.att.Wid);
  d.S_Attr(e.att.Attr);
  d.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void PutSolidO(TJGdata& d, const TJwwEntSldD& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Attr(e.att.Attr);
  d.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void PutSolidG(TJGdata& d, const TJwwEntSldD& e, int32_t lgrp, int32_t lay, int32_t col,
               int32_t rgb) {
  PutPlace(d, e.att, lgrp, lay);
  PutFill(d, e.att, e.Color, col, rgb);
  d.S_Attr(e.att.Attr);
  d.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

// The overrides of S_EntAll, a1 ... a8.
struct Overrides {
  int32_t lgrp, lay, col, ltp, wid, tcol, mbs, rgb;
};

// The emitter of each record type, with the overrides its kind takes. A record type without an
// overload here does not compile, so a new kind cannot be skipped unseen.
void Emit(TJGdata& d, TEntKind, const TJwwEntLine& e, const Overrides& o) {
  PutLine(d, e, o.lgrp, o.lay, o.col, o.ltp, o.wid);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntCircle& e, const Overrides& o) {
  PutCircle(d, e, o.lgrp, o.lay, o.col, o.ltp, o.wid);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntArc& e, const Overrides& o) {
  PutArc(d, e, o.lgrp, o.lay, o.col, o.ltp, o.wid);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntText& e, const Overrides& o) {
  PutText(d, e, o.lgrp, o.lay, o.tcol, o.mbs);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntPnt& e, const Overrides& o) {
  PutTen(d, e, o.lgrp, o.lay, o.col, o.wid);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntMark& e, const Overrides& o) {
  PutMark(d, e, o.lgrp, o.lay, o.col, o.wid);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntDim& e, const Overrides& o) {
  PutDim(d, e, o.lgrp, o.lay, o.col, o.ltp, o.wid, o.tcol, o.mbs);
}
void Emit(TJGdata&, TEntKind, const TJwwEntBlk&, const Overrides&) {
  // Blocks are the host's own and cannot be written back.
}
void Emit(TJGdata& d, TEntKind, const TJwwEntSld2& e, const Overrides& o) {
  PutSolid2(d, e, o.lgrp, o.lay, o.col, o.rgb, o.wid);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntSld3& e, const Overrides& o) {
  PutSolid3(d, e, o.lgrp, o.lay, o.col, o.rgb);
}
void Emit(TJGdata& d, TEntKind, const TJwwEntSld4& e, const Overrides& o) {
  PutSolid4(d, e, o.lgrp, o.lay, o.col, o.rgb);
}
// Two kinds share each record type of the circular solids; E (the "D" command) writes a width.
void Emit(TJGdata& d, TEntKind kind, const TJwwEntSldC& e, const Overrides& o) {
  if (kind == TEntKind::SolidE) {
    PutSolidD(d, e, o.lgrp, o.lay, o.col, o.rgb, o.wid);
  } else {
    PutSolidC(d, e, o.lgrp, o.lay, o.col, o.rgb);
  }
}
void Emit(TJGdata& d, TEntKind kind, const TJwwEntSldD& e, const Overrides& o) {
  if (kind == TEntKind::SolidG) {
    PutSolidG(d, e, o.lgrp, o.lay, o.col, o.rgb);
  } else {
    PutSolidO(d, e, o.lgrp, o.lay, o.col, o.rgb);
  }
}

}  // namespace

void TJGdataReplay::PutEnt(TJGdata& d, TJwwEntNo e, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                           int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
  const Overrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  // The emitters write through d's output commands, which leave the store (and so the record)
  // where it is.
  VisitEnt(std::as_const(d), e, [&](TEntKind kind, const auto& ent) { Emit(d, kind, ent, o); });
}

// ---- Replay ---------------------------------------------------------------------------------

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8) {
  if (Zusun) SendMem(u"bz");
  const int32_t n = Entries(EntNo, EntN);
  for (int32_t i = 0; i < n; ++i) {
    if (i % kEscapeEvery == 0 && MyFunc::EscPressed()) {
      StopJwwGaibu();
      break;
    }
    TJGdataReplay::PutEnt(*this, EntNo[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5, a6, a7,
                          a8);
  }
  // The entities leave the working layer where the last one was; the host's own comes back.
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                        int32_t a7, int32_t a8) {
  if (Zusun) SendMem(u"bz");
  bool stopped = false;

  // First pass: everything but the grouped lines, which are noted as (group, position) and
  // written afterwards, group by group.
  std::vector<std::pair<int32_t, int32_t>> grouped;
  int32_t maxCrv = 0;
  const int32_t n = Entries(EntNo, EntN);
  for (int32_t i = 0; i < n; ++i) {
    if (i % kEscapeEvery == 0 && MyFunc::EscPressed()) {
      stopped = true;
      break;
    }
    const TJwwEntNo e = EntNo[static_cast<std::size_t>(i)];
    if (const TJwwEntLine* line = LineOf(*this, e)) {
      const int32_t crv = line->CrvNo;
      if (crv > 0) {
        grouped.emplace_back(crv, i);
        maxCrv = std::max(maxCrv, crv);
        continue;
      }
      // A line outside any group goes out as it would in S_EntAll; with no group open the group
      // bookkeeping of PutPLine has nothing to add.
    }
    TJGdataReplay::PutEnt(*this, e, a1, a2, a3, a4, a5, a6, a7, a8);
  }

  // Second pass: the groups in ascending number, each one's lines in order-list order. Sorting
  // the noted lines once by group replaces a scan of the whole order list per group number. The
  // Escape key is still asked once per group number, also for numbers that no line carries, so that
  // a break-off behaves the same whatever the numbering.
  if (!stopped && maxCrv > 0) {
    SortByGroup(grouped, maxCrv);
    std::size_t k = 0;
    for (int64_t j = 1; j <= maxCrv; ++j) {
      if (MyFunc::EscPressed()) {
        stopped = true;
        break;
      }
      int32_t g = 0;
      for (; k < grouped.size() && grouped[k].first == j; ++k) {
        const bool goesOn = k + 1 < grouped.size() && grouped[k + 1].first == j;
        const TJwwEntLine& line =
            *LineOf(*this, EntNo[static_cast<std::size_t>(grouped[k].second)]);
        PutPLine(*this, line, g, goesOn, a1, a2, a3, a4, a5);
      }
    }
  }

  if (stopped) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

}  // namespace JwwGaibu
