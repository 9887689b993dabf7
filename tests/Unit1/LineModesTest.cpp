// The ten line modes on an exchange object filled in memory: which records come out, in which
// order, where the lines lie, and where the last end point ends up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GeometryReference.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Unit1.h"

using JwwGaibu::TJGdata;
using Unit1::TForm1;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A line run on a form whose exchange object the test fills directly (no files involved).
struct LineRun {
  TForm1 f;
  explicit LineRun(std::vector<std::u16string> params) : f(u"/nowhere/tovrin", std::move(params)) {
    f.JG = std::make_unique<TJGdata>();
  }
  LineRun& Point(int n, double x, double y) {
    f.JG->IPoints[n] = {true, x, y, 0};
    return *this;
  }
  LineRun& Axis(double deg) {
    f.JG->Jikukaku = deg;
    return *this;
  }
  LineRun& Selected(double x1, double y1, double x2, double y2) {
    JwwGaibu::GrowFor(f.JG->EntLine, f.JG->EntLineN);
    JwwGaibu::TJwwEntLine& l = f.JG->EntLine[f.JG->EntLineN - 1];
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    return *this;
  }
  LineRun& Last(double x, double y) {
    f.LastPx = x, f.LastPy = y;
    return *this;
  }
  LineRun& Go() {
    f.JG->S_Init();
    f.LineRun();
    return *this;
  }
  std::vector<std::u16string> Records() const {
    return {f.JG->t_Mem.begin(), f.JG->t_Mem.begin() + f.JG->t_MemN};
  }
  // The records after the attribute records (four of them: the exchange object has no width).
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> r = Records();
    return {r.begin() + std::min<std::size_t>(4, r.size()), r.end()};
  }
};

struct Seg {
  double x1, y1, x2, y2;
};
Seg Parse(const std::u16string& record) {
  Seg s{};
  double* v[] = {&s.x1, &s.y1, &s.x2, &s.y2};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = record.find(u' ', start);
    *v[i] = MyFunc::ToFloat(std::u16string_view(record).substr(start, end - start));
    start = end + 1;
  }
  return s;
}

// The foot of the perpendicular from p on the line through o in direction deg (true degrees).
void Foot(double ox, double oy, double deg, double px, double py, double& fx, double& fy) {
  const double dx = std::cos(deg * kPi / 180), dy = std::sin(deg * kPi / 180);
  const double t = (px - ox) * dx + (py - oy) * dy;
  fx = ox + t * dx;
  fy = oy + t * dy;
}

TEST(LineRun, AttributesComeFirstWhateverTheSwitch) {
  for (const char16_t* sw : {u"/R0", u"/R1", u"/R2", u"/R3", u"/R4", u"/R5", u"/R6", u"/R7", u"/R8",
                             u"/R9", u"/r0", u"/R10", u"", u"R0"}) {
    SCOPED_TRACE(MyFunc::Utf16ToUtf8(sw));
    LineRun r({sw});
    r.f.JG->CurLGrp = 10;
    r.f.JG->CurLay = 15;
    r.f.JG->CurCol = 6;
    r.f.JG->CurWid = 3;
    r.f.JG->WidF = true;
    r.f.col = 0;   // the host's current colour
    r.f.ltp = 19;  // the first SXF line type
    r.f.wid = -1;  // the host's current width
    r.Point(1, 1, 1).Point(2, 2, 2).Point(3, 3, 3).Point(4, 4, 5).Selected(0, 0, 1, 0).Go();
    const std::vector<std::u16string> rec = r.Records();
    ASSERT_GE(rec.size(), 5u);
    EXPECT_EQ(std::vector<std::u16string>(rec.begin(), rec.begin() + 5),
              (std::vector<std::u16string>{u"lgA", u"lyF", u"lc6", u"lt31", u"lw3"}));
  }
}

