// The exchange file as the host writes it before a run, from a drawing and the user's answers.
//
// The order is the host's: "hq" first (still there after the run means that nothing was
// executed), the drawing's file name when asked for (#hf), the axis angle and the layer groups'
// scales, the current layer group, layer, colour, line type and width, then what the user handed
// over: the entities of a range selection, then each point in the order asked, a picked entity
// before its point ("hhp1ln", the entity with its attributes, "hp1ln x y").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "Host.h"
#include "MyFunc.h"

namespace Host {

namespace {

using JwwGaibu::TJGdata;

std::u16string Hex(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return MyFunc::Utf8ToUtf16(buf);
}

std::u16string Num(double v) {
  return MyFunc::FloatToText(v);
}

struct Box {
  double x1, y1, x2, y2;
  bool Inside(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The points that bound an entity: its ends, corners, or (for round ones) points around it.
std::vector<std::pair<double, double>> Outline(const TJGdata& d, const JwwGaibu::TJwwEntNo& e) {
  using namespace JwwGaibu;
  const auto n = static_cast<std::size_t>(e.no);
  std::vector<std::pair<double, double>> p;
  auto ellipse = [&p](double cx, double cy, double r, double h, double ka, double sa, double ea) {
    double sweep = std::fmod(ea - sa, 360.0);
    if (sweep <= 0) sweep += 360.0;
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / 5.0)));
    const double k = ka * std::numbers::pi / 180.0;
    for (int i = 0; i <= steps; ++i) {
      const double t = (sa + sweep * i / steps) * std::numbers::pi / 180.0;
      const double x = r * std::cos(t), y = r * h * std::sin(t);
      p.push_back({cx + x * std::cos(k) - y * std::sin(k), cy + x * std::sin(k) + y * std::cos(k)});
    }
  };
  switch (e.yn) {
    case kKindLine:
      p = {{d.EntLine[n].x1, d.EntLine[n].y1}, {d.EntLine[n].x2, d.EntLine[n].y2}};
      break;
    case kKindCircle:
      ellipse(d.EntCirc[n].cx, d.EntCirc[n].cy, d.EntCirc[n].cr, 1, 0, 0, 360);
      break;
    case kKindArc: {
      const auto& a = d.EntArc[n];
      ellipse(a.cx, a.cy, a.cr, a.he, a.ka, a.sa, a.ea);
      break;
    }
    case kKindText:
      p = {{d.EntText[n].x1, d.EntText[n].y1}};
      break;
    case kKindPoint:
      p = {{d.EntPnt[n].px, d.EntPnt[n].py}};
      break;
    case kKindMark:
      p = {{d.EntMark[n].px, d.EntMark[n].py}};
      break;
    case kKindDim: {
      const auto& m = d.EntDim[n];
      p = {{m.lin.x1, m.lin.y1}, {m.lin.x2, m.lin.y2}, {m.txt.x1, m.txt.y1}};
      break;
    }
    case kKindBlock:
      p = {{d.EntBlk[n].px, d.EntBlk[n].py}};
      break;
    case kKindSolid2:
      p = {{d.EntSld2[n].x1, d.EntSld2[n].y1}, {d.EntSld2[n].x2, d.EntSld2[n].y2}};
      break;
    case kKindSolid3: {
      const auto& s = d.EntSld3[n];
      p = {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}};
      break;
    }
    case kKindSolid4: {
      const auto& s = d.EntSld4[n];
      p = {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}};
      break;
    }
    case kKindSolidC:
    case kKindSolidE: {
      const auto& s = e.yn == kKindSolidC ? d.EntSldC[n] : d.EntSldE[n];
      ellipse(s.cx, s.cy, s.cr, s.he, s.ka, 0, 360);
      break;
    }
    case kKindSolidO:
    case kKindSolidG: {
      const auto& s = e.yn == kKindSolidO ? d.EntSldO[n] : d.EntSldG[n];
      ellipse(s.cx, s.cy, s.cr, s.he, s.ka, 0, 360);
      break;
    }
    default:
      break;
  }
  return p;
}

// Does the segment a-b meet the box? (Liang-Barsky.)
bool Crosses(const Box& b, std::pair<double, double> a, std::pair<double, double> c) {
  double t0 = 0, t1 = 1;
  const double dx = c.first - a.first, dy = c.second - a.second;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.first - b.x1, b.x2 - a.first, a.second - b.y1, b.y2 - a.second};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The host's range selections: entities wholly inside (#h1), plus lines crossing the range (#h2),
// or texts only (#h3). Blocks are the host's own and not handed over.
std::vector<int32_t> Select(const TJGdata& d, const std::string& how, const Box& box) {
  std::vector<int32_t> chosen;
  for (int32_t i = 0; i < d.EntN; ++i) {
    const JwwGaibu::TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    if (e.yn == JwwGaibu::kKindBlock) continue;
    if (how == "h3" && e.yn != JwwGaibu::kKindText) continue;
    const auto outline = Outline(d, e);
    if (outline.empty()) continue;
    bool inside = std::all_of(outline.begin(), outline.end(),
                              [&box](const auto& p) { return box.Inside(p.first, p.second); });
    if (!inside && how == "h2" && e.yn == JwwGaibu::kKindLine)
      inside = Crosses(box, outline[0], outline[1]);
    if (inside) chosen.push_back(i);
  }
  return chosen;
}

