// Entity output commands: the exact text of each record, the degenerate entities that are dropped
// and the values that are replaced.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "OutputRecords.h"

namespace JwwGaibu {
namespace {

// Checks, command by command, the exact record text that a TJGdata writes for an entity, and which
// degenerate entities write nothing. Each test calls commands on jg, then takes the records added
// since the last look through out.New() and compares the whole list, so a missing, extra or
// reordered record fails. Members are built in declaration order, so jg must stay above out, which
// is bound to it. S_Init runs last, in the constructor body, and must leave nothing for New() to
// report, because the tests expect only the records of their own calls.
class EntityCommands : public ::testing::Test {
 protected:
  EntityCommands() { jg.S_Init(); }
  TJGdata jg;
  OutputWatch out{jg};
};

// One call and the records it must write (none for a dropped entity).
struct Case {
  const char* what;
  // Takes the object as a parameter instead of capturing it, so a table of cases can be built
  // without reference to the fixture.
  std::function<void(TJGdata&)> call;
  // Compared as a whole list: an empty one demands that the call wrote nothing, not that the
  // output goes unchecked.
  Records records;
};

// All cases of a table share one TJGdata, so state set by a case carries over to the next. New()
// is taken after every call, and EXPECT_EQ does not stop the loop, so a failing case neither hides
// the later ones nor leaves its records to them.
void RunCases(TJGdata& jg, OutputWatch& out, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.call(jg);
    EXPECT_EQ(out.New(), c.records);
  }
}

// ---- Lines --------------------------------------------------------------------------------------

TEST_F(EntityCommands, LineRecordIsFourBareNumbers) {
  // Numbers carry at most 15 significant digits: 2.0 / 3 ends in a rounded 7. 1e15 and 1e-5 turn
  // to the exponent form with a capital E and no plus sign or padding zeros, and -0.0 loses its
  // sign.
  RunCases(jg, out,
           {
               {"plain", [](TJGdata& d) { d.S_Line(0, 0, 100, 50); }, {"0 0 100 50"}},
               {"signs and fractions",
                [](TJGdata& d) { d.S_Line(-1.5, 0.25, 2, -0.001); },
                {"-1.5 0.25 2 -0.001"}},
               {"15 digits",
                [](TJGdata& d) { d.S_Line(1.0 / 3, 2.0 / 3, 1e15, 1e-5); },
                {"0.333333333333333 0.666666666666667 1E15 1E-5"}},
               {"negative zero", [](TJGdata& d) { d.S_Line(-0.0, 0, 1, 1); }, {"0 0 1 1"}},
           });
}

// The limit cases start at the origin because 1e-10 - 0 is exactly 1e-10, which lets the strict
// comparison be tested. From a start at 5, the sum 5 + 1e-10 would be rounded and the difference
// would no longer be the limit itself. One coordinate that differs enough is sufficient to keep
// the line.
TEST_F(EntityCommands, LineWithCoincidingEndsIsDropped) {
  // Ends are the same when x and y each differ by strictly less than 1e-10.
  RunCases(jg, out,
           {
               {"same point", [](TJGdata& d) { d.S_Line(5, 5, 5, 5); }, {}},
               {"y apart by 0.001", [](TJGdata& d) { d.S_Line(5, 5, 5, 5.001); }, {"5 5 5 5.001"}},
               {"both within the tolerance", [](TJGdata& d) { d.S_Line(0, 0, 5e-11, -5e-11); }, {}},
               {"x apart by exactly 1e-10",
                [](TJGdata& d) { d.S_Line(0, 0, 1e-10, 0); },
                {"0 0 1E-10 0"}},
               {"y apart by exactly 1e-10",
                [](TJGdata& d) { d.S_Line(0, 0, 0, -1e-10); },
                {"0 0 0 -1E-10"}},
           });
}

// ---- Polyline groups ----------------------------------------------------------------------------

TEST_F(EntityCommands, PolylineMarkers) {
  jg.S_PLineStart();
  jg.S_PLineEnd();
  EXPECT_EQ(out.New(), (Records{"pl", "#"}));
}

// The markers "pl" and "#" depend on how many segments are buffered, not on how many survive. With
// two buffered and one degenerate, the group still surrounds a single line; with two degenerate it
// is written empty. A lone segment goes out as a plain line, or as nothing if it is degenerate.
TEST_F(EntityCommands, PolylineBufferIsWrittenAsAGroup) {
  const struct {
    const char* what;
    std::vector<TJwwPLine> segments;
    Records records;
  } cases[] = {
      {"empty buffer", {}, {}},
      {"one segment needs no group", {{0, 0, 1, 0}}, {"0 0 1 0"}},
      {"three segments",
       {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}},
       {"pl", "0 0 1 0", "1 0 1 1", "1 1 0 1", "#"}},
      {"a degenerate segment inside", {{0, 0, 1, 0}, {1, 0, 1, 0}}, {"pl", "0 0 1 0", "#"}},
      {"all degenerate: the group stays", {{2, 2, 2, 2}, {3, 3, 3, 3}}, {"pl", "#"}},
      {"one degenerate segment", {{2, 2, 2, 2}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed on each pass because S_PLine leaves the buffer filled; without it the segments of the
    // previous case would be written again.
    jg.S_PLineReset();
    for (const TJwwPLine& s : c.segments) jg.S_PLineSet(s.x1, s.y1, s.x2, s.y2);
    // Degenerate segments count here too: S_PLineSet stores whatever it is given, and the dropping
    // happens only when S_PLine writes.
    EXPECT_EQ(jg.t_PLineN, static_cast<int32_t>(c.segments.size()));
    EXPECT_EQ(jg.t_PLine.size(), c.segments.size()) << "the buffer grows one segment at a time";
    jg.S_PLine();
    EXPECT_EQ(out.New(), c.records);
  }
}

// Writing does not consume the buffer, so two calls of S_PLine give the same group twice. A caller
// that starts another polyline has to call S_PLineReset first, which clears both the count and the
// segments.
TEST_F(EntityCommands, PolylineBufferStaysUntilReset) {
  jg.S_PLineSet(0, 0, 1, 0);
  jg.S_PLineSet(1, 0, 2, 0);
  jg.S_PLine();
  jg.S_PLine();
  const Records group = {"pl", "0 0 1 0", "1 0 2 0", "#"};
  Records twice = group;
  twice.insert(twice.end(), group.begin(), group.end());
  EXPECT_EQ(out.New(), twice);

  jg.S_PLineReset();
  EXPECT_EQ(jg.t_PLineN, 0);
  EXPECT_TRUE(jg.t_PLine.empty());
  jg.S_PLine();
  EXPECT_EQ(out.New(), Records{});
}

// The count and the vector are separate public members and can disagree. With a count of 5 and two
// stored segments, the two are written and the group is still closed with "#".
TEST_F(EntityCommands, PolylineCountBeyondTheSegmentsIsNotReadPastTheEnd) {
  jg.S_PLineSet(0, 0, 1, 0);
  jg.S_PLineSet(1, 0, 2, 0);
  jg.t_PLineN = 5;  // a caller's mistake in a public field
  jg.S_PLine();
  EXPECT_EQ(out.New(), (Records{"pl", "0 0 1 0", "1 0 2 0", "#"}));
}

// ---- Points, marks, circles, arcs, area ---------------------------------------------------------

TEST_F(EntityCommands, PointAndMark) {
  // Unusable mark values are replaced, not dropped. Codes from -7 to 11 pass and the neighbours 12
  // and -8 both become -3. A factor whose magnitude is at most 1e-10 becomes 1, so -1e-10 is
  // replaced while 2e-10 and -2 stay. The repeated point shows that equal records in a row are not
  // merged.
  RunCases(
      jg, out,
      {
          {"point", [](TJGdata& d) { d.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
          {"point at a repeated place", [](TJGdata& d) { d.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
          {"mark", [](TJGdata& d) { d.S_Mark(1, 2, 0.5, 45, 3); }, {"pt 1 2 0.5 45 3"}},
          {"lowest code", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, -7); }, {"pt 1 2 1 0 -7"}},
          {"highest code", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, 11); }, {"pt 1 2 1 0 11"}},
          {"code 12", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, 12); }, {"pt 1 2 1 0 -3"}},
          {"code -8", [](TJGdata& d) { d.S_Mark(1, 2, 1, 0, -8); }, {"pt 1 2 1 0 -3"}},
          {"factor 0", [](TJGdata& d) { d.S_Mark(1, 2, 0, 0, 1); }, {"pt 1 2 1 0 1"}},
          {"factor -1e-10", [](TJGdata& d) { d.S_Mark(1, 2, -1e-10, 0, 1); }, {"pt 1 2 1 0 1"}},
          {"factor 2e-10", [](TJGdata& d) { d.S_Mark(1, 2, 2e-10, 0, 1); }, {"pt 1 2 2E-10 0 1"}},
          {"negative factor", [](TJGdata& d) { d.S_Mark(1, 2, -2, -90, 1); }, {"pt 1 2 -2 -90 1"}},
      });
}

