// The picture command's drawing: which shape each entity becomes, the frame that fits a view
// into the picture, the places of the labels, and the SVG that comes out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "Picture.h"
#include "TempDir.h"

namespace {

using Picture::TBox;
using Picture::TPt;
using Picture::TShape;
using K = Picture::TShape::TKind;

// Reads exchange-file lines through the library's reader, as the command does.
void Read(JwwGaibu::TJGdata& jg, const std::string& lines) {
  tovrin_test::TempDir dir;
  tovrin_test::WriteBytes(dir / "JWC_TEMP.TXT", "\xEF\xBB\xBF" + lines);
  ASSERT_TRUE(jg.OpenTempFile(dir.U16("JWC_TEMP.TXT")));
}

TBox Box(double x1, double y1, double x2, double y2) {
  TBox b;
  b.Add(TPt{x1, y1});
  b.Add(TPt{x2, y2});
  return b;
}

void ExpectNear(TPt p, double x, double y, const std::string& what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
}

TEST(PictureNumbers, FixedPointWithAtMostTwoDecimals) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-0.004, "0"},  // rounds to zero: never "-0"
      {12.5, "12.5"},
      {100.0, "100"},
      {-3.14159, "-3.14"},
      {0.999, "1"},
      {1e-7, "0"},
      {123456.789, "123456.79"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},  // never an invalid attribute
  };
  for (const Case& c : cases) EXPECT_EQ(Picture::Num(c.v), c.text) << c.v;
}

TEST(PictureShapes, EveryEntityKindBecomesItsShapeInFileOrder) {
  JwwGaibu::TJGdata jg;
  Read(jg,
       "lc10 255\r\n"                            // solid colour: red
       "0 0 10 5\r\n"                            // line
       "ci 1 2 3\r\n"                            // circle
       "ci 0 0 10 0 90 1 0\r\n"                  // quarter arc
       "ch 5 6 1 1 \"AB\r\n"                     // text at 45 degrees
       "pt 3 4\r\n"                              // point
       "pt 3 4 1 0 2\r\n"                        // mark
       "sl 0 0 5 5\r\n"                          // solid of two points
       "sl 0 0 10 0 10 10\r\n"                   // solid of three points
       "so 0 0 10 1 0 0 360 5\r\n"               // ring solid
       "msg\r\n0 0 10 0\r\ncs 2 1 1 0 \"10\r\n"  // dimension: line and text
       "BL 7 8 door\r\n");                       // block: mark and name
  const std::vector<TShape> s = Picture::ShapesOf(jg, Picture::TSide::Written);
  const std::vector<K> kinds{K::Path, K::Circle, K::Path, K::Text, K::Dot,  K::Mark, K::Path,
                             K::Area, K::Area,   K::Path, K::Text, K::Mark, K::Text};
  ASSERT_EQ(s.size(), kinds.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].kind, kinds[i]) << "shape " << i;
    EXPECT_EQ(s[i].side, Picture::TSide::Written) << "shape " << i;
  }

  ASSERT_EQ(s[0].rings.at(0).size(), 2u);
  ExpectNear(s[0].rings[0][1], 10, 5, "line end");
  ExpectNear(s[1].at, 1, 2, "circle centre");
  EXPECT_EQ(s[1].radius, 3);
  // The arc runs counter-clockwise from 0 to 90 degrees on its radius.
  ExpectNear(s[2].rings[0].front(), 10, 0, "arc start");
  ExpectNear(s[2].rings[0].back(), 0, 10, "arc end");
  for (TPt p : s[2].rings[0]) EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9);
  ExpectNear(s[3].at, 5, 6, "text base point");
  EXPECT_NEAR(s[3].angle, 45, 1e-9);
  EXPECT_EQ(s[3].text, "AB");
  ExpectNear(s[4].at, 3, 4, "point");
  EXPECT_TRUE(s[6].thick) << "a solid of two points is a broad line";
  EXPECT_EQ(s[6].rgb, 255);
  EXPECT_EQ(s[7].rings.at(0).size(), 3u);
  EXPECT_EQ(s[7].rgb, 255);
  ASSERT_EQ(s[8].rings.size(), 2u) << "a ring solid has an outer and an inner edge";
  EXPECT_NEAR(std::hypot(s[8].rings[0][0].x, s[8].rings[0][0].y), 10, 1e-9);
  EXPECT_NEAR(std::hypot(s[8].rings[1][0].x, s[8].rings[1][0].y), 5, 1e-9);
  EXPECT_EQ(s[10].text, "10");
  EXPECT_EQ(s[12].text, "door");
}