TEST(LineRun, SwitchesAreExactAndCaseSensitive) {
  for (const char16_t* sw : {u"/r0", u"/R10", u"/R", u"R0", u" /R0", u"/R0 ", u"／R0", u""}) {
    SCOPED_TRACE(MyFunc::Utf16ToUtf8(sw));
    LineRun r({sw});
    r.Last(7, 8).Point(1, 1, 1).Point(2, 2, 2).Go();
    EXPECT_TRUE(r.Lines().empty());
    EXPECT_EQ(r.f.LastPx, 7);
    EXPECT_EQ(r.f.LastPy, 8);
  }
}

struct PlainCase {
  const char* why;
  std::vector<std::u16string> params;
  std::vector<std::array<double, 3>> points;  // number, x, y
  std::vector<std::u16string> lines;
  double lx, ly;
};

TEST(LineRun, PointModesAndTheLastEndPoint) {
  const PlainCase cases[] = {
      {"R0: point 1 to point 2", {u"/R0"}, {{1, 10, 20}, {2, 110, 70}}, {u"10 20 110 70"}, 110, 70},
      {"R0: no points, no line, yet L moves to the origin", {u"/R0"}, {}, {}, 0, 0},
      {"R0: equal points, no line, yet L moves", {u"/R0"}, {{1, 3, 3}, {2, 3, 3}}, {}, 3, 3},
      {"R1: a chain of four",
       {u"/R1"},
       {{1, 0, 0}, {2, 10, 0}, {3, 10, 10}, {4, 0, 10}},
       {u"0 0 10 0", u"10 0 10 10", u"10 10 0 10"},
       0,
       10},
      {"R1: the chain ends at the first gap",
       {u"/R1"},
       {{1, 0, 0}, {2, 10, 0}, {4, 0, 10}},
       {u"0 0 10 0"},
       10,
       0},
      {"R1: point 1 alone draws nothing and keeps L", {u"/R1"}, {{1, 5, 5}}, {}, 7, 8},
      {"R1: point 1 not sent is the origin", {u"/R1"}, {{2, 10, 0}}, {u"0 0 10 0"}, 10, 0},
      {"R1: a repeated point drops one segment only",
       {u"/R1"},
       {{1, 0, 0}, {2, 5, 5}, {3, 5, 5}, {4, 9, 9}},
       {u"0 0 5 5", u"5 5 9 9"},
       9,
       9},
      {"R2: from L", {u"/R2"}, {{1, 20, 30}}, {u"7 8 20 30"}, 20, 30},
      {"R2: to a point not sent, the origin", {u"/R2"}, {}, {u"7 8 0 0"}, 0, 0},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.why);
    LineRun r(c.params);
    r.Last(7, 8);
    for (const auto& p : c.points) r.Point(static_cast<int>(p[0]), p[1], p[2]);
    r.Go();
    EXPECT_EQ(r.Lines(), c.lines);
    EXPECT_EQ(r.f.LastPx, c.lx);
    EXPECT_EQ(r.f.LastPy, c.ly);
  }
}

TEST(LineRun, R1DrawsAtMost98Lines) {
  LineRun r({u"/R1"});
  for (int i = 1; i <= 99; ++i) r.Point(i, i, -i);
  r.Go();
  const std::vector<std::u16string> lines = r.Lines();
  ASSERT_EQ(lines.size(), 98u);
  EXPECT_EQ(lines.front(), u"1 -1 2 -2");
  EXPECT_EQ(lines.back(), u"98 -98 99 -99");
  EXPECT_EQ(r.f.LastPx, 99);
  EXPECT_EQ(r.f.LastPy, -99);
}

struct R3Case {
  std::vector<std::u16string> params;
  std::vector<std::u16string> lines;
  double lx, ly;
};