// A radius must exceed 1e-10, so the limit itself and all negative radii are dropped. The
// flattening ratio is judged by magnitude instead: -0.5 is written and -1e-10 is not. Angles pass
// through as given, without being brought into 0 to 360, as -30 and 400 show.
TEST_F(EntityCommands, CircleAndArc) {
  RunCases(jg, out,
           {
               {"circle", [](TJGdata& d) { d.S_Circle(1, 2, 5); }, {"ci 1 2 5"}},
               {"radius 0", [](TJGdata& d) { d.S_Circle(1, 2, 0); }, {}},
               {"radius -3", [](TJGdata& d) { d.S_Circle(1, 2, -3); }, {}},
               {"radius 1e-10", [](TJGdata& d) { d.S_Circle(1, 2, 1e-10); }, {}},
               {"radius 2e-10", [](TJGdata& d) { d.S_Circle(1, 2, 2e-10); }, {"ci 1 2 2E-10"}},
               {"arc", [](TJGdata& d) { d.S_Arc(0, 0, 5, 0, 90, 1, 0); }, {"ci 0 0 5 0 90 1 0"}},
               {"flattened arc, any angles",
                [](TJGdata& d) { d.S_Arc(-1, 1, 2.5, -30, 400, -0.5, 12.25); },
                {"ci -1 1 2.5 -30 400 -0.5 12.25"}},
               {"ratio 0", [](TJGdata& d) { d.S_Arc(0, 0, 5, 0, 90, 0, 0); }, {}},
               {"ratio -1e-10", [](TJGdata& d) { d.S_Arc(0, 0, 5, 0, 90, -1e-10, 0); }, {}},
               {"arc radius 1e-10", [](TJGdata& d) { d.S_Arc(0, 0, 1e-10, 0, 90, 1, 0); }, {}},
           });
}