TEST(PictureShapes, FlattenedTiltedArcAndPaperSizedText) {
  JwwGaibu::TJGdata jg;
  // An arc of ratio 0.5 turned by 90 degrees; layer group 0 at scale 1:100 and a text 2.5 high.
  Read(jg,
       "hs 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"
       "lg0\r\ncn0 2 2.5 0 1\r\n"
       "ci 0 0 10 0 90 0.5 90\r\n"
       "ch 0 0 0 1 \"up\r\n");
  const auto s = Picture::ShapesOf(jg, Picture::TSide::Sent);
  ASSERT_EQ(s.size(), 2u);
  // (10, 0) turned by 90 degrees, then (0, 5) turned by 90 degrees.
  ExpectNear(s[0].rings[0].front(), 0, 10, "arc start");
  ExpectNear(s[0].rings[0].back(), -5, 0, "arc end");
  EXPECT_NEAR(s[1].angle, 90, 1e-9);
  EXPECT_NEAR(s[1].height, 250, 1e-9) << "2.5 on paper at 1:100";
}

TEST(PictureFrame, FitsTheViewByWidthOrHeightAndCentresIt) {
  const Picture::TMargins m;  // 36 at the sides and bottom, 40 at the top
  struct Case {
    const char* what;
    TBox view;
    double scale;
    TPt drawing;  // a drawing point
    TPt pixel;    // where it lands
  };
  const Case cases[] = {
      // 408 pixels for 200 units: the width decides; the top left corner sits at the margins.
      {"wide view", Box(0, 0, 200, 100), 2.04, {0, 100}, {36, 40}},
      {"wide view, far corner", Box(0, 0, 200, 100), 2.04, {200, 0}, {444, 244}},
      // 284 pixels for 100 units: the height decides, and the view is centred across.
      {"tall view", Box(0, 0, 10, 100), 2.84, {5, 50}, {240, 182}},
      // A single point is shown in a square of 100 units around it.
      {"single point", Box(7, 7, 7, 7), 2.84, {7, 7}, {240, 182}},
      // A vertical line has no width: its height alone decides.
      {"vertical line", Box(3, 0, 3, 10), 28.4, {3, 10}, {240, 40}},
  };
  for (const Case& c : cases) {
    const Picture::TFrame f = Picture::FitFrame(c.view, 480, 360, m);
    EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.what;
    const TPt p = f.ToPx(c.drawing);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.pixel.y, 1e-9) << c.what;
    EXPECT_LE(f.height, 360) << c.what;
    // Nothing of the view falls outside the drawing area.
    const TPt lo = f.ToPx({c.view.x1, c.view.y2}), hi = f.ToPx({c.view.x2, c.view.y1});
    EXPECT_GE(lo.x, m.side - 1e-9) << c.what;
    EXPECT_GE(lo.y, m.top - 1e-9) << c.what;
    EXPECT_LE(hi.x, f.width - m.side + 1e-9) << c.what;
    EXPECT_LE(hi.y, f.height - m.side + 1e-9) << c.what;
  }
}

TEST(PictureLabels, ClusteredPointsGetLabelsThatOverlapNothing) {
  // Six points within a few pixels of each other, two of them at the same place.
  const std::vector<TPt> anchors{{200, 150}, {206, 150}, {200, 156},
                                 {212, 144}, {206, 150}, {194, 160}};
  std::vector<Picture::TLabel> labels;
  std::vector<TBox> markers;
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    labels.push_back({anchors[i], 3.5, "P" + std::to_string(i + 1)});
    markers.push_back(
        Box(anchors[i].x - 3.5, anchors[i].y - 3.5, anchors[i].x + 3.5, anchors[i].y + 3.5));
  }
  const TBox canvas = Box(0, 0, 400, 300);
  const auto placed = Picture::PlaceLabels(labels, markers, {}, canvas, 13);
  ASSERT_EQ(placed.size(), labels.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(canvas.Contains(placed[i])) << labels[i].text;
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(placed[i].Overlaps(placed[j])) << labels[i].text << " on " << labels[j].text;
    for (const TBox& m : markers) EXPECT_FALSE(placed[i].Overlaps(m)) << labels[i].text;
    // Close to its point: within the second ring of places.
    EXPECT_LT(std::abs((placed[i].x1 + placed[i].x2) / 2 - anchors[i].x), 60) << labels[i].text;
    EXPECT_LT(std::abs((placed[i].y1 + placed[i].y2) / 2 - anchors[i].y), 60) << labels[i].text;
  }
}

