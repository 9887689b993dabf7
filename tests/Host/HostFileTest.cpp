// The exchange file that the host writes before a run, from a drawing and the user's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "HostFile.h"

namespace {

using Host::TAnswer;
using host_test::Drawing;
using host_test::HostBytes;
using host_test::Point;
using host_test::Registration;
using host_test::Select;
using host_test::Type;

TEST(HostFile, APickedLineComesWithItsAttributesBeforeItsPoint) {
  // The form of each directive comes back in the records: #1ln as hp1ln, #2 as hp2, #3- as hp3-.
  const auto reg = Registration("REM #h0\nREM #1ln 線\nREM #2 点\nREM #3- 点\n");
  JwwGaibu::TJGdata d;
  // An attribute record holds for the entities after it until another replaces it. The second line
  // thus has colour 6 from lc6, but keeps group 1, layer 3, type 2 and width 1 from the records
  // before the first line.
  Drawing(d, {u"lg1", u"ly3", u"lc5", u"lt2", u"lw1", u"0 0 100 0", u"lc6", u"0 50 100 50"});
  Host::THostState state;
  state.axis = 30;
  state.layerGroup = 2;
  state.layer = 11;
  state.colour = 3;
  state.width = 2;
  // The click at (40, 40) is nearer to the second line.
  const auto f = Host::WriteHostFile(
      reg, 0, d, u"", {Point(40, 40, TAnswer::TKind::Pick), Point(1, 2), Point(3.5, -4)}, state);
  ASSERT_TRUE(f) << f.reason();
  // The header carries the state's attributes (layer 11 is written as the hex digit B, and lt1
  // comes from the type left unset above). After hhp1ln come the picked line's own attributes and
  // coordinates, and only then the points.
  EXPECT_EQ(f->records, (std::vector<std::u16string>{
                            u"hq", u"hk 30", u"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", u"lg2", u"lyB",
                            u"lc3", u"lt1", u"lw2", u"hhp1ln", u"lg1", u"ly3", u"lc6", u"lt2",
                            u"lw1", u"0 50 100 50", u"hp1ln 40 40", u"hp2 1 2", u"hp3- 3.5 -4"}));
  // Picked entities are named by their index in the drawing, counted from 0, so 1 is the second
  // line.
  EXPECT_EQ(f->picked, (std::vector<int32_t>{1}));
  EXPECT_TRUE(f->selected.empty());
  EXPECT_EQ(Host::HostFileBytes(*f).substr(0, 9), "hq\r\nhk 30");

  // What the library reads from it is what the host meant.
  JwwGaibu::TJGdata back;
  const std::u16string file = MyFunc::PathFromBytes(testing::TempDir()) + u"sent.txt";
  ASSERT_TRUE(MyFunc::WriteTextFile(file, f->records, false));
  ASSERT_TRUE(back.OpenTempFile(file));
  // The current group and layer stay those of the header, although the picked line brought lg1 and
  // ly3 after them.
  EXPECT_EQ(back.CurLGrp, 2);
  EXPECT_EQ(back.CurLay, 11);
  EXPECT_EQ(back.Jikukaku, 30);
  ASSERT_EQ(back.EntLineN, 1);
  // The entity read back is tied to point 1, the point that picked it, and has its own colour 6,
  // not the state's 3.
  EXPECT_EQ(back.EntLine[0].att.IPNo, 1);
  EXPECT_EQ(back.EntLine[0].att.Col, 6);
  EXPECT_EQ(back.IPoints[1].sta, 2);
  EXPECT_EQ(back.IPoints[3].sta, 1);
}

TEST(HostFile, ARangeSelectionHandsOverWhatIsInsideAndContinuationsTheGivenPoints) {
  JwwGaibu::TJGdata d;
  // By index: 0 is a line inside the range, 1 a line that crosses it, 2 a circle, 3 a text, 4 a
  // block and 5 a point outside the range.
  Drawing(d,
          {u"0 0 10 0", u"0 0 100 0", u"ci 5 5 2", u"ch 1 1 1 0 \"文字", u"BL 2 2 b", u"pt 50 50"});
  const struct {
    const char* selection;
    std::vector<int32_t> chosen;
  } cases[] = {
      {"h1", {0, 2, 3}},     // wholly inside (0, 0)-(10, 10); blocks are the host's own
      {"h2", {0, 1, 2, 3}},  // and the line crossing it
      {"h3", {3}},           // texts only
  };
  for (const auto& c : cases) {
    const auto reg = Registration(std::string("REM #") + c.selection + "\nREM #hc 範囲\n");
    // The corners are given from upper right to lower left. The result holds them in rising order,
    // so rangeX1 is 0 and rangeY2 is 10.
    const auto f = Host::WriteHostFile(reg, 0, d, u"", {Select(10, 10, 0, 0)}, {});
    ASSERT_TRUE(f) << f.reason();
    EXPECT_EQ(f->selected, c.chosen) << c.selection;
    EXPECT_TRUE(f->hasRange);
    EXPECT_EQ(f->rangeX1, 0);
    EXPECT_EQ(f->rangeY2, 10);
  }
  // With #h4 no selection is answered and the whole drawing goes over, the far point 5 included;
  // only block 4 is left out.
  const auto all = Host::WriteHostFile(Registration("REM #h4\n"), 0, d, u"", {}, {});
  ASSERT_TRUE(all) << all.reason();
  EXPECT_EQ(all->selected, (std::vector<int32_t>{0, 1, 2, 3, 5}));

  const auto more = Registration("REM #h0\nREM #1- 始点\nREM #2- 次\nREM #5#\n");
  // Four points answer two numbered questions and the continuation #5#: the third and fourth are
  // numbered on as hp3- and hp4-.
  const auto f = Host::WriteHostFile(more, 0, d, u"",
                                     {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0)}, {});
  ASSERT_TRUE(f) << f.reason();
  const std::vector<std::u16string> tail(f->records.end() - 4, f->records.end());
  EXPECT_EQ(tail,
            (std::vector<std::u16string>{u"hp1- 0 0", u"hp2- 1 0", u"hp3- 2 0", u"hp4- 3 0"}));
}