TEST(LineRun, R3TypedCoordinatesAxisZero) {
  // L = (5, 5).
  const R3Case cases[] = {
      {{u"/R3", u"0", u"0", u"100", u"0"}, {u"0 0 100 0"}, 100, 0},
      {{u"/R3", u"10", u"20"}, {u"10 20 0 0"}, 0, 0},
      {{u"/R3", u"@", u"100", u"50"}, {u"5 5 100 50"}, 100, 50},
      {{u"/R3", u"@", u"@100", u"0"}, {u"5 5 105 5"}, 105, 5},
      {{u"/R3", u"@10", u"0", u"@0", u"10"}, {u"15 5 15 15"}, 15, 15},
      {{u"/R3", u"1", u"1", u"@"}, {}, 5, 5},
      {{u"/R3", u"@", u"@0", u"0"}, {}, 5, 5},
      {{u"/R3"}, {}, 5, 5},
      {{u"/R3", u"@"}, {u"5 5 0 0"}, 0, 0},
      {{u"/R3", u"@", u"@"}, {}, 5, 5},
      {{u"/R3", u"@1", u"@2", u"3", u"4"}, {u"6 5 3 4"}, 3, 4},  // "@2" is no number
      {{u"/R3", u"", u"7", u"3", u"4"}, {u"0 0 3 4"}, 3, 4},     // empty x: point 1 stays put
      {{u"/R3", u"1", u"2", u"", u"9"}, {u"1 2 0 0"}, 0, 0},     // empty x: point 2 is the origin
      {{u"/R3", u"1", u"2", u"@", u"9"}, {}, 5, 5},              // bare "@": point 2 is point 1
      {{u"/R3", u"-1.5e1", u"+2", u"1E1", u".5"}, {u"-15 2 10 0.5"}, 10, 0.5},
      {{u"/R3", u"1", u"1", u"1", u"1", u"99"}, {}, 5, 5},  // a sixth value is ignored
  };
  for (const R3Case& c : cases) {
    std::string what;
    for (const auto& p : c.params) what += MyFunc::Utf16ToUtf8(p) + " ";
    SCOPED_TRACE(what);
    LineRun r(c.params);
    r.Last(5, 5).Go();
    EXPECT_EQ(r.Lines(), c.lines);
    EXPECT_EQ(r.f.LastPx, c.lx);
    EXPECT_EQ(r.f.LastPy, c.ly);
  }
}

TEST(LineRun, R3ReadsItsNumbersInTheAxisFrame) {
  for (double axis : {90.0, 30.0, -45.0, 200.0}) {
    SCOPED_TRACE(axis);
    const double c = std::cos(axis * kPi / 180), s = std::sin(axis * kPi / 180);
    // Absolute first point, relative second point.
    LineRun r({u"/R3", u"10", u"20", u"@100", u"-30"});
    r.Axis(axis).Last(5, 5).Go();
    ASSERT_EQ(r.Lines().size(), 1u);
    const Seg g = Parse(r.Lines()[0]);
    const double ax = 10 * c - 20 * s, ay = 10 * s + 20 * c;
    EXPECT_NEAR(g.x1, ax, 1e-9);
    EXPECT_NEAR(g.y1, ay, 1e-9);
    EXPECT_NEAR(g.x2, ax + 100 * c + 30 * s, 1e-9);
    EXPECT_NEAR(g.y2, ay + 100 * s - 30 * c, 1e-9);
    EXPECT_NEAR(r.f.LastPx, g.x2, 1e-12);
    EXPECT_NEAR(r.f.LastPy, g.y2, 1e-12);

    // From L: the offset turns with the axis, L itself does not.
    LineRun from({u"/R3", u"@", u"@0", u"50"});
    from.Axis(axis).Last(5, 5).Go();
    ASSERT_EQ(from.Lines().size(), 1u);
    const Seg h = Parse(from.Lines()[0]);
    EXPECT_EQ(h.x1, 5);
    EXPECT_EQ(h.y1, 5);
    EXPECT_NEAR(h.x2, 5 - 50 * s, 1e-9);
    EXPECT_NEAR(h.y2, 5 + 50 * c, 1e-9);
  }
  // The host's degrees carry pi to 14 decimals only: 90 degrees is not quite a right angle.
  LineRun r({u"/R3", u"0", u"0", u"100", u"0"});
  r.Axis(90).Go();
  ASSERT_EQ(r.Lines().size(), 1u);
  const Seg g = Parse(r.Lines()[0]);
  EXPECT_NEAR(g.x2, 1.6e-13, 0.1e-13);
  EXPECT_EQ(g.y2, 100);
}

