// The exchange file as the host writes it before a run, from a drawing and the user's answers.
//
// The order is the host's: "hq" first (still there after the run means that nothing was
// executed), the drawing's file name when asked for (#hf), the axis angle and the layer groups'
// scales, the current layer group, layer, colour, line type and width, then what the user handed
// over: the entities of a range selection, then each point in the order asked, a picked entity
// before its point ("hhp1ln", the entity with its attributes, "hp1ln x y").
#include "HostFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace {

using JwwGaibu::TEntKind;
using JwwGaibu::TJGdata;
using MyFunc::TPoint;

std::u16string Hex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return MyFunc::Utf8ToUtf16(buf);
}

std::u16string Num(double v) {
  return MyFunc::FloatToText(v);
}

// The points that bound an entity: its ends, corners, or (for round ones) points around it. A
// kind of record without an overload here does not compile.
std::vector<TPoint> Outline(const TJGdata& d, const JwwGaibu::TJwwEntNo& e) {
  using namespace JwwGaibu;
  std::vector<TPoint> p;
  VisitEnt(d, e,
           Overloaded{
               [&](TEntKind, const TJwwEntLine& l) {
                 p = {{l.x1, l.y1}, {l.x2, l.y2}};
               },
               [&](TEntKind, const TJwwEntCircle& c) {
                 p = MyFunc::EllipsePoints({c.cx, c.cy}, c.cr, 1, 0, 0, 360);
               },
               [&](TEntKind, const TJwwEntArc& a) {
                 p = MyFunc::EllipsePoints({a.cx, a.cy}, a.cr, a.he, a.ka, a.sa, a.ea);
               },
               [&](TEntKind, const TJwwEntText& t) {
                 p = {{t.x1, t.y1}};
               },
               [&](TEntKind, const TJwwEntPnt& t) {
                 p = {{t.px, t.py}};
               },
               [&](TEntKind, const TJwwEntMark& m) {
                 p = {{m.px, m.py}};
               },
               [&](TEntKind, const TJwwEntDim& m) {
                 p = {{m.lin.x1, m.lin.y1}, {m.lin.x2, m.lin.y2}, {m.txt.x1, m.txt.y1}};
               },
               [&](TEntKind, const TJwwEntBlk& b) {
                 p = {{b.px, b.py}};
               },
               [&](TEntKind, const TJwwEntSld2& s) {
                 p = {{s.x1, s.y1}, {s.x2, s.y2}};
               },
               [&](TEntKind, const TJwwEntSld3& s) {
                 p = {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}};
               },
               [&](TEntKind, const TJwwEntSld4& s) {
                 p = {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}};
               },
               [&](TEntKind, const TJwwEntSldC& s) {
                 p = MyFunc::EllipsePoints({s.cx, s.cy}, s.cr, s.he, s.ka, 0, 360);
               },
               [&](TEntKind, const TJwwEntSldD& s) {
                 p = MyFunc::EllipsePoints({s.cx, s.cy}, s.cr, s.he, s.ka, 0, 360);
               },
           });
  return p;
}

struct Box {
  TPoint low, high;
  bool Inside(TPoint p) const {
    return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
  }
};

// The host's range selections: entities wholly inside (#h1), plus lines crossing the range (#h2),
// or texts only (#h3). Blocks are the host's own and not handed over.
std::vector<int32_t> Select(const TJGdata& d, TSelection how, const Box& box) {
  std::vector<int32_t> chosen;
  for (int32_t i = 0; i < d.EntN; ++i) {
    const JwwGaibu::TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    const auto kind = static_cast<TEntKind>(e.yn);
    if (kind == TEntKind::Block) continue;
    if (how == TSelection::Texts && kind != TEntKind::Text) continue;
    const auto outline = Outline(d, e);
    if (outline.empty()) continue;
    bool inside = std::all_of(outline.begin(), outline.end(),
                              [&box](const TPoint& p) { return box.Inside(p); });
    if (!inside && how == TSelection::RangeAndCrossing && kind == TEntKind::Line)
      inside = MyFunc::SegmentMeetsBox(outline[0], outline[1], box.low, box.high);
    if (inside) chosen.push_back(i);
  }
  return chosen;
}

// The entity of the wanted kind nearest to a click: a line (ln), a circle or arc (ci), a text (ch).
std::optional<int32_t> Pick(const TJGdata& d, TMark mark, TPoint click) {
  std::optional<int32_t> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < d.EntN; ++i) {
    const JwwGaibu::TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    const auto kind = static_cast<TEntKind>(e.yn);
    const bool wanted = mark == TMark::Line ? kind == TEntKind::Line
                        : mark == TMark::CircleOrArc
                            ? kind == TEntKind::Circle || kind == TEntKind::Arc
                            : kind == TEntKind::Text;
    if (!wanted) continue;
    const auto outline = Outline(d, e);
    double dist = std::numeric_limits<double>::infinity();
    if (outline.size() == 1) dist = MyFunc::SegmentDistance(click, outline[0], outline[0]);
    for (std::size_t k = 1; k < outline.size(); ++k)
      dist = std::min(dist, MyFunc::SegmentDistance(click, outline[k - 1], outline[k]));
    if (dist < bestDistance) {
      bestDistance = dist;
      best = i;
    }
  }
  return best;
}