TEST(PictureLabels, LabelsKeepOffLinesAndInsideTheCanvas) {
  struct Case {
    const char* what;
    TPt anchor;
    std::vector<std::pair<TPt, TPt>> segments;
  };
  const Case cases[] = {
      // The first choice, up and to the right, is taken by a line.
      {"line to the upper right", {100, 100}, {{{100, 100}, {160, 40}}}},
      // Lines in three diagonal directions leave the fourth.
      {"three lines",
       {100, 100},
       {{{100, 100}, {160, 40}}, {{100, 100}, {40, 40}}, {{100, 100}, {160, 160}}}},
      // A point in the top right corner of the canvas.
      {"corner", {396, 4}, {}},
      // A point at the bottom left with a horizontal line through it.
      {"bottom left", {4, 296}, {{{0, 296}, {400, 296}}}},
  };
  const TBox canvas = Box(0, 0, 400, 300);
  for (const Case& c : cases) {
    const auto placed = Picture::PlaceLabels({{c.anchor, 3.5, "P12"}}, {}, c.segments, canvas, 13);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(canvas.Contains(placed[0])) << c.what;
    for (const auto& [a, b] : c.segments) {
      // No point of the segment inside the label's box (sampled finely).
      for (int i = 0; i <= 100; ++i) {
        const TPt p{a.x + (b.x - a.x) * i / 100, a.y + (b.y - a.y) * i / 100};
        EXPECT_FALSE(p.x > placed[0].x1 && p.x < placed[0].x2 && p.y > placed[0].y1 &&
                     p.y < placed[0].y2)
            << c.what << ": the line runs through the label";
      }
    }
  }
}

// The SVG text between two markers, for looking at one part.
std::string Between(const std::string& s, const std::string& from, const std::string& to) {
  const auto a = s.find(from);
  if (a == std::string::npos) return {};
  const auto b = s.find(to, a);
  return s.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST(PictureSvg, SentAndWrittenApartWithPointsLastEndPointAndAxis) {
  JwwGaibu::TJGdata sent, written;
  Read(sent, "hk 30\r\nhp1 0 0\r\nhp2 100 0\r\n50 -20 50 20\r\n");
  Read(written, "lg0\r\nlc1\r\n0 0 100 0\r\n");
  Picture::TPictureInput in;
  in.sent = &sent;
  in.written = &written;
  in.lastBefore = TPt{0, 50};
  in.lastAfter = TPt{100, 0};
  in.title = "/R0";
  in.view = Box(0, -50, 200, 50);
  const std::string svg = Picture::DrawSvg(in);

  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_NE(svg.find("<rect width=\"480\" height=\"280\" fill=\"#ffffff\"/>"), std::string::npos)
      << "a white background first";
  // The selected line in the grey group, the written line in the red one, both through the frame:
  // 2.04 pixels per unit, the drawing's (0, 0) at (36, 142).
  const std::string grey = Between(svg, "<g class=\"sent\"", "</g>");
  const std::string red = Between(svg, "<g class=\"written\"", "</g>");
  EXPECT_NE(grey.find("<line x1=\"138\" y1=\"182.8\" x2=\"138\" y2=\"101.2\"/>"), std::string::npos)
      << grey;
  EXPECT_NE(red.find("<line x1=\"36\" y1=\"142\" x2=\"240\" y2=\"142\"/>"), std::string::npos)
      << red;
  EXPECT_EQ(red.find("138"), std::string::npos) << "the selection is not drawn as written";
  for (const char* label :
       {">P1</text>", ">P2</text>", ">L</text>", ">L′</text>", ">30°</text>", ">/R0</text>"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  EXPECT_EQ(svg.find(">P3</text>"), std::string::npos) << "only the points that were sent";

  // Without an axis angle there is no sign; the same last end point before and after is one label.
  JwwGaibu::TJGdata plain;
  Read(plain, "hp1 0 0\r\n");
  in.sent = &plain;
  in.written = nullptr;
  in.lastAfter = in.lastBefore;
  const std::string svg2 = Picture::DrawSvg(in);
  EXPECT_EQ(svg2.find("class=\"axis\""), std::string::npos);
  EXPECT_NE(svg2.find(">L = L′</text>"), std::string::npos);
  EXPECT_EQ(svg2.find(">L′</text>"), std::string::npos);
}

TEST(PictureSvg, TextsAreEscapedAndKeepTheirCharacters) {
  JwwGaibu::TJGdata written;
  Read(written, "ch 0 0 1 0 \"a<b & \"c\" 寸法\r\n");
  Picture::TPictureInput in;
  in.written = &written;
  const std::string svg = Picture::DrawSvg(in);
  EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot; 寸法</text>"), std::string::npos) << svg;
}

}  // namespace