TEST(LineRun, R4R5R6DrawTheFeetOfPoints2And3OnALineThroughPoint1) {
  const double p[4][2] = {{0, 0}, {10, 5}, {40, 30}, {-20, 7}};
  for (double axis : {0.0, 30.0, 90.0, 135.0, 200.0, -60.0}) {
    for (int mode : {4, 5, 6}) {
      for (const char16_t* extra : {u"", u"45", u"-10.5", u"x"}) {
        if (mode != 6 && *extra) continue;
        std::vector<std::u16string> params = {mode == 4 ? u"/R4" : mode == 5 ? u"/R5" : u"/R6"};
        if (*extra) params.push_back(extra);
        SCOPED_TRACE(::testing::Message()
                     << "axis " << axis << " /R" << mode << " " << MyFunc::Utf16ToUtf8(extra));
        LineRun r(params);
        r.Axis(axis).Point(1, p[1][0], p[1][1]).Point(2, p[2][0], p[2][1]);
        r.Point(3, p[3][0], p[3][1]).Go();
        const double dir = axis + (mode == 5 ? 90 : 0) + (mode == 6 ? MyFunc::ToFloat(extra) : 0);
        double ax, ay, bx, by;
        Foot(p[1][0], p[1][1], dir, p[2][0], p[2][1], ax, ay);
        Foot(p[1][0], p[1][1], dir, p[3][0], p[3][1], bx, by);
        ASSERT_EQ(r.Lines().size(), 1u);
        const Seg g = Parse(r.Lines()[0]);
        EXPECT_NEAR(g.x1, ax, 1e-9);
        EXPECT_NEAR(g.y1, ay, 1e-9);
        EXPECT_NEAR(g.x2, bx, 1e-9);
        EXPECT_NEAR(g.y2, by, 1e-9);
        EXPECT_NEAR(r.f.LastPx, bx, 1e-9);
        EXPECT_NEAR(r.f.LastPy, by, 1e-9);
      }
    }
  }
}

TEST(LineRun, R4WithAxisZeroIsExact) {
  LineRun r({u"/R4"});
  r.Point(1, 0, 10).Point(2, 20, 99).Point(3, 80, -5).Go();
  EXPECT_EQ(r.Lines(), std::vector<std::u16string>{u"20 10 80 10"});
}

TEST(LineRun, R4WhoseFeetCoincideDrawsNothingButMovesL) {
  LineRun r({u"/R4"});
  r.Last(7, 8).Point(1, 0, 10).Point(2, 20, 99).Point(3, 20, -5).Go();
  EXPECT_TRUE(r.Lines().empty());
  EXPECT_EQ(r.f.LastPx, 20);
  EXPECT_EQ(r.f.LastPy, 10);
}

