// The line run: ten ways of building straight lines from the points that the user indicated in
// the host, selected by the switch "/R0" ... "/R9".
//
// Every mode that draws makes the end of its last line the last end point L, which the settings
// file carries to the next run, so that "/R2" and the relative input of "/R3" can go on from where
// the previous line ended.
#include <array>
#include <cmath>
#include <string>

#include "Messages.h"
#include "MyFunc.h"
#include "Unit1.h"

namespace Unit1 {

namespace {

struct Pt {
  double x = 0.0;
  double y = 0.0;
};

// Rotation about the origin by ang degrees.
Pt Rot(Pt p, double ang) {
  Pt r;
  MyFunc::RotatePoint(p.x, p.y, 0.0, 0.0, ang, r.x, r.y);
  return r;
}

// Indicated point n as the host sent it; a point it did not send is (0, 0).
Pt P(const JwwGaibu::TJGdata& jg, int32_t n) {
  if (n < 0 || static_cast<std::size_t>(n) >= jg.IPoints.size()) return {};
  return {jg.IPoints[n].x, jg.IPoints[n].y};
}

bool PointSent(const JwwGaibu::TJGdata& jg, int32_t n) {
  return n >= 0 && static_cast<std::size_t>(n) < jg.IPoints.size() && jg.IPoints[n].flg;
}

// What a mode works with: the exchange object it writes to, the form whose parameters it reads,
// and the last end point, which it moves to the end of the line it draws.
struct ModeRun {
  JwwGaibu::TJGdata& jg;
  const TForm1& form;
  Pt last;
  bool beyondRange = false;  // a line came out with an end that no double holds
};

// Writes the line from a to b and makes b the last end point. Points near the limits of a double
// can turn into an infinity or NaN on the way (a rotation of 1e308); such a line is not drawn, and
// the run then draws nothing at all (LineRun).
void Draw(ModeRun& r, Pt a, Pt b) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
    r.beyondRange = true;
    return;
  }
  r.jg.S_Line(a.x, a.y, b.x, b.y);
  r.last = b;
}

// A line through `through` in direction ang, from the foot of the perpendicular from `from` to
// that of `to`. In the frame turned by -ang the direction is the x axis: the ends keep their own
// u and take the w of `through`.
void FootLine(ModeRun& r, Pt through, Pt from, Pt to, double ang) {
  const Pt t = Rot(through, -ang);
  const Pt f = Rot(from, -ang);
  const Pt e = Rot(to, -ang);
  Draw(r, Rot({f.x, t.y}, ang), Rot({e.x, t.y}, ang));
}

// "/R0": a two-point line; unsent points count as (0, 0).
void TwoPointLine(ModeRun& r) {
  Draw(r, P(r.jg, 1), P(r.jg, 2));
}

// "/R1": continuous lines through points 1, 2, ... up to the first gap (at most 98).
void ContinuousLines(ModeRun& r) {
  for (int32_t i = 1; i <= 98; ++i) {
    if (!PointSent(r.jg, i + 1)) break;
    Draw(r, P(r.jg, i), P(r.jg, i + 1));
  }
}

// "/R2": from the end of the previous run's line to point 1.
void LineFromLastEnd(ModeRun& r) {
  Draw(r, r.last, P(r.jg, 1));
}

