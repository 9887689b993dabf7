// Unit Picture: shapes from the exchange object, the frame, the labels, and the SVG text.
#include "Picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "MyFunc.h"

namespace Picture {

using JwwGaibu::TJGdata;

namespace {

// Draws the data of a run as SVG text. DrawSvg gathers shapes through ShapesOf and measures them
// with BoundsOf in drawing units, where y grows upwards; FitFrame then fixes the scale and origin
// that lead to pixels, where y grows downwards. So whatever shall influence the frame has to be
// collected before it is made. Markers, lines and the canvas are turned into pixels for
// PlaceLabels, which chooses the label positions before any text is written. The elements follow
// in painting order, because a later SVG element covers an earlier one.
constexpr double kDegree = std::numbers::pi / 180.0;

// One style for every picture.
constexpr const char* kSentColour = "#8c8c8c";     // what the host sent: the selection
constexpr const char* kSentText = "#6e6e6e";       // texts of the selection
constexpr const char* kWrittenColour = "#d7261e";  // what the tool wrote
constexpr const char* kDeletedColour = "#b4b4b4";  // what the host deletes: the selection ("hd")
constexpr const char* kRangeColour = "#6f8fb8";    // the range the user selected
constexpr const char* kPointColour = "#111111";    // indicated points and their labels
constexpr const char* kLastColour = "#1a7f37";     // the last end point
constexpr const char* kAxisColour = "#1f4e9c";     // the axis angle
constexpr const char* kGuideColour = "#a0a0a0";    // construction lines
constexpr double kLabelFont = 13.0;
constexpr double kTitleFont = 14.0;
constexpr double kPointRadius = 3.5;
// The ring before the run is drawn with a radius of 5.5 - 1 = 4.5 and a stroke 2 wide, so its
// outer edge lies exactly at this radius, which is also the one reserved against labels.
constexpr double kLastRadius = 5.5;
// Drawn texts smaller than this cannot be read, larger ones crowd out the drawing.
constexpr double kSmallestText = 8.0;
constexpr double kLargestText = 48.0;
// The size of a text that has none of its own (a block's name).
constexpr double kNameFont = 11.0;

// Turns counter-clockwise where y grows upwards: (1, 0) by 90 degrees gives (0, 1). In pixels the
// same formula looks clockwise, so a caller there passes the negated angle.
TPt Rotated(TPt p, double deg) {
  const double c = std::cos(deg * kDegree), s = std::sin(deg * kDegree);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// EllipsePoints has to return both ends of the sweep, as the last point is dropped for being the
// first one again. Whoever uses the ring must close it: the area's path does so with Z, addRing
// with its closed flag.
std::vector<TPt> FullEllipse(TPt c, double r, double h, double ka) {
  std::vector<TPt> pts = MyFunc::EllipsePoints(c, r, h, ka, 0.0, 360.0);
  pts.pop_back();  // the ring closes itself
  return pts;
}

// A path has exactly one ring, and DrawSvg relies on that by reading only the front one.
TShape PathOf(TSide side, std::vector<TPt> pts) {
  TShape s;
  s.kind = TShape::TKind::Path;
  s.side = side;
  s.rings.push_back(std::move(pts));
  return s;
}

// Several rings make one area filled by the even-odd rule, so a second ring inside the first
// becomes a hole whichever way its points run.
TShape AreaOf(TSide side, int32_t rgb, std::vector<std::vector<TPt>> rings) {
  TShape s;
  s.kind = TShape::TKind::Area;
  s.side = side;
  s.rgb = rgb;
  s.rings = std::move(rings);
  return s;
}

TShape TextOf(const TJGdata& jg, TSide side, const JwwGaibu::TJwwEntText& t) {
  TShape s;
  s.kind = TShape::TKind::Text;
  s.side = side;
  s.at = {t.x1, t.y1};
  // The vector of a text gives its direction; a text without one runs along the x axis.
  s.angle = (t.x2 == 0.0 && t.y2 == 0.0) ? 0.0 : std::atan2(t.y2, t.x2) / kDegree;
  // Text sizes are sizes on paper; the layer group's scale makes them drawing units.
  const int32_t g = t.att.LGrp;
  // A group outside 0 ... 15 or a scale that is not positive falls back to 1, which keeps the
  // index within the table. With a scale of 100, a text 3 high on paper becomes 300 drawing units
  // high.
  const double scale = (g >= 0 && g < 16 && jg.LGrpScale[static_cast<std::size_t>(g)] > 0.0)
                           ? jg.LGrpScale[static_cast<std::size_t>(g)]
                           : 1.0;
  s.height = std::abs(t.mh) * scale;
  s.text = MyFunc::Utf16ToUtf8(t.st);
  return s;
}

// The number of characters of a UTF-8 text, wide (East Asian) characters counting nearly double.
double TextUnits(const std::string& text) {
  // "AB" gives 2.0 and two wide characters give 3.4. A surrogate pair counts 1.7 once: its high
  // half is above 0x2E80 and its low half is skipped. The result is an estimate that text widths
  // are multiplied from, not a measured width.
  double units = 0.0;
  for (char16_t u : MyFunc::Utf8ToUtf16(text)) {
    if (MyFunc::IsLowSurrogate(u)) continue;  // the second half of a character counted already
    units += (u >= 0x2E80) ? 1.7 : 1.0;
  }
  return units;
}

// Red is in the lowest byte, so 0x0000FF gives #ff0000; bits above the third byte are ignored. The
// masks keep each part to two digits, and that is why eight characters, with the closing null, are
// enough.
std::string Colour(int32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned>(rgb & 0xFF),
                static_cast<unsigned>((rgb >> 8) & 0xFF),
                static_cast<unsigned>((rgb >> 16) & 0xFF));
  return buf;
}

// Works byte by byte on UTF-8: the bytes of a multi-byte character are all above the ASCII range,
// so they cannot match a case and pass unchanged. One pass also means that the ampersands it
// writes are not escaped again.
std::string Escaped(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The comma can separate x from y because Num writes a decimal point in any locale.
std::string PointsAttr(const TFrame& f, const std::vector<TPt>& pts) {
  std::string s;
  for (const TPt& p : pts) {
    const TPt q = f.ToPx(p);
    if (!s.empty()) s += ' ';
    s += Num(q.x) + "," + Num(q.y);
  }
  return s;
}

// The box of the axis-angle sign in the top right corner, and its centre.
struct TAxisSign {
  TPt centre;
  double radius = 18.0;
  TBox box;
};

// Laid out from the right edge inwards, with the label's estimated width between. For a width of
// 800 and "45°", the label is 3 * 0.62 * 13 + 2 = 26.18 wide and the centre lies at x = 737.82;
// DrawSvg starts the label 18 + 4 further right, at 759.82, so it ends at 786. The offsets there
// and here have to change together.
TAxisSign AxisSign(double width, const std::string& label) {
  TAxisSign a;
  const double textWidth = LabelBox(label, 0, 0, kLabelFont).Width();
  a.centre = {width - 14.0 - textWidth - 4.0 - a.radius, 20.0};
  a.box.Add({a.centre.x - a.radius - 2.0, a.centre.y - a.radius - 2.0});
  a.box.Add({width - 10.0, a.centre.y + a.radius + 2.0});
  return a;
}

}  // namespace

// ---- Boxes ----------------------------------------------------------------------------------

void TBox::Add(TPt p) {
  // The first point sets both corners, so the coordinates of an empty box are not read and zero is
  // not drawn into the bounds.
  if (empty) {
    x1 = x2 = p.x;
    y1 = y2 = p.y;
    empty = false;
    return;
  }
  x1 = std::min(x1, p.x);
  y1 = std::min(y1, p.y);
  x2 = std::max(x2, p.x);
  y2 = std::max(y2, p.y);
}

// An empty box has no meaningful corners and must not widen this one; otherwise two opposite
// corners are enough.
void TBox::AddBox(const TBox& b) {
  if (b.empty) return;
  Add(TPt{b.x1, b.y1});
  Add(TPt{b.x2, b.y2});
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool TBox::Overlaps(const TBox& b) const {
  if (empty || b.empty) return false;
  return x1 < b.x2 && b.x1 < x2 && y1 < b.y2 && b.y1 < y2;
}

// Here a shared edge counts as inside, so a label may touch the border of the canvas.
bool TBox::Contains(const TBox& b) const {
  if (empty || b.empty) return false;
  return x1 <= b.x1 && b.x2 <= x2 && y1 <= b.y1 && b.y2 <= y2;
}

// ---- Shapes ---------------------------------------------------------------------------------

namespace {

// The shapes of each record type, appended to out; a record type without an overload here does
// not compile.
struct ShapeMaker {
  // The members are references, so a maker must not outlive the data and the vector it was given.
  // They are also what lets the const operators below append to out.
  const TJGdata& jg;
  TSide side;
  std::vector<TShape>& out;

  TShape At(TShape::TKind kind, TPt at) const {
    TShape s;
    s.kind = kind;
    s.side = side;
    s.at = at;
    return s;
  }
  void operator()(const JwwGaibu::TJwwEntLine& l) const {
    out.push_back(PathOf(side, {{l.x1, l.y1}, {l.x2, l.y2}}));
  }
  void operator()(const JwwGaibu::TJwwEntCircle& c) const {
    TShape s = At(TShape::TKind::Circle, {c.cx, c.cy});
    // The sign of the radius is dropped, since BoundsOf and the SVG circle both need it not to be
    // negative.
    s.radius = std::abs(c.cr);
    out.push_back(std::move(s));
  }
  void operator()(const JwwGaibu::TJwwEntArc& a) const {
    out.push_back(PathOf(side, MyFunc::EllipsePoints({a.cx, a.cy}, a.cr, a.he, a.ka, a.sa, a.ea)));
  }
  void operator()(const JwwGaibu::TJwwEntText& t) const { out.push_back(TextOf(jg, side, t)); }
  void operator()(const JwwGaibu::TJwwEntPnt& p) const {
    out.push_back(At(TShape::TKind::Dot, {p.px, p.py}));
  }
  void operator()(const JwwGaibu::TJwwEntMark& m) const {
    out.push_back(At(TShape::TKind::Mark, {m.px, m.py}));
  }
  // A dimension becomes two independent shapes, its line and its text, both on the same side.
  void operator()(const JwwGaibu::TJwwEntDim& d) const {
    out.push_back(PathOf(side, {{d.lin.x1, d.lin.y1}, {d.lin.x2, d.lin.y2}}));
    out.push_back(TextOf(jg, side, d.txt));
  }
  // The name starts as a copy of the mark, so it sits at the same point and gets no height of its
  // own; DrawSvg then writes it at kNameFont whatever the scale.
  void operator()(const JwwGaibu::TJwwEntBlk& b) const {
    const TShape mark = At(TShape::TKind::Mark, {b.px, b.py});
    out.push_back(mark);
    TShape name = mark;
    name.kind = TShape::TKind::Text;
    name.text = MyFunc::Utf16ToUtf8(b.nam);
    out.push_back(std::move(name));
  }
  // Marking the path as thick makes DrawSvg use the record's own colour in place of the colour of
  // its side.
  void operator()(const JwwGaibu::TJwwEntSld2& s2) const {
    TShape s = PathOf(side, {{s2.x1, s2.y1}, {s2.x2, s2.y2}});
    s.rgb = s2.Color;
    s.thick = true;
    out.push_back(std::move(s));
  }
  void operator()(const JwwGaibu::TJwwEntSld3& s3) const {
    out.push_back(AreaOf(side, s3.Color, {{{s3.x1, s3.y1}, {s3.x2, s3.y2}, {s3.x3, s3.y3}}}));
  }
  void operator()(const JwwGaibu::TJwwEntSld4& s4) const {
    out.push_back(
        AreaOf(side, s4.Color, {{{s4.x1, s4.y1}, {s4.x2, s4.y2}, {s4.x3, s4.y3}, {s4.x4, s4.y4}}}));
  }
  // Circular solids C and E: the whole ellipse, whatever part the record fills.
  void operator()(const JwwGaibu::TJwwEntSldC& c) const {
    out.push_back(AreaOf(side, c.Color, {FullEllipse({c.cx, c.cy}, c.cr, c.he, c.ka)}));
  }
  // Circular solids O and G: the ring between the outer and the inner ellipse.
  void operator()(const JwwGaibu::TJwwEntSldD& c) const {
    // The inner ellipse differs only in its radius, ri, and keeps the flattening and tilt of the
    // outer one.
    out.push_back(AreaOf(side, c.Color,
                         {FullEllipse({c.cx, c.cy}, c.cr, c.he, c.ka),
                          FullEllipse({c.cx, c.cy}, c.ri, c.he, c.ka)}));
  }
};

}  // namespace

std::vector<TShape> ShapesOf(const TJGdata& jg, TSide side) {
  std::vector<TShape> out;
  const ShapeMaker make{jg, side, out};
  // The generic lambda receives each entity with its own type, so overload resolution selects the
  // operator. The order of the visits stays the order in the result, and so the painting order
  // within one side.
  JwwGaibu::ForEachEnt(jg, [&make](JwwGaibu::TEntKind, const auto& ent) { make(ent); });
  return out;
}

// Works in drawing units, before a scale exists. Dots and marks have a fixed size in pixels and so
// count only with their centre.
TBox BoundsOf(const std::vector<TShape>& shapes) {
  TBox b;
  for (const TShape& s : shapes) {
    switch (s.kind) {
      case TShape::TKind::Path:
      case TShape::TKind::Area:
        for (const auto& ring : s.rings)
          for (TPt p : ring) b.Add(p);
        break;
      case TShape::TKind::Circle:
        b.Add(TPt{s.at.x - s.radius, s.at.y - s.radius});
        b.Add(TPt{s.at.x + s.radius, s.at.y + s.radius});
        break;
      case TShape::TKind::Dot:
      case TShape::TKind::Mark:
        b.Add(s.at);
        break;
      case TShape::TKind::Text: {
        b.Add(s.at);
        // Only the two ends of the baseline are counted, not the height of the letters. "AB" with
        // a height of 10 runs 10 * 0.6 * 2 = 12 units, which an angle of 90 degrees turns into (0,
        // 12).
        const TPt run = Rotated({s.height * 0.6 * TextUnits(s.text), 0.0}, s.angle);
        b.Add(TPt{s.at.x + run.x, s.at.y + run.y});
        break;
      }
    }
  }
  return b;
}

// ---- Frame ----------------------------------------------------------------------------------

TFrame FitFrame(TBox view, double width, double maxHeight, TMargins margins) {
  // Nothing to show becomes a single point at the origin, which the next step then widens like any
  // other single point.
  if (view.empty) view.Add(TPt{0.0, 0.0});
  // Only a view without any extent is replaced, by a square of 100 units around its point. A
  // horizontal line keeps its height of 0, and its width alone decides the scale.
  if (view.Width() <= 0.0 && view.Height() <= 0.0) {
    const TPt c{view.x1, view.y1};
    // The fresh box is empty again, so the two calls of Add set it anew; the centre was copied
    // beforehand because this line discards it.
    view = TBox{};
    view.Add(TPt{c.x - 50.0, c.y - 50.0});
    view.Add(TPt{c.x + 50.0, c.y + 50.0});
  }
  // The lower limit of 1 keeps the scale positive when the margins take up all the room.
  const double availW = std::max(1.0, width - 2.0 * margins.side);
  const double availH = std::max(1.0, maxHeight - margins.top - margins.side);
  // At least one of the next two lines replaces this infinity, because a view without extent was
  // widened above. With 760 by 500 pixels available, a view of 100 by 50 units allows 7.6 and 10,
  // and the smaller, 7.6, is taken.
  double scale = HUGE_VAL;
  if (view.Width() > 0.0) scale = std::min(scale, availW / view.Width());
  if (view.Height() > 0.0) scale = std::min(scale, availH / view.Height());

  TFrame f;
  f.scale = scale;
  f.width = width;
  // The width is kept as asked for, but the height follows the drawing, so a flat view gives a low
  // picture with no empty space below it.
  f.height = std::ceil(margins.top + view.Height() * scale + margins.side);
  // Centres the view across the room left by the width; subtracting x1 * scale makes the left edge
  // of the view the starting point.
  f.originX = margins.side + (availW - view.Width() * scale) / 2.0 - view.x1 * scale;
  // The top of the view, y2, lands just below the top margin, since y is subtracted on the way to
  // pixels.
  f.originY = margins.top + view.y2 * scale;
  return f;
}

// ---- Labels ---------------------------------------------------------------------------------

TBox LabelBox(const std::string& text, double x, double y, double fontSize) {
  // x and y are the top left corner in pixels. "P1" at size 13 gives a box 2 * 0.62 * 13 + 2 =
  // 18.12 wide and 13.65 high.
  TBox b;
  b.Add(TPt{x, y});
  b.Add(TPt{x + TextUnits(text) * 0.62 * fontSize + 2.0, y + fontSize * 1.05});
  return b;
}

// Goes through the labels once: each takes the best of 24 candidates, 8 directions at 3 gaps, and
// is not moved again, so earlier labels have the first choice. All input is in pixels, where -1 in
// the second part of a direction means up. The result has one box per label in the same order,
// which DrawSvg relies on when it pairs them by index.
std::vector<TBox> PlaceLabels(const std::vector<TLabel>& labels, const std::vector<TBox>& reserved,
                              const std::vector<std::pair<TPt, TPt>>& segments, const TBox& canvas,
                              double fontSize) {
  // Directions in the order of preference: the four diagonals first (a label there leaves the
  // lines through the point free in the usual drawings), then the four sides.
  static constexpr std::array<std::array<int, 2>, 8> kDirections{
      {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
  static constexpr std::array<double, 3> kGaps{3.0, 14.0, 30.0};

  std::vector<TBox> placed;
  placed.reserve(labels.size());
  for (const TLabel& label : labels) {
    const TBox size = LabelBox(label.text, 0.0, 0.0, fontSize);
    TBox best;
    double bestScore = HUGE_VAL;
    int order = 0;
    for (double gap : kGaps) {
      for (const auto& d : kDirections) {
        const double dist = label.markerRadius + gap;
        // A diagonal step of the same distance from the marker's centre.
        const double step = (d[0] != 0 && d[1] != 0) ? dist * 0.75 : dist;
        const double gx = label.anchor.x + d[0] * step, gy = label.anchor.y + d[1] * step;
        // The box is put on the far side of the point reached: to the right its left edge touches
        // gx, to the left its right edge does, and without a sideways step it is centred.
        const double left = d[0] > 0 ? gx : d[0] < 0 ? gx - size.Width() : gx - size.Width() / 2;
        const double top = d[1] > 0 ? gy : d[1] < 0 ? gy - size.Height() : gy - size.Height() / 2;
        const TBox box = LabelBox(label.text, left, top, fontSize);
        // The margin of 1.5 pixels counts only against other boxes and lines; the test against the
        // canvas uses the box itself.
        TBox padded = box;
        padded.x1 -= 1.5;
        padded.y1 -= 1.5;
        padded.x2 += 1.5;
        padded.y2 += 1.5;

        // The lowest score wins. The order of trying adds 0 ... 23, less than the 30 for one
        // crossed segment, so it decides only between candidates with equal penalties: the third
        // candidate with one crossing scores 2 + 30 = 32 and loses to a clear last one with 23. An
        // overlap costs more than 33 crossings, and leaving the canvas costs as much as ten
        // overlaps.
        double score = order++;
        if (!canvas.Contains(box)) score += 10000.0;
        for (const TBox& p : placed)
          if (padded.Overlaps(p)) score += 1000.0;
        for (const TBox& r : reserved)
          if (padded.Overlaps(r)) score += 1000.0;
        for (const auto& [a, b] : segments)
          if (MyFunc::SegmentMeetsBox(a, b, {padded.x1, padded.y1}, {padded.x2, padded.y2}))
            score += 30.0;
        // Every score is finite, so the first candidate always replaces the starting value and a
        // label gets a box even if no place is free.
        if (score < bestScore) {
          bestScore = score;
          best = box;
        }
      }
    }
    placed.push_back(best);
  }
  return placed;
}

// ---- SVG ------------------------------------------------------------------------------------

std::string Num(double v) {
  // SVG has no way to write an infinity or a NaN as a coordinate, so either becomes 0.
  if (!std::isfinite(v)) return "0";
  char buf[64];
  // to_chars ignores the locale and so writes a point. A value too long for the buffer, such as
  // 1e80 with its 81 digits, is reported in ec and also becomes 0.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  // 12.50 becomes 12.5 and 3.00 becomes 3. The test for a point makes sure that zeros of the whole
  // part, as in 100, are not cut off.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.001 is rounded to -0.00 and trimmed to -0. DrawSvg compares the text of an angle with "0"
  // to leave out a rotation, so both zeros must look alike.
  if (s == "-0") s = "0";
  return s;
}

std::string DrawSvg(const TPictureInput& in) {
  using K = TShape::TKind;
  // The sides share one list, and each shape carries its own side, by which the groups pick their
  // shapes later. The order of joining therefore does not decide what covers what.
  std::vector<TShape> shapes;
  if (in.sent) shapes = ShapesOf(*in.sent, TSide::Sent);
  for (const auto& [jg, side] :
       {std::pair{in.written, TSide::Written}, std::pair{in.deleted, TSide::Deleted}}) {
    if (!jg) continue;
    std::vector<TShape> w = ShapesOf(*jg, side);
    shapes.insert(shapes.end(), std::make_move_iterator(w.begin()),
                  std::make_move_iterator(w.end()));
  }

  // The indicated points: only the sent file has them.
  std::vector<std::pair<int, TPt>> points;
  if (in.sent) {
    // The index is also the number shown: entry 3 becomes P3. Entry 0 is left out, and so are
    // entries whose flag is not set.
    for (std::size_t k = 1; k < in.sent->IPoints.size() && k < 100; ++k) {
      const auto& p = in.sent->IPoints[k];
      if (p.flg) points.push_back({static_cast<int>(k), {p.x, p.y}});
    }
  }

  TBox content = BoundsOf(shapes);
  for (const auto& p : points) content.Add(p.second);
  if (in.lastBefore) content.Add(*in.lastBefore);
  if (in.lastAfter) content.Add(*in.lastAfter);
  for (const auto& [a, b] : in.guides) {
    content.Add(a);
    content.Add(b);
  }
  if (in.selection) content.AddBox(*in.selection);
  // A view that was given replaces the collected bounds entirely, so content outside it does not
  // change the scale. From here on the frame is fixed.
  const TFrame f = FitFrame(in.view ? *in.view : content, in.width, in.maxHeight, TMargins{});

  TBox canvas;
  canvas.Add(TPt{0.0, 0.0});
  canvas.Add(TPt{f.width, f.height});

  // Reserved boxes: the title, the axis sign, and every marker.
  std::vector<TBox> reserved;
  if (!in.title.empty()) {
    TBox t;
    t.Add(TPt{8.0, 6.0});
    t.Add(TPt{12.0 + TextUnits(in.title) * 0.62 * kTitleFont, 26.0});
    reserved.push_back(t);
  }
  // Whole turns such as 360 or -720 leave 0 and show no sign. When axis is true, in.sent is not
  // null, which the drawing of the sign below depends on.
  const bool axis = in.sent && std::fmod(in.sent->Jikukaku, 360.0) != 0.0;
  const std::string axisLabel = axis ? Num(in.sent->Jikukaku) + "°" : "";
  const TAxisSign sign = AxisSign(f.width, axisLabel);
  if (axis) reserved.push_back(sign.box);
  auto markerBox = [](TPt c, double r) {
    TBox b;
    b.Add(TPt{c.x - r, c.y - r});
    b.Add(TPt{c.x + r, c.y + r});
    return b;
  };

  // These two lists grow in step, one colour for each label; the loop that writes the labels uses
  // one index for both and for the placed boxes.
  std::vector<TLabel> labels;
  std::vector<const char*> labelColours;
  for (const auto& [number, p] : points) {
    const TPt px = f.ToPx(p);
    reserved.push_back(markerBox(px, kPointRadius));
    labels.push_back({px, kPointRadius, "P" + std::to_string(number)});
    labelColours.push_back(kPointColour);
  }
  // If the run left the end point where it was, one combined label replaces two that would compete
  // for the same place.
  const bool lastSame =
      in.lastBefore && in.lastAfter &&
      MyFunc::SamePoint(in.lastBefore->x, in.lastBefore->y, in.lastAfter->x, in.lastAfter->y);
  if (in.lastBefore) {
    const TPt px = f.ToPx(*in.lastBefore);
    reserved.push_back(markerBox(px, kLastRadius));
    labels.push_back({px, kLastRadius, lastSame ? "L = L′" : "L"});
    labelColours.push_back(kLastColour);
  }
  if (in.lastAfter && !lastSame) {
    const TPt px = f.ToPx(*in.lastAfter);
    reserved.push_back(markerBox(px, kLastRadius));
    labels.push_back({px, kLastRadius, "L′"});
    labelColours.push_back(kLastColour);
  }

  // Labels keep off the lines where they can: every segment of every path, area and circle.
  std::vector<std::pair<TPt, TPt>> segments;
  // Closing needs more than two points; with two, the closing segment would lie on the first and
  // count twice against a label.
  auto addRing = [&](const std::vector<TPt>& ring, bool closed) {
    for (std::size_t i = 1; i < ring.size(); ++i)
      segments.push_back({f.ToPx(ring[i - 1]), f.ToPx(ring[i])});
    if (closed && ring.size() > 2) segments.push_back({f.ToPx(ring.back()), f.ToPx(ring.front())});
  };
  for (const TShape& s : shapes) {
    if (s.kind == K::Path || s.kind == K::Area)
      for (const auto& ring : s.rings) addRing(ring, s.kind == K::Area);
    // A circle is turned into a ring of short segments only for the label search; it is still
    // written as a true circle.
    if (s.kind == K::Circle) addRing(FullEllipse(s.at, s.radius, 1.0, 0.0), true);
  }
  for (const auto& [a, b] : in.guides) addRing({a, b}, false);
  const std::vector<TBox> placed = PlaceLabels(labels, reserved, segments, canvas, kLabelFont);

  std::string o;
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(f.width) + "\" height=\"" +
       Num(f.height) + "\" viewBox=\"0 0 " + Num(f.width) + " " + Num(f.height) +
       "\" font-family=\"'DejaVu Sans', Arial, 'Noto Sans CJK JP', Meiryo, sans-serif\">\n";
  o += "<rect width=\"" + Num(f.width) + "\" height=\"" + Num(f.height) + "\" fill=\"#ffffff\"/>\n";

  if (!in.guides.empty()) {
    o += std::string("<g class=\"guide\" stroke=\"") + kGuideColour +
         "\" stroke-width=\"1\" stroke-dasharray=\"4 3\">\n";
    for (const auto& [a, b] : in.guides) {
      const TPt p = f.ToPx(a), q = f.ToPx(b);
      o += "<line x1=\"" + Num(p.x) + "\" y1=\"" + Num(p.y) + "\" x2=\"" + Num(q.x) + "\" y2=\"" +
           Num(q.y) + "\"/>\n";
    }
    o += "</g>\n";
  }
  if (in.selection && !in.selection->empty) {
    // With y reversed, the corner x1, y2 is the top left one in pixels. Taking it as the start
    // keeps the width and height from becoming negative, which SVG does not allow.
    const TPt a = f.ToPx({in.selection->x1, in.selection->y2});
    const TPt b = f.ToPx({in.selection->x2, in.selection->y1});
    o += std::string("<rect class=\"selection\" x=\"") + Num(a.x) + "\" y=\"" + Num(a.y) +
         "\" width=\"" + Num(b.x - a.x) + "\" height=\"" + Num(b.y - a.y) + "\" fill=\"" +
         kRangeColour + "\" fill-opacity=\"0.06\" stroke=\"" + kRangeColour +
         "\" stroke-width=\"1\" stroke-dasharray=\"6 3\"/>\n";
  }
  // Entities: what the host deletes and the rest of the selection under what the tool wrote.
  const bool anyDeleted = std::any_of(shapes.begin(), shapes.end(),
                                      [](const TShape& s) { return s.side == TSide::Deleted; });
  // The painting order from the bottom up. The deleted group is left out if nothing is deleted,
  // while the other two are written even when empty.
  for (TSide side : {TSide::Deleted, TSide::Sent, TSide::Written}) {
    if (side == TSide::Deleted && !anyDeleted) continue;
    const bool sent = side == TSide::Sent;
    const bool deleted = side == TSide::Deleted;
    const char* colour = deleted ? kDeletedColour : sent ? kSentColour : kWrittenColour;
    const char* textColour = deleted ? kDeletedColour : sent ? kSentText : kWrittenColour;
    o += std::string("<g class=\"") +
         (deleted ? "deleted"
          : sent  ? "sent"
                  : "written") +
         "\" stroke=\"" + colour + "\" stroke-width=\"" + (sent || deleted ? "2" : "2.5") + "\"" +
         (deleted ? " stroke-dasharray=\"5 4\"" : "") +
         " fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const TShape& s : shapes) {
      if (s.side != side) continue;
      switch (s.kind) {
        case K::Path: {
          // An attribute on the element itself overrides the colour and width inherited from the
          // group.
          const std::string extra =
              s.thick ? " stroke=\"" + Colour(s.rgb) + "\" stroke-width=\"5\"" : "";
          const auto& r = s.rings.front();
          if (r.size() == 2) {
            const TPt a = f.ToPx(r[0]), b = f.ToPx(r[1]);
            o += "<line x1=\"" + Num(a.x) + "\" y1=\"" + Num(a.y) + "\" x2=\"" + Num(b.x) +
                 "\" y2=\"" + Num(b.y) + "\"" + extra + "/>\n";
          } else {
            o += "<polyline points=\"" + PointsAttr(f, r) + "\"" + extra + "/>\n";
          }
          break;
        }
        case K::Circle: {
          const TPt c = f.ToPx(s.at);
          o += "<circle cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" +
               Num(s.radius * f.scale) + "\"/>\n";
          break;
        }
        case K::Area: {
          std::string d;
          for (const auto& ring : s.rings) {
            // Each ring starts with M and ends with Z, all in one path, because the even-odd rule
            // can cut a hole only within a single path. Two rings read "M... L... Z M... L... Z".
            for (std::size_t i = 0; i < ring.size(); ++i) {
              const TPt p = f.ToPx(ring[i]);
              d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + Num(p.x) + " " + Num(p.y);
            }
            d += " Z";
          }
          o += "<path d=\"" + d + "\" fill=\"" + Colour(s.rgb) +
               "\" fill-opacity=\"0.45\" fill-rule=\"evenodd\" stroke-width=\"1\"/>\n";
          break;
        }
        case K::Dot: {
          const TPt c = f.ToPx(s.at);
          o += "<circle cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"2.5\" fill=\"" +
               colour + "\" stroke=\"none\"/>\n";
          break;
        }
        case K::Mark: {
          // The cross reaches 4 pixels from its centre at any scale and takes its colour from the
          // group.
          const TPt c = f.ToPx(s.at);
          o += "<path d=\"M" + Num(c.x - 4) + " " + Num(c.y - 4) + " L" + Num(c.x + 4) + " " +
               Num(c.y + 4) + " M" + Num(c.x - 4) + " " + Num(c.y + 4) + " L" + Num(c.x + 4) + " " +
               Num(c.y - 4) + "\" stroke-width=\"1.5\"/>\n";
          break;
        }
        case K::Text: {
          if (s.text.empty()) break;
          const TPt c = f.ToPx(s.at);
          // At a scale of 2, a height of 2.5 gives 5 pixels and is raised to 8, while a height of
          // 30 gives 60 and is cut to 48. A height of 0 means that the text has no size.
          const double size = s.height > 0.0
                                  ? std::clamp(s.height * f.scale, kSmallestText, kLargestText)
                                  : kNameFont;
          std::string rotate;
          // SVG turns clockwise for a positive angle, hence the minus sign; the centre is the
          // text's own start point, so that it stays in place.
          if (Num(s.angle) != "0")
            rotate =
                " transform=\"rotate(" + Num(-s.angle) + " " + Num(c.x) + " " + Num(c.y) + ")\"";
          o += "<text x=\"" + Num(c.x) + "\" y=\"" + Num(c.y) + "\" font-size=\"" + Num(size) +
               "\" fill=\"" + textColour + "\" stroke=\"none\"" + rotate + ">" + Escaped(s.text) +
               "</text>\n";
          break;
        }
      }
    }
    o += "</g>\n";
  }

  // The last end point: a ring before the run, a disc after it.
  if (in.lastBefore) {
    const TPt c = f.ToPx(*in.lastBefore);
    o += "<circle class=\"last\" cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" +
         Num(kLastRadius - 1.0) + "\" fill=\"#ffffff\" stroke=\"" + kLastColour +
         "\" stroke-width=\"2\"/>\n";
  }
  if (in.lastAfter) {
    const TPt c = f.ToPx(*in.lastAfter);
    // If both points coincide, the disc shrinks to 2.5 so that the ring drawn just before it stays
    // visible around it.
    o += "<circle class=\"last\" cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" +
         Num(lastSame ? 2.5 : kLastRadius - 1.0) + "\" fill=\"" + kLastColour + "\"/>\n";
  }
  for (const auto& p : points) {
    const TPt c = f.ToPx(p.second);
    o += "<circle class=\"point\" cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" +
         Num(kPointRadius) + "\" fill=\"" + kPointColour + "\"/>\n";
  }
  // An SVG text is placed by its baseline, so y moves down from the top of the box by 13 * 0.8 =
  // 10.4.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const TBox& b = placed[i];
    o += "<text class=\"label\" x=\"" + Num(b.x1 + 1.0) + "\" y=\"" + Num(b.y1 + kLabelFont * 0.8) +
         "\" font-size=\"" + Num(kLabelFont) + "\" fill=\"" + labelColours[i] + "\">" +
         Escaped(labels[i].text) + "</text>\n";
  }

  if (axis) {
    // The axis angle: an arrow turned from the x direction, with the arc between them.
    const double a = in.sent->Jikukaku;
    const TPt c = sign.centre;
    const double r = sign.radius;
    const TPt tip{c.x + r * std::cos(a * kDegree), c.y - r * std::sin(a * kDegree)};
    const double arcR = r * 0.55;
    // fmod keeps the sign, so a negative angle is moved into 0 ... 360: -90 becomes 270, which is
    // beyond 180 and makes the arc run clockwise.
    double sweep = std::fmod(a, 360.0);
    if (sweep < 0.0) sweep += 360.0;
    const TPt arcEnd{c.x + arcR * std::cos(a * kDegree), c.y - arcR * std::sin(a * kDegree)};
    o += "<g class=\"axis\" stroke=\"" + std::string(kAxisColour) + "\" fill=\"none\">\n";
    o += "<line x1=\"" + Num(c.x) + "\" y1=\"" + Num(c.y) + "\" x2=\"" + Num(c.x + r) + "\" y2=\"" +
         Num(c.y) + "\" stroke-width=\"1\" stroke-dasharray=\"2 2\"/>\n";
    // The arc takes the shorter way: counter-clockwise up to 180 degrees, clockwise beyond.
    o += "<path d=\"M" + Num(c.x + arcR) + " " + Num(c.y) + " A" + Num(arcR) + " " + Num(arcR) +
         " 0 0 " + (sweep > 180.0 ? "1" : "0") + " " + Num(arcEnd.x) + " " + Num(arcEnd.y) +
         "\" stroke-width=\"1\"/>\n";
    o += "<line x1=\"" + Num(c.x) + "\" y1=\"" + Num(c.y) + "\" x2=\"" + Num(tip.x) + "\" y2=\"" +
         Num(tip.y) + "\" stroke-width=\"2\"/>\n";
    // The arrow head: two short strokes back from the tip.
    const TPt back1 = Rotated({-6.0, 3.5}, -a), back2 = Rotated({-6.0, -3.5}, -a);
    // At an angle of 0 the strokes end 6 pixels behind the tip and 3.5 to either side; the negated
    // angle turns them along with the arrow in pixel coordinates.
    o += "<path d=\"M" + Num(tip.x + back1.x) + " " + Num(tip.y + back1.y) + " L" + Num(tip.x) +
         " " + Num(tip.y) + " L" + Num(tip.x + back2.x) + " " + Num(tip.y + back2.y) +
         "\" stroke-width=\"2\"/>\n";
    o += "<text x=\"" + Num(c.x + r + 4.0) + "\" y=\"" + Num(c.y + 4.5) + "\" font-size=\"" +
         Num(kLabelFont) + "\" fill=\"" + kAxisColour + "\" stroke=\"none\">" + axisLabel +
         "</text>\n";
    o += "</g>\n";
  }
  if (!in.title.empty()) {
    o += "<text class=\"title\" x=\"10\" y=\"21\" font-size=\"" + Num(kTitleFont) +
         "\" font-family=\"'DejaVu Sans Mono', Consolas, monospace\" fill=\"#222222\">" +
         Escaped(in.title) + "</text>\n";
  }
  o += "</svg>\n";
  return o;
}

}  // namespace Picture