TEST(LineRun, R7R8R9DrawTheFeetOfPoints3And4OnALineThroughPoint2) {
  const double p[5][2] = {{0, 0}, {0, 0}, {10, 40}, {60, 0}, {-30, 20}};
  // Selected lines in both directions, steep, flat, and one of no length (direction 0).
  const double sel[][4] = {{0, 0, 100, 50}, {100, 50, 0, 0}, {0, 0, 0, 10},
                           {0, 10, 0, 0},   {3, 1, -4, -20}, {5, 5, 5, 5}};
  for (const auto& s : sel) {
    for (int mode : {7, 8, 9}) {
      for (const char16_t* extra : {u"", u"30", u"-100"}) {
        if (mode != 9 && *extra) continue;
        std::vector<std::u16string> params = {mode == 7 ? u"/R7" : mode == 8 ? u"/R8" : u"/R9"};
        if (*extra) params.push_back(extra);
        SCOPED_TRACE(::testing::Message()
                     << "selected " << s[0] << "," << s[1] << " " << s[2] << "," << s[3] << " /R"
                     << mode << " " << MyFunc::Utf16ToUtf8(extra));
        LineRun r(params);
        r.Selected(s[0], s[1], s[2], s[3]).Point(2, p[2][0], p[2][1]);
        r.Point(3, p[3][0], p[3][1]).Point(4, p[4][0], p[4][1]).Go();
        const bool zero = s[0] == s[2] && s[1] == s[3];
        const double base = zero ? 0 : std::atan2(s[3] - s[1], s[2] - s[0]) * 180 / kPi;
        const double dir = base + (mode == 8 ? 90 : 0) + (mode == 9 ? MyFunc::ToFloat(extra) : 0);
        double ax, ay, bx, by;
        Foot(p[2][0], p[2][1], dir, p[3][0], p[3][1], ax, ay);
        Foot(p[2][0], p[2][1], dir, p[4][0], p[4][1], bx, by);
        ASSERT_EQ(r.Lines().size(), 1u);
        const Seg g = Parse(r.Lines()[0]);
        EXPECT_NEAR(g.x1, ax, 1e-9);
        EXPECT_NEAR(g.y1, ay, 1e-9);
        EXPECT_NEAR(g.x2, bx, 1e-9);
        EXPECT_NEAR(g.y2, by, 1e-9);
        EXPECT_NEAR(r.f.LastPx, bx, 1e-9);
        EXPECT_NEAR(r.f.LastPy, by, 1e-9);
      }
    }
  }
}

TEST(LineRun, R7R8R9UseTheFirstSelectedLineOnly) {
  LineRun r({u"/R7"});
  r.Selected(0, 0, 100, 0).Selected(0, 0, 0, 100).Point(2, 10, 40).Point(3, 60, 0);
  r.Point(4, -30, 20).Go();
  EXPECT_EQ(r.Lines(), std::vector<std::u16string>{u"60 40 -30 40"});
}

TEST(LineRun, R7R8R9WithoutASelectedLineDrawNothingAndKeepL) {
  for (const char16_t* sw : {u"/R7", u"/R8", u"/R9"}) {
    SCOPED_TRACE(MyFunc::Utf16ToUtf8(sw));
    LineRun r({sw, u"30"});
    r.Last(7, 8).Point(2, 10, 40).Point(3, 60, 0).Point(4, -30, 20).Go();
    EXPECT_EQ(r.Records().size(), 4u);
    EXPECT_EQ(r.f.LastPx, 7);
    EXPECT_EQ(r.f.LastPy, 8);
  }
}

// Typed angles of 1e9, 1e22 and 1e300 degrees and picked lines near 1e301: far outside what a
// drawing needs, but a typing slip makes them, and each must still draw the finite feet of its
// points. The expected ends come from GeometryReference.h: the formulas of the modes with every
// operation rounded to 64 bits by GNU MPFR, independently of the geometry's own code.
TEST(LineRun, FarAnglesAndHugePickedLinesDrawTheFeetOfTheirPoints) {
  for (const auto& c : geometry_reference::kLines) {
    std::vector<std::u16string> params = {c.sw};
    if (c.angle[0] != u'\0') params.emplace_back(c.angle);
    LineRun r(params);
    r.Axis(c.axis);
    if (c.selected[0].x != 0 || c.selected[1].x != 0)
      r.Selected(c.selected[0].x, c.selected[0].y, c.selected[1].x, c.selected[1].y);
    for (int n = 0; n < 4; ++n) r.Point(n + 1, c.points[n].x, c.points[n].y);
    r.Go();
    const std::u16string want = MyFunc::FloatToText(c.a.x) + u" " + MyFunc::FloatToText(c.a.y) +
                                u" " + MyFunc::FloatToText(c.b.x) + u" " +
                                MyFunc::FloatToText(c.b.y);
    SCOPED_TRACE(MyFunc::Utf16ToUtf8(std::u16string(c.sw) + u" " + c.angle));
    EXPECT_EQ(r.Lines(), std::vector<std::u16string>{want});
    EXPECT_EQ(r.f.LastPx, c.b.x);
    EXPECT_EQ(r.f.LastPy, c.b.y);
  }
}

}  // namespace