// "/R3 x1 y1 x2 y2": typed coordinates in the axis frame; "@" makes a number relative.
void TypedLine(ModeRun& r) {
  // A value that is not on the command line is "0.0"; one given as an empty text stays empty (and
  // an empty first coordinate leaves its point alone).
  auto value = [&r](std::size_t k) {
    return k <= r.form.ParamCount() ? r.form.Param(k) : std::u16string(u"0.0");
  };
  std::u16string t1 = value(2), t2 = value(3), t3 = value(4), t4 = value(5);
  // "/R3 @ x y": a bare "@" first means "from L to (x, y)"; shift the numbers into the second
  // point.
  if (t1 == u"@") {
    t4 = t3;
    t3 = t2;
    t2 = u"0.0";
  }
  if (t3 == u"@") t4 = u"0.0";
  const double ax = r.jg.Jikukaku;
  Pt a;
  if (MyFunc::TextMid(t1, 0, 1) == u"@") {
    a = r.last;
    t1 = MyFunc::TextFrom(t1, 1);
  }
  if (!t1.empty()) {
    const Pt d = Rot({MyFunc::ToFloat(t1), MyFunc::ToFloat(t2)}, ax);
    a.x += d.x;
    a.y += d.y;
  }
  Pt b;
  if (MyFunc::TextMid(t3, 0, 1) == u"@") {
    b = a;
    t3 = MyFunc::TextFrom(t3, 1);
  }
  if (!t3.empty()) {
    const Pt d = Rot({MyFunc::ToFloat(t3), MyFunc::ToFloat(t4)}, ax);
    b.x += d.x;
    b.y += d.y;
  }
  // Only this mode keeps L when it has nothing to draw: typing the same point twice is a slip,
  // not a move.
  if (!MyFunc::SamePoint(a.x, a.y, b.x, b.y)) Draw(r, a, b);
}

// "/R4", "/R5", "/R6 a": a line through point 1 along the axis angle, across it, or at a degrees
// to it, from the foot of point 2 to the foot of point 3.
void AxisLine(ModeRun& r, double turn) {
  FootLine(r, P(r.jg, 1), P(r.jg, 2), P(r.jg, 3), r.jg.Jikukaku + turn);
}

// "/R7", "/R8", "/R9 a": a line through point 2 parallel to the selected line, perpendicular to it,
// or at a degrees to it, from the foot of point 3 to the foot of point 4. Without a selected line
// nothing is drawn and L stays.
void SelectedLineLine(ModeRun& r, double turn) {
  if (r.jg.EntLineN <= 0 || r.jg.EntLine.empty()) return;
  const JwwGaibu::TJwwEntLine& s = r.jg.EntLine[0];
  // A line has no direction of its own here: both ways round give the same angle below 180.
  double ang = MyFunc::AngleDeg(s.x2 - s.x1, s.y2 - s.y1);
  if (ang >= 180.0) ang -= 180.0;
  FootLine(r, P(r.jg, 2), P(r.jg, 3), P(r.jg, 4), ang + turn);
}

// The mode of each switch, "/R0" ... "/R9"; the switch is compared exactly, so "/r1" and "/R10"
// select nothing.
using Mode = void (*)(ModeRun& r);
struct Switch {
  std::u16string_view text;
  Mode mode;
};
const std::array<Switch, 10> kSwitches = {{
    {u"/R0", &TwoPointLine},
    {u"/R1", &ContinuousLines},
    {u"/R2", &LineFromLastEnd},
    {u"/R3", &TypedLine},
    {u"/R4", [](ModeRun& r) { AxisLine(r, 0.0); }},
    {u"/R5", [](ModeRun& r) { AxisLine(r, 90.0); }},
    {u"/R6", [](ModeRun& r) { AxisLine(r, MyFunc::ToFloat(r.form.Param(2))); }},
    {u"/R7", [](ModeRun& r) { SelectedLineLine(r, 0.0); }},
    {u"/R8", [](ModeRun& r) { SelectedLineLine(r, 90.0); }},
    {u"/R9", [](ModeRun& r) { SelectedLineLine(r, MyFunc::ToFloat(r.form.Param(2))); }},
}};

}  // namespace

void TForm1::LineRun() {
  if (!JG) return;  // FormShow creates the exchange object first
  JwwGaibu::TJGdata& jg = *JG;

  // The attributes of the lines come first, whatever the switch, so even a run that draws
  // nothing tells the host the layer, colour, line type and width it would have used.
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  jg.S_Col(col, 1);
  jg.S_Ltp(ltp, 1);
  jg.S_Wid(wid);

  ModeRun run{jg, *this, Pt{LastPx, LastPy}};
  const std::u16string sw = Param(1);
  for (const Switch& s : kSwitches) {
    if (sw == s.text) s.mode(run);  // any other switch: the attribute records only
  }
  // Half a drawing is no drawing: nothing goes to the host, and the end point stays.
  if (run.beyondRange) {
    Trouble(LineNotFinite());
    return;
  }
  LastPx = run.last.x;
  LastPy = run.last.y;
}

}  // namespace Unit1