// The records of some entities of the drawing, each with its attributes, as the host hands them
// over: through the library's own replay of a store that holds just them.
std::vector<std::u16string> EntityRecords(const TJGdata& d, const std::vector<int32_t>& which,
                                          const THostState& state) {
  TJGdata part;
  JwwGaibu::CopyEnts(d, which, part);
  part.S_Init();
  part.WidF = true;  // the host writes the widths of what it hands over
  part.CurLGrp = state.layerGroup;
  part.CurLay = state.layer;
  part.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  std::vector<std::u16string> records(part.t_Mem.begin(), part.t_Mem.begin() + part.t_MemN);
  // The replay ends by going back to the current layer group and layer; the host hands the
  // entities over without that.
  while (!records.empty() &&
         (records.back().rfind(u"lg", 0) == 0 || records.back().rfind(u"ly", 0) == 0))
    records.pop_back();
  return records;
}

std::string Describe(const TAsk& a) {
  switch (a.kind) {
    case TAsk::TKind::Point:
      return "point " + std::to_string(a.number);
    case TAsk::TKind::Pick:
      return (a.mark == TMark::Line          ? "a line at point "
              : a.mark == TMark::CircleOrArc ? "a circle or arc at point "
                                             : "a text at point ") +
             std::to_string(a.number);
    case TAsk::TKind::More:
      return "more points up to " + std::to_string(a.number);
    case TAsk::TKind::Origin:
      return "the origin (#0)";
    case TAsk::TKind::Typed:
      return "a typed value";
    case TAsk::TKind::Choice:
      return "a choice of buttons";
  }
  return "";
}

}  // namespace