TEST(HostFile, TypedValuesBecomeQuotedArgumentsAndAnswersMustFitTheQuestions) {
  const auto reg = Registration("REM #h0\nREM #1 点\nREM #c 値/_@\nREM #c 角度\n");
  JwwGaibu::TJGdata d;
  // Answers are taken in the order of the questions: point, value, value. The prefix @ after "/_"
  // is set before 10 inside the quotes, while an empty value is still passed, as a bare pair of
  // quotes.
  auto f = Host::WriteHostFile(reg, 0, d, u"", {Point(1, 1), Type(u"10"), Type(u"")}, {});
  ASSERT_TRUE(f) << f.reason();
  EXPECT_EQ(f->args, (std::vector<std::u16string>{u"\"@10\"", u"\"\""}))
      << "the prefix, and an empty value";
  EXPECT_TRUE(f->emptyValue);
  // Typed values at the end may be left out, which costs one note. A missing point is refused, as
  // the first row below shows.
  f = Host::WriteHostFile(reg, 0, d, u"", {Point(1, 1), Type(u"10")}, {});
  ASSERT_TRUE(f) << f.reason();
  EXPECT_EQ(f->args, (std::vector<std::u16string>{u"\"@10\""}))
      << "a value not given is not passed";
  EXPECT_FALSE(f->emptyValue);
  ASSERT_EQ(f->notes.size(), 1u);

  const struct {
    std::vector<TAnswer> answers;
    const char* says;
  } wrong[] = {
      {{}, "asks for point 1 here; give --point X,Y"},
      {{Type(u"1")}, "asks for point 1 here"},
      {{Point(1, 1), Point(2, 2)}, "asks for a typed value here; give --type"},
      {{Point(1, 1), Type(u"1"), Type(u"2"), Type(u"3")}, "more answers than the file asks for"},
  };
  // The rows are no answer at all, a value where a point is due, a point where a value is due, and
  // a fourth answer to three questions.
  for (const auto& w : wrong) {
    const auto bad = Host::WriteHostFile(reg, 0, d, u"", w.answers, {});
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.reason().find(w.says), std::string::npos) << bad.reason();
  }
  // The drawing d was never filled, so a pick has no line to find.
  const auto none = Host::WriteHostFile(Registration("REM #h0\nREM #1ln 線\n"), 0, d, u"",
                                        {Point(0, 0, TAnswer::TKind::Pick)}, {});
  ASSERT_FALSE(none);
  EXPECT_NE(none.reason().find("the drawing holds none"), std::string::npos) << none.reason();
}

// The menu's item comes first, as a bare number: menu files jump to it with goto %1.
TEST(HostFile, AMenuItemComesFirstAsTheFirstArgument) {
  const auto reg = Host::ReadRegistration(
      "m.bat",
      HostBytes("@REM メニュー\nREM #jww\nREM #cd\nREM #h0\nREM #hm 選択 |一|二|\nREM #:1\n"
                "REM #e\nREM #:2\nREM #c 値\nREM #e\n\"%~dp0m.exe\" %1 %2\n"));
  JwwGaibu::TJGdata d;
  // Item 0 means that none was chosen, which a file with a menu refuses.
  const auto none = Host::WriteHostFile(reg, 0, d, u"", {}, {});
  ASSERT_FALSE(none);
  EXPECT_NE(none.reason().find("--menu"), std::string::npos);
  // Item 2 asks only the questions between #:2 and its #e, so one typed value is enough. The item
  // is passed without quotes, the value with them.
  const auto f = Host::WriteHostFile(reg, 2, d, u"", {Type(u"7")}, {});
  ASSERT_TRUE(f) << f.reason();
  EXPECT_EQ(f->args, (std::vector<std::u16string>{u"2", u"\"7\""}));
}

// Every header request of the table of directives is either written or named as not played.
TEST(HostFile, HeaderRequestsAreWrittenOrNamedAsNotPlayed) {
  const auto reg = Registration("REM #hf\nREM #zs\nREM #bz\nREM #gn\nREM #h0\n");
  JwwGaibu::TJGdata d;
  const auto f = Host::WriteHostFile(reg, 0, d, u"C:\\図面\\a.jww", {}, {});
  ASSERT_TRUE(f) << f.reason();
  // The drawing's path follows hq directly; the places of the two records below are left open.
  EXPECT_EQ(std::vector<std::u16string>(f->records.begin(), f->records.begin() + 2),
            (std::vector<std::u16string>{u"hq", u"file=C:\\図面\\a.jww"}));
  EXPECT_NE(std::find(f->records.begin(), f->records.end(), u"hzs 1189 841"), f->records.end());
  EXPECT_NE(std::find(f->records.begin(), f->records.end(), u"bz"), f->records.end());
  // Three of the four requests become records, so the single note must be the one for #gn.
  ASSERT_EQ(f->notes.size(), 1u);
  EXPECT_NE(f->notes[0].find("#gn"), std::string::npos) << f->notes[0];
}

}  // namespace
