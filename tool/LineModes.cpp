// The line run: ten ways of building straight lines from the points that the user indicated in
// the host, selected by the switch "/R0" ... "/R9".
//
// Every mode ends its line at the last end point L, which the settings file carries to the next
// run, so that "/R2" and relative input of "/R3" can go on from where the previous line ended.
#include <array>
#include <string>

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

// A line through `through` in direction ang, from the foot of the perpendicular from `from` to
// that of `to`. In the frame turned by -ang the direction is the x axis: the ends keep their own
// u and take the w of `through`.
void FootLine(JwwGaibu::TJGdata& jg, Pt through, Pt from, Pt to, double ang, Pt& last) {
  const Pt t = Rot(through, -ang);
  const Pt f = Rot(from, -ang);
  const Pt e = Rot(to, -ang);
  const Pt a = Rot({f.x, t.y}, ang);
  const Pt b = Rot({e.x, t.y}, ang);
  jg.S_Line(a.x, a.y, b.x, b.y);
  last = b;
}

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

  // Exact, case-sensitive: "/r1" and "/R10" select nothing.
  static constexpr std::array<std::u16string_view, 10> kSwitches = {
      u"/R0", u"/R1", u"/R2", u"/R3", u"/R4", u"/R5", u"/R6", u"/R7", u"/R8", u"/R9"};
  const std::u16string sw = Param(1);
  int32_t mode = -1;
  for (std::size_t i = 0; i < kSwitches.size(); ++i) {
    if (sw == kSwitches[i]) mode = static_cast<int32_t>(i);
  }

  Pt last{LastPx, LastPy};
  switch (mode) {
    case 0: {  // two-point line; unsent points count as (0, 0)
      const Pt a = P(jg, 1), b = P(jg, 2);
      jg.S_Line(a.x, a.y, b.x, b.y);
      last = b;
      break;
    }
    case 1: {  // continuous lines through points 1, 2, ... up to the first gap (at most 98)
      for (int32_t i = 1; i <= 98; ++i) {
        if (!PointSent(jg, i + 1)) break;
        const Pt a = P(jg, i), b = P(jg, i + 1);
        jg.S_Line(a.x, a.y, b.x, b.y);
        last = b;
      }
      break;
    }
    case 2: {  // from the end of the previous run's line
      const Pt b = P(jg, 1);
      jg.S_Line(last.x, last.y, b.x, b.y);
      last = b;
      break;
    }
    case 3: {  // typed coordinates in the axis frame; "@" makes a number relative
      // A value that is not on the command line is "0.0"; one given as an empty text stays
      // empty (and an empty first coordinate leaves its point alone).
      auto value = [this](std::size_t k) {
        return k <= ParamCount() ? Param(k) : std::u16string(u"0.0");
      };
      std::u16string t1 = value(2), t2 = value(3), t3 = value(4), t4 = value(5);
      // "/R3 @ x y": a bare "@" first means "from L to (x, y)"; shift the numbers into the
      // second point.
      if (t1 == u"@") {
        t4 = t3;
        t3 = t2;
        t2 = u"0.0";
      }
      if (t3 == u"@") t4 = u"0.0";
      const double ax = jg.Jikukaku;
      Pt a;
      if (MyFunc::TextMid(t1, 0, 1) == u"@") {
        a = last;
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
      // Only this mode keeps L when it has nothing to draw: typing the same point twice is a
      // slip, not a move.
      if (!MyFunc::SamePoint(a.x, a.y, b.x, b.y)) {
        last = b;
        jg.S_Line(a.x, a.y, b.x, b.y);
      }
      break;
    }
    case 4:    // along the axis angle through point 1
    case 5:    // across it
    case 6: {  // at parameter 2 degrees to it
      double ang = jg.Jikukaku;
      if (mode == 5) ang += 90.0;
      if (mode == 6) ang += MyFunc::ToFloat(Param(2));
      FootLine(jg, P(jg, 1), P(jg, 2), P(jg, 3), ang, last);
      break;
    }
    case 7:    // parallel to the selected line through point 2
    case 8:    // perpendicular to it
    case 9: {  // at parameter 2 degrees to it
      if (jg.EntLineN <= 0 || jg.EntLine.empty()) break;
      const JwwGaibu::TJwwEntLine& s = jg.EntLine[0];
      // A line has no direction of its own here: both ways round give the same angle below 180.
      double ang = MyFunc::AngleDeg(s.x2 - s.x1, s.y2 - s.y1);
      if (ang >= 180.0) ang -= 180.0;
      if (mode == 8) ang += 90.0;
      if (mode == 9) ang += MyFunc::ToFloat(Param(2));
      FootLine(jg, P(jg, 2), P(jg, 3), P(jg, 4), ang, last);
      break;
    }
    default:  // any other switch: the attribute records only
      break;
  }
  LastPx = last.x;
  LastPy = last.y;
}

}  // namespace Unit1