// The first call relies on the four area fields being zero in a fresh object. Even that area of no
// extent is written, unlike a line with coinciding ends.
TEST_F(EntityCommands, AreaRecordHasNoTest) {
  jg.S_Area();
  EXPECT_EQ(out.New(), Records{"hn 0 0 0 0"});
  jg.AreaX1 = -10.5;
  jg.AreaY1 = 0;
  jg.AreaX2 = 841;
  jg.AreaY2 = 594.25;
  jg.S_Area();
  EXPECT_EQ(out.New(), Records{"hn -10.5 0 841 594.25"});
}

// ---- Texts --------------------------------------------------------------------------------------

TEST_F(EntityCommands, TextKeyByKind) {
  // The last two rows lie just outside the kinds 0 to 9 and fall back to the key of kind 0, so a
  // text of unknown kind is still written.
  const struct {
    int32_t no;
    const char* key;
  } cases[] = {{0, "ch"}, {1, "cv"}, {2, "cs"}, {3, "cr"}, {4, "co"},  {5, "cp"},
               {6, "ct"}, {7, "ck"}, {8, "cz"}, {9, "c2"}, {10, "ch"}, {-1, "ch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    jg.S_Text(c.no, 10, 20, 5, 0, u"ABC");
    EXPECT_EQ(out.New(), Records{std::string(c.key) + " 10 20 5 0 \"ABC"});
  }
}

// The quote before the text has no closing partner, which is why inner quotes need no escaping and
// trailing blanks count. CR and LF are removed without a substitute, joining "ab" and "0 0 1 1".
// Left in, they would put "0 0 1 1" on a line of its own, where it has the form of a line record.
TEST_F(EntityCommands, TextIsWrittenUnchangedAfterTheQuote) {
  RunCases(jg, out,
           {
               {"blanks around the text stay",
                [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"  ab  "); },
                {"ch 0 0 1 0 \"  ab  "}},
               {"inner quotes stay",
                [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"say \"hi\""); },
                {"ch 0 0 1 0 \"say \"hi\""}},
               {"Japanese",
                [](TJGdata& d) { d.S_Text(3, 1.5, -2, 0, 3, u"寸法 ＡＢ"); },
                {"cr 1.5 -2 0 3 \"寸法 ＡＢ"}},
               {"a tab stays",
                [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"a\tb"); },
                {"ch 0 0 1 0 \"a\tb"}},
               {"a line break would split the record",
                [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"ab\r\n0 0 1 1"); },
                {"ch 0 0 1 0 \"ab0 0 1 1"}},
           });
}