Cli::Expected<THostFile> WriteHostFile(const TRegistration& reg, int menuItem,
                                       const TJGdata& drawing, const std::u16string& drawingPath,
                                       const std::vector<TAnswer>& answers,
                                       const THostState& state) {
  using Cli::Reason;
  if (reg.menu && menuItem == 0)
    return Reason("the file shows a menu first: choose an item with --menu N (1 ... " +
                  std::to_string(reg.menu->items.size()) + ")");
  if (!reg.menu && menuItem != 0) return Reason("--menu: the file shows no menu");
  const TSection* section = reg.Section(menuItem);
  if (!section) return Reason("the menu has no section for item " + std::to_string(menuItem));
  THostFile f;
  auto& rec = f.records;
  rec.push_back(u"hq");
  if (reg.oldForm)
    f.notes.push_back("#jw asks for the data in the old DOS form; run writes the current form");
  // The header requests, as the table of directives says run writes them.
  auto asked = [&reg](THeaderWrite what) {
    return std::any_of(reg.headers.begin(), reg.headers.end(),
                       [what](TDirective d) { return RowOf(d).header == what; });
  };
  if (asked(THeaderWrite::DrawingPath)) rec.push_back(u"file=" + drawingPath);
  rec.push_back(u"hk " + Num(state.axis));
  std::u16string scales = u"hs";
  for (double s : drawing.LGrpScale) scales += u" " + Num(s);
  rec.push_back(scales);
  if (asked(THeaderWrite::PaperSize))
    rec.push_back(u"hzs " + Num(drawing.ZumenXsize) + u" " + Num(drawing.ZumenYsize));
  if (asked(THeaderWrite::PaperFlag)) rec.push_back(u"bz");
  for (const TDirective d : reg.headers)
    if (RowOf(d).header == THeaderWrite::NotPlayed)
      f.notes.push_back(std::string(RowOf(d).form) +
                        " asks for header records whose form run does not know; it writes none");
  rec.push_back(u"lg" + Hex(state.layerGroup));
  rec.push_back(u"ly" + Hex(state.layer));
  rec.push_back(u"lc" + MyFunc::IntToText(state.colour));
  rec.push_back(u"lt" + MyFunc::IntToText(state.lineType));
  rec.push_back(u"lw" + MyFunc::IntToText(state.width));
  if (reg.menu) f.args.push_back(MyFunc::IntToText(menuItem));

  std::size_t next = 0;
  auto take = [&](TAnswer::TKind kind) -> const TAnswer* {
    if (next < answers.size() && answers[next].kind == kind) return &answers[next++];
    return nullptr;
  };
  auto wrong = [&](const std::string& what, const char* option) {
    return Reason("the file asks for " + what + " here; give " + option +
                  (next < answers.size() ? " (the next answer is of another kind)"
                                         : " (no answers are left)"));
  };

  const TSelection selection = section->SelectionOrDefault();
  switch (selection) {
    case TSelection::Range:
    case TSelection::RangeAndCrossing:
    case TSelection::Texts: {
      const TAnswer* a = take(TAnswer::TKind::Select);
      if (!a)
        return wrong("a range selection (" + std::string(SelectionForm(selection)) + ")",
                     "--select X1,Y1,X2,Y2");
      const Box box{{std::min(a->x1, a->x2), std::min(a->y1, a->y2)},
                    {std::max(a->x1, a->x2), std::max(a->y1, a->y2)}};
      f.selected = Select(drawing, selection, box);
      f.hasRange = true;
      f.rangeX1 = box.low.x;
      f.rangeY1 = box.low.y;
      f.rangeX2 = box.high.x;
      f.rangeY2 = box.high.y;
      break;
    }
    case TSelection::All:
      for (int32_t i = 0; i < drawing.EntN; ++i)
        if (drawing.EntNo[static_cast<std::size_t>(i)].yn != JwwGaibu::kKindBlock)
          f.selected.push_back(i);
      break;
    case TSelection::Crossing:
      return Reason("#h5 is marked unsupported by the host; run does not play it");
    case TSelection::None:
      break;
  }
  if (!f.selected.empty()) {
    const auto records = EntityRecords(drawing, f.selected, state);
    rec.insert(rec.end(), records.begin(), records.end());
  }
  if (selection != TSelection::None && section->layerGroups)
    f.notes.push_back("#g" + std::to_string(*section->layerGroups) +
                      ": run selects from every layer group");

  int lastPoint = 0;
  for (const TAsk& ask : section->asks) {
    switch (ask.kind) {
      case TAsk::TKind::Point: {
        const TAnswer* a = take(TAnswer::TKind::Point);
        if (!a) return wrong(Describe(ask), "--point X,Y");
        rec.push_back(PointKey(ask.number, ask.mark) + u" " + Num(a->x1) + u" " + Num(a->y1));
        lastPoint = ask.number;
        break;
      }
      case TAsk::TKind::Pick: {
        const TAnswer* a = take(TAnswer::TKind::Pick);
        if (!a) return wrong(Describe(ask), "--pick X,Y");
        const auto picked = Pick(drawing, ask.mark, {a->x1, a->y1});
        if (!picked)
          return Reason("the file asks for " + Describe(ask) +
                        ", but the drawing holds none (--drawing)");
        f.picked.push_back(*picked);
        const std::u16string key = PointKey(ask.number, ask.mark);
        rec.push_back(u"h" + key);
        const auto records = EntityRecords(drawing, {*picked}, state);
        rec.insert(rec.end(), records.begin(), records.end());
        rec.push_back(key + u" " + Num(a->x1) + u" " + Num(a->y1));
        lastPoint = ask.number;
        break;
      }
      case TAsk::TKind::More:
        // The user goes on clicking and may stop at any point: as many as the answers give.
        while (lastPoint < ask.number) {
          const TAnswer* a = take(TAnswer::TKind::Point);
          if (!a) break;
          ++lastPoint;
          rec.push_back(PointKey(lastPoint, ask.mark) + u" " + Num(a->x1) + u" " + Num(a->y1));
        }
        break;
      case TAsk::TKind::Origin:
        return Reason("#0 moves the origin of every coordinate; run does not play it");
      case TAsk::TKind::Typed:
      case TAsk::TKind::Choice: {
        // A typed value that is not given is not passed at all: what the host passes for a
        // prompt left unanswered is not known, and --type "" passes an empty one.
        const TAnswer* a = take(TAnswer::TKind::Type);
        if (!a) {
          if (next < answers.size()) return wrong(Describe(ask), "--type TEXT");
          f.notes.push_back("line " + std::to_string(ask.line) + ": " + Describe(ask) +
                            " was not given, so it is not passed at all");
          break;
        }
        if (a->text.empty()) f.emptyValue = true;
        f.args.push_back(u"\"" + ask.prefix + a->text + u"\"");
        break;
      }
    }
  }
  if (next < answers.size())
    return Reason("more answers than the file asks for (" + std::to_string(answers.size() - next) +
                  " left over)");
  return f;
}

std::string HostFileBytes(const THostFile& file) {
  std::string out;
  for (const std::u16string& r : file.records)
    out += MyFunc::EncodeCodePage(r, MyFunc::CodePage::Cp932) + "\r\n";
  return out;
}

}  // namespace Host