double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// The entity of the wanted kind nearest to a click: a line (ln), a circle or arc (ci), a text (ch).
std::optional<int32_t> Pick(const TJGdata& d, const std::u16string& mark, double x, double y) {
  std::optional<int32_t> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < d.EntN; ++i) {
    const JwwGaibu::TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    const bool wanted = mark == u"ln" ? e.yn == JwwGaibu::kKindLine
                        : mark == u"ci"
                            ? (e.yn == JwwGaibu::kKindCircle || e.yn == JwwGaibu::kKindArc)
                            : e.yn == JwwGaibu::kKindText;
    if (!wanted) continue;
    const auto outline = Outline(d, e);
    double dist = std::numeric_limits<double>::infinity();
    if (outline.size() == 1) dist = std::hypot(x - outline[0].first, y - outline[0].second);
    for (std::size_t k = 1; k < outline.size(); ++k)
      dist = std::min(dist, SegmentDistance(x, y, outline[k - 1].first, outline[k - 1].second,
                                            outline[k].first, outline[k].second));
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
  CopyEntities(d, which, part);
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
      return (a.mark == u"ln"   ? "a line at point "
              : a.mark == u"ci" ? "a circle or arc at point "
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

std::optional<THostFile> WriteHostFile(const TRegistration& reg, int menuItem,
                                       const TJGdata& drawing, const std::u16string& drawingPath,
                                       const std::vector<TAnswer>& answers, const THostState& state,
                                       std::string& error) {
  const TSection* section = reg.Section(menuItem);
  if (reg.menu && menuItem == 0) {
    error = "the file shows a menu first: choose an item with --menu N (1 ... " +
            std::to_string(reg.menu->items.size()) + ")";
    return std::nullopt;
  }
  if (!section) {
    error = "the menu has no section for item " + std::to_string(menuItem);
    return std::nullopt;
  }
  THostFile f;
  auto& rec = f.records;
  rec.push_back(u"hq");
  auto asked = [&reg](const char* header) {
    return std::find(reg.headerRequests.begin(), reg.headerRequests.end(), header) !=
           reg.headerRequests.end();
  };
  if (asked("hf")) rec.push_back(u"file=" + drawingPath);
  rec.push_back(u"hk " + Num(state.axis));
  std::u16string scales = u"hs";
  for (double s : drawing.LGrpScale) scales += u" " + Num(s);
  rec.push_back(scales);
  if (asked("zs"))
    rec.push_back(u"hzs " + Num(drawing.ZumenXsize) + u" " + Num(drawing.ZumenYsize));
  if (asked("bz")) rec.push_back(u"bz");
  for (const char* other : {"hp", "gn", "zz", "zk", "zw", "zc"})
    if (asked(other))
      f.notes.push_back(std::string("#") + other +
                        " asks for header records whose form the stand-in does not know; it writes "
                        "none");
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
    error = "the file asks for " + what + " here; give " + option +
            (next < answers.size() ? " (the next answer is of another kind)"
                                   : " (no answers are left)");
  };

  const std::string selection = section->selection.value_or("h1");
  if (selection == "h1" || selection == "h2" || selection == "h3") {
    const TAnswer* a = take(TAnswer::TKind::Select);
    if (!a) {
      wrong("a range selection (#" + selection + ")", "--select X1,Y1,X2,Y2");
      return std::nullopt;
    }
    const Box box{std::min(a->x1, a->x2), std::min(a->y1, a->y2), std::max(a->x1, a->x2),
                  std::max(a->y1, a->y2)};
    f.selected = Select(drawing, selection, box);
  } else if (selection == "h4") {
    for (int32_t i = 0; i < drawing.EntN; ++i)
      if (drawing.EntNo[static_cast<std::size_t>(i)].yn != JwwGaibu::kKindBlock)
        f.selected.push_back(i);
  } else if (selection == "h5") {
    error = "#h5 is marked unsupported by the host; the stand-in does not play it";
    return std::nullopt;
  }
  if (!f.selected.empty()) {
    const auto records = EntityRecords(drawing, f.selected, state);
    rec.insert(rec.end(), records.begin(), records.end());
  }
  if (section->selection.value_or("h1") != "h0" && section->layerGroups)
    f.notes.push_back("#g" + std::to_string(*section->layerGroups) +
                      ": the stand-in selects from every layer group");

  int lastPoint = 0;
  for (const TAsk& ask : section->asks) {
    switch (ask.kind) {
      case TAsk::TKind::Point: {
        const TAnswer* a = take(TAnswer::TKind::Point);
        if (!a) {
          wrong(Describe(ask), "--point X,Y");
          return std::nullopt;
        }
        rec.push_back(ask.PointKey(ask.number) + u" " + Num(a->x1) + u" " + Num(a->y1));
        lastPoint = ask.number;
        break;
      }
      case TAsk::TKind::Pick: {
        const TAnswer* a = take(TAnswer::TKind::Pick);
        if (!a) {
          wrong(Describe(ask), "--pick X,Y");
          return std::nullopt;
        }
        const auto picked = Pick(drawing, ask.mark, a->x1, a->y1);
        if (!picked) {
          error = "the file asks for " + Describe(ask) + ", but the drawing holds none (--drawing)";
          return std::nullopt;
        }
        f.picked.push_back(*picked);
        rec.push_back(u"hhp" + MyFunc::IntToText(ask.number) + ask.mark);
        const auto records = EntityRecords(drawing, {*picked}, state);
        rec.insert(rec.end(), records.begin(), records.end());
        rec.push_back(ask.PointKey(ask.number) + u" " + Num(a->x1) + u" " + Num(a->y1));
        lastPoint = ask.number;
        break;
      }
      case TAsk::TKind::More: {
        // The user goes on clicking and may stop at any point: as many as the answers give.
        while (lastPoint < ask.number) {
          const TAnswer* a = take(TAnswer::TKind::Point);
          if (!a) break;
          ++lastPoint;
          rec.push_back(ask.PointKey(lastPoint) + u" " + Num(a->x1) + u" " + Num(a->y1));
        }
        break;
      }
      case TAsk::TKind::Origin:
        error = "#0 moves the origin of every coordinate; the stand-in does not play it";
        return std::nullopt;
      case TAsk::TKind::Typed:
      case TAsk::TKind::Choice: {
        // A typed value that is not given is not passed at all: what the host passes for a
        // prompt left unanswered is not known, and --type "" passes an empty one.
        const TAnswer* a = take(TAnswer::TKind::Type);
        if (!a) {
          if (next < answers.size()) {
            wrong(Describe(ask), "--type TEXT");
            return std::nullopt;
          }
          f.notes.push_back("line " + std::to_string(ask.line) + ": " + Describe(ask) +
                            " was not given, so it is not passed at all");
          break;
        }
        f.args.push_back(ask.prefix + a->text);
        break;
      }
    }
  }
  if (next < answers.size()) {
    error = "more answers than the file asks for (" + std::to_string(answers.size() - next) +
            " left over)";
    return std::nullopt;
  }
  return f;
}

void CopyEntities(const JwwGaibu::TJGdata& d, const std::vector<int32_t>& which,
                  JwwGaibu::TJGdata& part) {
  using namespace JwwGaibu;
  part.Mojisyu = d.Mojisyu;
  part.LGrpScale = d.LGrpScale;
  auto copy = [&part](auto& from, auto& to, int32_t& count, int32_t kind, std::size_t n) {
    GrowFor(part.EntNo, part.EntN);
    part.EntNo[static_cast<std::size_t>(part.EntN - 1)] = TJwwEntNo{kind, count};
    GrowFor(to, count);
    to[static_cast<std::size_t>(count - 1)] = from[n];
  };
  for (int32_t i : which) {
    if (i < 0 || i >= d.EntN) continue;
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    const auto n = static_cast<std::size_t>(e.no);
    switch (e.yn) {
      case kKindLine:
        copy(d.EntLine, part.EntLine, part.EntLineN, e.yn, n);
        break;
      case kKindCircle:
        copy(d.EntCirc, part.EntCirc, part.EntCircN, e.yn, n);
        break;
      case kKindArc:
        copy(d.EntArc, part.EntArc, part.EntArcN, e.yn, n);
        break;
      case kKindText:
        copy(d.EntText, part.EntText, part.EntTextN, e.yn, n);
        break;
      case kKindPoint:
        copy(d.EntPnt, part.EntPnt, part.EntPntN, e.yn, n);
        break;
      case kKindMark:
        copy(d.EntMark, part.EntMark, part.EntMarkN, e.yn, n);
        break;
      case kKindDim:
        copy(d.EntDim, part.EntDim, part.EntDimN, e.yn, n);
        break;
      case kKindBlock:
        copy(d.EntBlk, part.EntBlk, part.EntBlkN, e.yn, n);
        break;
      case kKindSolid2:
        copy(d.EntSld2, part.EntSld2, part.EntSld2N, e.yn, n);
        break;
      case kKindSolid3:
        copy(d.EntSld3, part.EntSld3, part.EntSld3N, e.yn, n);
        break;
      case kKindSolid4:
        copy(d.EntSld4, part.EntSld4, part.EntSld4N, e.yn, n);
        break;
      case kKindSolidC:
        copy(d.EntSldC, part.EntSldC, part.EntSldCN, e.yn, n);
        break;
      case kKindSolidE:
        copy(d.EntSldE, part.EntSldE, part.EntSldEN, e.yn, n);
        break;
      case kKindSolidO:
        copy(d.EntSldO, part.EntSldO, part.EntSldON, e.yn, n);
        break;
      case kKindSolidG:
        copy(d.EntSldG, part.EntSldG, part.EntSldGN, e.yn, n);
        break;
      default:
        break;
    }
  }
}

std::string HostFileBytes(const THostFile& file) {
  std::string out;
  for (const std::u16string& r : file.records) out += EncodeCp932Lossy(r) + "\r\n";
  return out;
}

}  // namespace Host