// Two independent reasons drop a text. Its vector is null when both components are at most 1e-10
// in magnitude, the limit included, so one component of 2e-10 saves it. Its content is blank when
// it holds nothing but spaces, full-width spaces (U+3000), tabs and line breaks; a no-break space
// (U+00A0) is not among these and keeps the text.
TEST_F(EntityCommands, TextThatShowsNothingIsDropped) {
  RunCases(
      jg, out,
      {
          {"vector (0, 0)", [](TJGdata& d) { d.S_Text(0, 0, 0, 0, 0, u"A"); }, {}},
          {"vector within 1e-10", [](TJGdata& d) { d.S_Text(0, 0, 0, 1e-10, -1e-10, u"A"); }, {}},
          {"vector (0, 1)", [](TJGdata& d) { d.S_Text(0, 0, 0, 0, 1, u"A"); }, {"ch 0 0 0 1 \"A"}},
          {"vector (2e-10, 0)",
           [](TJGdata& d) { d.S_Text(0, 0, 0, 2e-10, 0, u"A"); },
           {"ch 0 0 2E-10 0 \"A"}},
          {"empty text", [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u""); }, {}},
          {"blanks and full-width blanks",
           [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"  \u3000 \u3000"); },
           {}},
          {"control characters", [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"\t\r\n "); }, {}},
          {"a no-break space shows",
           [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"\u00A0"); },
           {"ch 0 0 1 0 \"\u00A0"}},
      });
}

// ---- Dimensions ---------------------------------------------------------------------------------

TEST_F(EntityCommands, DimensionIsFourRecordsWithTheTextAlone) {
  // The order matters: the "cs" record ends at its opening quote and the text follows as a record
  // of its own, unlike S_Text, which puts both in one.
  jg.S_Dim(0, 0, 100, 0, 50, 2, 1, 0, u"100 mm");
  EXPECT_EQ(out.New(), (Records{"msg", "0 0 100 0", "cs 50 2 1 0 \"", "100 mm"}));
}

// The length replaces a text that is empty or only blanks, full-width ones included. For
// 0.000123456789..., L / 1e-10 is about 1234567.89; adding 0.5 and truncating gives 1234568, hence
// "0.0001234568", while the line record keeps its 15 digits. The long line has a quotient of
// 1.2e20, more than a 64-bit integer can hold, and must still come out whole.
TEST_F(EntityCommands, BlankDimensionTextIsTheLengthOfTheLine) {
  RunCases(jg, out,
           {
               {"empty",
                [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); },
                {"msg", "0 0 3 4", "cs 1 2 1 0 \"", "5"}},
               {"blanks",
                [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" \u3000 "); },
                {"msg", "0 0 3 4", "cs 1 2 1 0 \"", "5"}},
               {"rounded to a multiple of 1e-10",
                [](TJGdata& d) { d.S_Dim(0, 0, 0.000123456789012345678, 0, 0, 0, 1, 0, u""); },
                {"msg", "0 0 0.000123456789012346 0", "cs 0 0 1 0 \"", "0.0001234568"}},
               {"a long line",
                [](TJGdata& d) { d.S_Dim(-6e9, 0, 6e9, 0, 0, 0, 1, 0, u""); },
                {"msg", "-6000000000 0 6000000000 0", "cs 0 0 1 0 \"", "12000000000"}},
           });
}

// Both the line and the text vector have to pass before the first record goes out. Otherwise a
// "msg" without its line or text would be left in front of whatever is written next.
TEST_F(EntityCommands, DegenerateDimensionWritesNothingAtAll) {
  RunCases(
      jg, out,
      {
          {"line of one point", [](TJGdata& d) { d.S_Dim(2, 2, 2, 2, 0, 0, 1, 0, u"x"); }, {}},
          {"line within 1e-10",
           [](TJGdata& d) { d.S_Dim(2, 2, 2, 2 + 5e-11, 0, 0, 1, 0, u"x"); },
           {}},
          {"text vector (0, 0)", [](TJGdata& d) { d.S_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"x"); }, {}},
          {"text vector within 1e-10",
           [](TJGdata& d) { d.S_Dim(0, 0, 1, 0, 0, 0, -1e-10, 1e-10, u"x"); },
           {}},
      });
}

// The text stands as a separate record, so a break inside it would add a record shaped like a
// line. Taking it out joins "1" and "0 0 1 1" into "10 0 1 1".
TEST_F(EntityCommands, DimensionTextLineBreaksAreLeftOut) {
  jg.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"1\n0 0 1 1");
  EXPECT_EQ(out.New(), (Records{"msg", "0 0 1 0", "cs 0 0 1 0 \"", "10 0 1 1"}));
}

// ---- Solids -------------------------------------------------------------------------------------

TEST_F(EntityCommands, SolidsOfTwoAndThreePoints) {
  // Only coinciding points are tested, and for three points every pair counts. Area is not: three
  // distinct points on one line are written although they enclose nothing.
  RunCases(jg, out,
           {
               {"two points", [](TJGdata& d) { d.S_Solid2(0, 0, 1, 1); }, {"sl 0 0 1 1"}},
               {"two same points", [](TJGdata& d) { d.S_Solid2(1, 1, 1, 1 + 5e-11); }, {}},
               {"three points",
                [](TJGdata& d) { d.S_Solid3(0, 0, 10, 0, 10, 10); },
                {"sl 0 0 10 0 10 10"}},
               {"P1 = P2", [](TJGdata& d) { d.S_Solid3(0, 0, 0, 0, 10, 10); }, {}},
               {"P2 = P3", [](TJGdata& d) { d.S_Solid3(0, 0, 10, 10, 10, 10); }, {}},
               {"P3 = P1", [](TJGdata& d) { d.S_Solid3(0, 0, 10, 10, 0, 0); }, {}},
               {"collinear but distinct",
                [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 2, 0); },
                {"sl 0 0 1 0 2 0"}},
           });
}

// When two neighbouring corners coincide, the three remaining points still form a triangle. When
// opposite corners coincide (P1 and P3, or P2 and P4), the outline folds back on itself, so
// nothing is written. A reduced solid must also meet the triangle rule: with P2 = P1 and P4 = P3,
// the points P1 P3 P4 contain a pair and are dropped.
TEST_F(EntityCommands, SolidOfFourPointsShrinksOrIsDropped) {
  // Corners A (0, 0), B (10, 0), C (10, 10), D (0, 10); the first rule that holds decides.
  RunCases(jg, out,
           {
               {"all distinct",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10); },
                {"sl 0 0 10 0 10 10 0 10"}},
               {"P2 = P1: P1 P3 P4",
                [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 10, 10, 0, 10); },
                {"sl 0 0 10 10 0 10"}},
               {"P2 = P1 and P4 = P3: the triangle drops too",
                [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 10, 10, 10, 10); },
                {}},
               {"P3 = P1: opposite corners",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 0, 0, 0, 10); },
                {}},
               {"P4 = P1: P1 P2 P3",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 10, 10, 0, 0); },
                {"sl 0 0 10 0 10 10"}},
               {"P3 = P2: P1 P2 P4",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 10, 0, 0, 10); },
                {"sl 0 0 10 0 0 10"}},
               {"P4 = P2: opposite corners",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 10, 10, 10, 0); },
                {}},
               {"P4 = P3: P1 P2 P3",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 10, 10, 10, 10); },
                {"sl 0 0 10 0 10 10"}},
               {"P4 within 1e-10 of P1: P1 P2 P3",
                [](TJGdata& d) { d.S_Solid4(0, 0, 10, 0, 10, 10, 5e-11, 0); },
                {"sl 0 0 10 0 10 10"}},
           });
}

// The last argument is a code, and a code that is not accepted drops the solid instead of being
// replaced as in S_Mark. The two commands differ: S_SolidC, written as "sc", takes -1 and 5 as
// well as 0 and 100, while S_SolidD, written as "se", refuses -1 and 5. Radius and ratio follow
// the rules of arcs, so a ratio of -1 is accepted.
TEST_F(EntityCommands, CircularSolidsAcceptOnlyTheirCodesAndShapes) {
  RunCases(jg, out,
           {
               {"C code -1",
                [](TJGdata& d) { d.S_SolidC(1, 2, 5, 1, 0, 0, 360, -1); },
                {"sc 1 2 5 1 0 0 360 -1"}},
               {"C code 0",
                [](TJGdata& d) { d.S_SolidC(1, 2, 5, 1, 0, 0, 360, 0); },
                {"sc 1 2 5 1 0 0 360 0"}},
               {"C code 5",
                [](TJGdata& d) { d.S_SolidC(1, 2, 5, 1, 0, 0, 360, 5); },
                {"sc 1 2 5 1 0 0 360 5"}},
               {"C code 100",
                [](TJGdata& d) { d.S_SolidC(1, 2, 5, 0.5, 30, 10, 90, 100); },
                {"sc 1 2 5 0.5 30 10 90 100"}},
               {"C code 1", [](TJGdata& d) { d.S_SolidC(1, 2, 5, 1, 0, 0, 360, 1); }, {}},
               {"C code 99", [](TJGdata& d) { d.S_SolidC(1, 2, 5, 1, 0, 0, 360, 99); }, {}},
               {"C radius 1e-10", [](TJGdata& d) { d.S_SolidC(1, 2, 1e-10, 1, 0, 0, 360, 0); }, {}},
               {"C ratio 0", [](TJGdata& d) { d.S_SolidC(1, 2, 5, 0, 0, 0, 360, 0); }, {}},
               {"E code 0",
                [](TJGdata& d) { d.S_SolidD(1, 2, 5, -1, 0, 0, 360, 0); },
                {"se 1 2 5 -1 0 0 360 0"}},
               {"E code 100",
                [](TJGdata& d) { d.S_SolidD(1, 2, 5, 1, 0, 0, 360, 100); },
                {"se 1 2 5 1 0 0 360 100"}},
               {"E code 5", [](TJGdata& d) { d.S_SolidD(1, 2, 5, 1, 0, 0, 360, 5); }, {}},
               {"E code -1", [](TJGdata& d) { d.S_SolidD(1, 2, 5, 1, 0, 0, 360, -1); }, {}},
               {"E radius -1", [](TJGdata& d) { d.S_SolidD(1, 2, -1, 1, 0, 0, 360, 0); }, {}},
               {"E ratio 1e-10", [](TJGdata& d) { d.S_SolidD(1, 2, 5, 1e-10, 0, 0, 360, 0); }, {}},
           });
}

// The inner radius must exceed 1e-10 and stay more than 1e-10 below the outer one. For r = 5, 5 -
// 1e-9 is written while 5 - 1e-10 and 5 are not.
TEST_F(EntityCommands, RingSolidsNeedAnInnerRadiusInsideTheOuter) {
  using Ring = void (TJGdata::*)(double, double, double, double, double, double, double, double);
  // Pointers to members let both ring commands run through the same table, since their signatures
  // are equal and only the key differs.
  const struct {
    const char* key;
    Ring command;
  } kinds[] = {{"so", &TJGdata::S_SolidO}, {"sg", &TJGdata::S_SolidG}};
  const struct {
    const char* what;
    double r, h, ri;
    bool written;
  } cases[] = {
      {"ri = r / 2", 5, 1, 2.5, true},
      {"ri = r", 5, 1, 5, false},
      {"ri just inside the tolerance", 5, 1, 5 - 1e-10, false},
      {"ri clear of the tolerance", 5, 1, 5 - 1e-9, true},
      {"ri = 1e-10", 5, 1, 1e-10, false},
      {"ri = 2e-10", 5, 1, 2e-10, true},
      {"ri < 0", 5, 1, -1, false},
      {"ri > r", 5, 1, 6, false},
      {"r = 0", 0, 1, -1, false},
      {"ratio 0", 5, 0, 2.5, false},
      {"negative ratio", 5, -0.5, 2.5, true},
  };
  for (const auto& k : kinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(k.key) + ": " + c.what);
      (jg.*k.command)(1, 2, c.r, c.h, 0, 0, 360, c.ri);
      const Records written = out.New();
      // Has to be a fatal check: written[0] below would be read from an empty vector if an
      // expected record were missing.
      ASSERT_EQ(written.size(), c.written ? 1u : 0u);
      if (c.written) {
        // rfind with start position 0 can match only at the front, so this tests for a prefix. Key
        // and centre are enough here; the complete records are compared after the loops.
        EXPECT_EQ(written[0].rfind(std::string(k.key) + " 1 2 ", 0), 0u) << written[0];
      }
    }
  }
  // The eight arguments of this call all differ, so two values written in swapped order would
  // show.
  jg.S_SolidO(1, 2, 5, 0.5, 30, 10, 90, 2.5);
  jg.S_SolidG(-1, -2, 4, 1, 0, 0, 360, 0.75);
  EXPECT_EQ(out.New(), (Records{"so 1 2 5 0.5 30 10 90 2.5", "sg -1 -2 4 1 0 0 360 0.75"}));
}

// Looks at the output once, after four drawable entities of different kinds, so an additional
// record before, between or after them would raise the count above 4.
TEST_F(EntityCommands, EntityCommandsWriteNoAttributes) {
  jg.S_Line(0, 0, 1, 1);
  jg.S_Circle(0, 0, 1);
  jg.S_Text(0, 0, 0, 1, 0, u"a");
  jg.S_Solid2(0, 0, 1, 1);
  EXPECT_EQ(out.New().size(), 4u) << "one record each, no attribute records in between";
}

}  // namespace
}  // namespace JwwGaibu
