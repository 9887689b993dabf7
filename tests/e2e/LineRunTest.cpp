// The line tool end to end: each case copies the built tool into a fresh folder, writes the files
// that the host would write, starts the tool with the host's switches and compares the exchange
// file and the settings file byte for byte afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Harness.h"
#include "NothingToDraw.h"

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// Records as the host writes them without a byte-order mark: ANSI code page, CR LF after each.
std::string Records(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) (s += l) += "\r\n";
  return s;
}

// UTF-16 with a mark, from UTF-16 text (the test's own conversion, independent of the tool's).
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string s = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    s += bigEndian ? hi : lo;
    s += bigEndian ? lo : hi;
  }
  return s;
}

// A settings file as the tool writes it: UTF-8 with a mark, CR LF, line 8 the number of presets.
struct Dat {
  std::string left = "50", top = "50", lx = "0", ly = "0", col = "0", ltp = "0", wid = "-1";
  std::vector<std::string> presets = {};
  std::string Bytes() const {
    std::string s = kBom;
    for (const std::string& l : {left, top, lx, ly, col, ltp, wid}) s += l + "\r\n";
    s += std::to_string(presets.size()) + "\r\n";
    for (const std::string& p : presets) s += p + "\r\n";
    return s;
  }
};

// The host's state in most cases: layer group 2, layer 5, colour 3, line type 2, width 4.
const std::initializer_list<std::string_view> kHost = {"lg2", "ly5", "lc3", "lt2", "lw4"};
// What a line run writes first with the settings' defaults (colour and line type "the host's
// current", width -1 "the host's current"): the host's own attributes back.
const std::string kAttrs = Records(kHost);
std::string Host(std::initializer_list<std::string_view> more) {
  return kAttrs + Records(more);
}

// Selected line and points of the "/R7" ... "/R9" cases.
const std::initializer_list<std::string_view> kSelPoints = {"hp2 10 40", "hp3 60 0", "hp4 -30 20"};

// One start of the tool.
struct Step {
  std::vector<std::string> args;
  std::optional<std::string> exchange;      // what the host writes first; nullopt: no file
  std::string wantExchange;                 // the exchange file afterwards
  std::optional<std::string> wantSettings;  // the settings file afterwards; nullopt: not checked
};

struct Case {
  std::string name;
  std::string why;
  std::optional<std::string> settings;  // the settings file before the first step; nullopt: none
  std::vector<Step> steps;
};

// gtest names the failing case by this instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

Case One(std::string name, std::string why, std::optional<std::string> settings,
         std::vector<std::string> args, std::optional<std::string> exchange,
         std::string wantExchange, std::optional<std::string> wantSettings) {
  return {
      std::move(name),
      std::move(why),
      std::move(settings),
      {{std::move(args), std::move(exchange), std::move(wantExchange), std::move(wantSettings)}}};
}

std::string L(std::string x, std::string y) {
  return Dat{.lx = x, .ly = y}.Bytes();
}
const std::string kL55 = L("5", "5");
const std::string kL78 = L("7", "8");

std::vector<Case> Cases() {
  std::vector<Case> c;

  // ---- "/R0" two-point line ----
  c.push_back(One("R0_TwoPoints", "one line from point 1 to point 2; L := point 2", std::nullopt,
                  {"/R0"}, Host({"hp1 10 20", "hp2 110 70"}), Host({"10 20 110 70"}),
                  L("110", "70")));
  c.push_back(One("R0_NoPoints", "nothing to draw (0,0)-(0,0), yet L becomes the origin", kL78,
                  {"/R0"}, kAttrs, kAttrs, L("0", "0")));
  c.push_back(One("R0_SecondPointNotSent", "a point the host did not send counts as the origin",
                  std::nullopt, {"/R0"}, Host({"hp1 5 5"}), Host({"5 5 0 0"}), L("0", "0")));
  c.push_back(One("R0_ExtraParameters", "values after the switch mean nothing to /R0", std::nullopt,
                  {"/R0", "1", "2", "3", "4", "5", "6"}, Host({"hp1 1 2", "hp2 3 4"}),
                  Host({"1 2 3 4"}), L("3", "4")));

  // ---- "/R1" continuous lines ----
  c.push_back(One("R1_FourPoints", "three lines through points 1 to 4; L := point 4", std::nullopt,
                  {"/R1"}, Host({"hp2 10 0", "hp1 0 0", "hp3 10 10", "hp4 0 10"}),
                  Host({"0 0 10 0", "10 0 10 10", "10 10 0 10"}), L("0", "10")));
  c.push_back(One("R1_StopsAtTheFirstGap", "point 3 missing: only 1-2 is drawn", std::nullopt,
                  {"/R1"}, Host({"hp1 0 0", "hp2 10 0", "hp4 0 10"}), Host({"0 0 10 0"}),
                  L("10", "0")));
  c.push_back(One("R1_OnlyPointOne", "no line, and L stays as it was", kL78, {"/R1"},
                  Host({"hp1 1 1"}), kAttrs, kL78));
  c.push_back(One("R1_PointOneNotSent", "the first point's flag is not tested: it is the origin",
                  std::nullopt, {"/R1"}, Host({"hp2 10 0", "hp3 10 10"}),
                  Host({"0 0 10 0", "10 0 10 10"}), L("10", "10")));
  c.push_back(One("R1_RepeatedPoint", "the degenerate segment 2-3 is dropped, the walk goes on",
                  std::nullopt, {"/R1"}, Host({"hp1 0 0", "hp2 5 5", "hp3 5 5", "hp4 9 9"}),
                  Host({"0 0 5 5", "5 5 9 9"}), L("9", "9")));
  {
    // All 99 points (and a point 100, which is no indicated point): 98 lines, the last to 99.
    std::string in = kAttrs, want = kAttrs;
    for (int i = 1; i <= 99; ++i) {
      in +=
          "hp" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i % 3) + "\r\n";
    }
    in += "hp100 500 500\r\n";
    for (int i = 1; i <= 98; ++i) {
      want += std::to_string(i) + " " + std::to_string(i % 3) + " " + std::to_string(i + 1) + " " +
              std::to_string((i + 1) % 3) + "\r\n";
    }
    c.push_back(One("R1_NinetyNinePoints", "at most 98 lines, ending at point 99", std::nullopt,
                    {"/R1"}, in, want, L("99", "0")));
  }

  // ---- "/R2" line from the last end point ----
  c.push_back(One("R2_FromTheStoredLastEndPoint", "L comes from the settings file", kL78, {"/R2"},
                  Host({"hp1 20 30"}), Host({"7 8 20 30"}), L("20", "30")));
  c.push_back(One("R2_NoSettingsFile", "without a settings file L is the origin", std::nullopt,
                  {"/R2"}, Host({"hp1 20 30"}), Host({"0 0 20 30"}), L("20", "30")));

  // ---- "/R3" coordinate line (L = (5, 5) from the settings file) ----
  struct R3 {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string_view> head;  // records before the host's attributes
    std::string line;                    // the line record; empty: none
    std::string lx, ly;
  };
  const R3 r3[] = {
      {"R3_Absolute", {"/R3", "0", "0", "100", "0"}, {}, "0 0 100 0", "100", "0"},
      {"R3_SecondPointMissing", {"/R3", "10", "20"}, {}, "10 20 0 0", "0", "0"},
      {"R3_BareAtFromLastEndPoint", {"/R3", "@", "100", "50"}, {}, "5 5 100 50", "100", "50"},
      {"R3_BareAtThenRelative", {"/R3", "@", "@100", "0"}, {}, "5 5 105 5", "105", "5"},
      {"R3_BothRelative", {"/R3", "@10", "0", "@0", "10"}, {}, "15 5 15 15", "15", "15"},
      {"R3_SecondPointBareAt", {"/R3", "1", "1", "@"}, {}, "", "5", "5"},
      {"R3_SamePointTwiceKeepsL", {"/R3", "@", "@0", "0"}, {}, "", "5", "5"},
      {"R3_NoValues", {"/R3"}, {}, "", "5", "5"},
      {"R3_TextIsNoNumber", {"/R3", "abc", "5", "10", "1,5"}, {}, "0 5 10 0", "10", "0"},
      {"R3_EmptyFirstValue", {"/R3", "", "7", "3", "4"}, {}, "0 0 3 4", "3", "4"},
      // In the axis frame: (100, 0) turned by 30 degrees, then 50 along the frame's y axis.
      {"R3_AxisAngle30",
       {"/R3", "100", "0", "@0", "50"},
       {"hk 30"},
       "86.6025403784439 50 61.6025403784439 93.3012701892219",
       "61.6025403784439",
       "93.3012701892219"},
      // The host's degrees-to-radians factor uses pi to 14 decimals: 90 degrees falls short of
      // a right angle by 1.6e-15 radians, which shows in the 15th digit over 100 units.
      {"R3_AxisAngle90",
       {"/R3", "10", "20", "@100", "0"},
       {"hk 90"},
       "-20 10 -19.9999999999998 110",
       "-19.9999999999998",
       "110"}};
  for (const R3& r : r3) {
    std::string in, want = kAttrs;
    for (std::string_view h : r.head) (in += h) += "\r\n";
    in += kAttrs;
    if (!r.line.empty()) want += r.line + "\r\n";
    c.push_back(One(r.name, "coordinate line " + r.line, kL55, r.args, in, want, L(r.lx, r.ly)));
  }

  // ---- "/R4" ... "/R6": through point 1 along, across, or at an angle to the axis angle ----
  c.push_back(One("R4_AxisZero", "horizontal at the height of point 1, from x of 2 to x of 3",
                  std::nullopt, {"/R4"}, Host({"hp1 0 10", "hp2 20 99", "hp3 80 -5"}),
                  Host({"20 10 80 10"}), L("80", "10")));
  c.push_back(One("R4_NoPoints", "a degenerate line is not written, yet L moves", kL78, {"/R4"},
                  kAttrs, kAttrs, L("0", "0")));
  const std::initializer_list<std::string_view> p123 = {"hp1 10 5", "hp2 40 30", "hp3 -20 7"};
  const std::string r4at30 =
      "43.3253175473055 24.2403810567666 -11.6339745962156 -7.49038105676657";
  c.push_back(One("R4_Axis30", "feet of points 2 and 3 on the 30-degree line through 1",
                  std::nullopt, {"/R4"}, Records({"hk 30"}) + Host(p123), Host({r4at30}),
                  L("-11.6339745962156", "-7.49038105676657")));
  c.push_back(One("R5_AxisZero", "vertical through point 1, y of 2 to y of 3, up to rounding",
                  std::nullopt, {"/R5"}, Host({"hp1 10 5", "hp2 3 20", "hp3 7 60"}),
                  Host({"10 20 10.0000000000001 60"}), L("10.0000000000001", "60")));
  c.push_back(One("R5_Axis30", "across the 30-degree axis: at 120 degrees", std::nullopt, {"/R5"},
                  Records({"hk 30"}) + Host(p123),
                  Host({"6.67468245269449 10.7596189432335 1.63397459621562 19.4903810567666"}),
                  L("1.63397459621562", "19.4903810567666")));
  c.push_back(One("R6_Angle45", "45 degrees to an axis of 0", std::nullopt, {"/R6", "45"},
                  Host(p123), Host({"37.5 32.5 -4.00000000000002 -9"}),
                  L("-4.00000000000002", "-9")));
  c.push_back(One("R6_Angle15Axis30", "15 degrees to an axis of 30: the same 45-degree line",
                  std::nullopt, {"/R6", "15"}, Records({"hk 30"}) + Host(p123),
                  Host({"37.5 32.5 -4.00000000000002 -9"}), L("-4.00000000000002", "-9")));
  c.push_back(One("R6_NoAngleIsR4", "a missing angle reads as 0", std::nullopt, {"/R6"},
                  Records({"hk 30"}) + Host(p123), Host({r4at30}),
                  L("-11.6339745962156", "-7.49038105676657")));

  // ---- "/R7" ... "/R9": through point 2 parallel, perpendicular or at an angle to the selected
  // line, from the foot of point 3 to the foot of point 4 ----
  auto sel = [&](std::string_view line) { return Host({line}) + Records(kSelPoints); };
  c.push_back(One("R7_Parallel", "parallel to (0,0)-(100,50) through point 2", std::nullopt,
                  {"/R7"}, sel("0 0 100 50"), Host({"34 52 -30 20"}), L("-30", "20")));
  // The reversed line folds to the same direction below 180 degrees, but through the host's
  // 14-decimal pi: 206.565... - 180 differs from 26.565... in the 13th digit.
  c.push_back(One("R7_SelectedLineReversed", "the same line up to rounding", std::nullopt, {"/R7"},
                  sel("100 50 0 0"),
                  Host({"34.0000000000002 52 -30.0000000000001 20.0000000000001"}),
                  L("-30.0000000000001", "20.0000000000001")));
  c.push_back(One("R7_ZeroLengthSelectedLine", "a line of no length has the direction 0",
                  std::nullopt, {"/R7"}, sel("5 5 5 5"), Host({"60 40 -30 40"}), L("-30", "40")));
  c.push_back(One("R7_FirstSelectedLineCounts", "of several selected lines the first is used",
                  std::nullopt, {"/R7"}, Host({"0 0 100 0", "0 0 100 50"}) + Records(kSelPoints),
                  Host({"60 40 -30 40"}), L("-30", "40")));
  c.push_back(One("R7_NoSelectedLine", "attribute records only; L stays", kL78, {"/R7"},
                  Host(kSelPoints), kAttrs, kL78));
  c.push_back(One("R8_Perpendicular", "perpendicular to the selected line, up to rounding",
                  std::nullopt, {"/R8"}, sel("0 0 100 50"),
                  Host({"35.9999999999999 -12 10 39.9999999999999"}), L("10", "39.9999999999999")));
  c.push_back(One("R8_SelectedLineReversed", "the same line up to rounding", std::nullopt, {"/R8"},
                  sel("100 50 0 0"),
                  Host({"35.9999999999997 -12 10.0000000000001 39.9999999999998"}),
                  L("10.0000000000001", "39.9999999999998")));
  c.push_back(One("R8_NoSelectedLine", "attribute records only; L stays", kL78, {"/R8"},
                  Host(kSelPoints), kAttrs, kL78));
  c.push_back(One("R9_Angle30", "30 degrees to the selected line", std::nullopt, {"/R9", "30"},
                  sel("0 0 100 50"),
                  Host({"6.78718707889798 35.1339745962156 -11.3397459621556 7.67949192431123"}),
                  L("-11.3397459621556", "7.67949192431123")));
  c.push_back(One("R9_NoAngleIsR7", "a missing angle reads as 0", std::nullopt, {"/R9"},
                  sel("0 0 100 50"), Host({"34 52 -30 20"}), L("-30", "20")));
  c.push_back(One("R9_NoSelectedLine", "attribute records only; L stays", kL78, {"/R9", "30"},
                  Host(kSelPoints), kAttrs, kL78));

  // ---- Switches that select no mode: the attribute records only, and both files written ----
  for (const char* sw : {"/r1", "/R10", "R1", "/X", "/R"}) {
    std::string name = std::string("NoMode_") + (sw[0] == '/' ? sw + 1 : sw);
    c.push_back(One(name == "NoMode_r1" ? "NoMode_LowerCase_r1" : name,
                    std::string("\"") + sw + "\" is no switch: attributes only, L stays", kL78,
                    {sw}, Host({"hp1 0 0", "hp2 10 10"}), kAttrs, kL78));
  }

  // ---- Attributes: width, dialog indexes, layer group and layer ----
  const std::string twoPts = Records({"hp1 0 0", "hp2 1 1"});
  c.push_back(One("Width_HostSentNone", "no width record in, none out", std::nullopt, {"/R0"},
                  Records({"lg2", "ly5", "lc3", "lt2"}) + twoPts,
                  Records({"lg2", "ly5", "lc3", "lt2", "0 0 1 1"}), L("1", "1")));
  struct Attr {
    const char* name;
    Dat dat;
    std::vector<std::string_view> want;  // the attribute records written
  };
  const Attr attrs[] = {
      {"Width_Chosen", {.wid = "7"}, {"lg2", "ly5", "lc3", "lt2", "lw7"}},
      {"Width_Largest", {.wid = "30000"}, {"lg2", "ly5", "lc3", "lt2", "lw30000"}},
      {"Width_TooLarge", {.wid = "30001"}, {"lg2", "ly5", "lc3", "lt2", "lw0"}},
      {"Width_Negative", {.wid = "-2"}, {"lg2", "ly5", "lc3", "lt2", "lw0"}},
      {"Width_NoNumber", {.wid = "abc"}, {"lg2", "ly5", "lc3", "lt2", "lw0"}},
      {"Dialog_Index1To9", {.col = "5", .ltp = "9"}, {"lg2", "ly5", "lc5", "lt9", "lw4"}},
      {"Dialog_SXF1_Random1", {.col = "10", .ltp = "10"}, {"lg2", "ly5", "lc101", "lt11", "lw4"}},
      {"Dialog_SXF3_Double4", {.col = "12", .ltp = "18"}, {"lg2", "ly5", "lc103", "lt19", "lw4"}},
      {"Dialog_LineTypeSXF1", {.ltp = "19"}, {"lg2", "ly5", "lc3", "lt31", "lw4"}},
      {"Dialog_NegativeIsCurrent", {.col = "-1", .ltp = "-1"}, {"lg2", "ly5", "lc3", "lt2", "lw4"}},
  };
  for (const Attr& a : attrs) {
    Dat after = a.dat;
    after.lx = after.ly = "1";
    // A width line that is no number reads as 0 and is written back as 0.
    if (after.wid == "abc") after.wid = "0";
    std::string want;
    for (std::string_view r : a.want) (want += r) += "\r\n";
    c.push_back(One(a.name, "attribute records from the settings", a.dat.Bytes(), {"/R0"},
                    kAttrs + twoPts, want + "0 0 1 1\r\n", after.Bytes()));
  }
  c.push_back(One("Layer_Hexadecimal", "layer group 10 and layer 15 go back as A and F",
                  std::nullopt, {"/R7"}, Records({"lgA", "lyF", "lc3", "lt2"}),
                  Records({"lgA", "lyF", "lc3", "lt2"}), L("0", "0")));

  // ---- The exchange file's encoding is kept (UTF-16 comes back in the ANSI code page) ----
  // file=C:\図面\平面図.jww in CP932 and in UTF-8.
  const std::string fileCp932 = "file=C:\\\x90}\x96\xCA\\\x95\xBD\x96\xCA\x90}.jww";
  const std::string fileUtf8 =
      "file=C:\\"
      "\xE5\x9B\xB3\xE9\x9D\xA2\\\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3"
      ".jww";
  const std::u16string fileUtf16 =
      u"file=C:\\図面\\平面図.jww\r\nlg2\r\nly5\r\nlc3\r\nlt2\r\nlw4\r\n"
      u"hp1 1 2\r\nhp2 3 4\r\n";
  c.push_back(One("Encoding_Utf8WithMark", "read as UTF-8, written back with the mark",
                  std::nullopt, {"/R0"}, kBom + Records({fileUtf8}) + Host({"hp1 1 2", "hp2 3 4"}),
                  kBom + Host({"1 2 3 4"}), L("3", "4")));
  c.push_back(One("Encoding_Cp932", "read and written in the ANSI code page, no mark", std::nullopt,
                  {"/R0"}, Records({fileCp932}) + Host({"hp1 1 2", "hp2 3 4"}), Host({"1 2 3 4"}),
                  L("3", "4")));
  c.push_back(One("Encoding_Utf16LE", "read as UTF-16, written back in the ANSI code page",
                  std::nullopt, {"/R0"}, Utf16(fileUtf16, false), Host({"1 2 3 4"}), L("3", "4")));
  c.push_back(One("Encoding_Utf16BE", "read as UTF-16, written back in the ANSI code page",
                  std::nullopt, {"/R0"}, Utf16(fileUtf16, true), Host({"1 2 3 4"}), L("3", "4")));
  c.push_back(One("Encoding_Utf8WithoutMark", "no mark: the ANSI code page, so no mark back",
                  std::nullopt, {"/R0"}, Records({fileUtf8}) + Host({"hp1 1 2", "hp2 3 4"}),
                  Host({"1 2 3 4"}), L("3", "4")));
  c.push_back(One("Encoding_LfLineEnds", "lines ending in LF alone are read; CR LF goes back",
                  std::nullopt, {"/R0"}, "lg2\nly5\nlc3\nlt2\nlw4\nhp1 1 2\nhp2 3 4",
                  Host({"1 2 3 4"}), L("3", "4")));

  // ---- No exchange file: empty data, and the file is created with what was written ----
  c.push_back(One("NoExchangeFile_R0", "defaults: layer 0, the host's colour and type 1, no width",
                  std::nullopt, {"/R0"}, std::nullopt, Records({"lg0", "ly0", "lc1", "lt1"}),
                  L("0", "0")));
  c.push_back(One("NoExchangeFile_R2", "from L to the origin", kL78, {"/R2"}, std::nullopt,
                  Records({"lg0", "ly0", "lc1", "lt1", "7 8 0 0"}), L("0", "0")));

  // ---- Settings files of every length and encoding ----
  c.push_back(One("Settings_ThreeLines", "position and LastPx read; the rest defaults",
                  std::string("10\r\n20\r\n1.5\r\n"), {"/R2"}, Host({"hp1 0 1"}),
                  Host({"1.5 0 0 1"}),
                  Dat{.left = "10", .top = "20", .lx = "0", .ly = "1"}.Bytes()));
  c.push_back(One("Settings_OnlyTheMark", "an empty file: every default", kBom, {"/R2"},
                  Host({"hp1 0 1"}), Host({"0 0 0 1"}), L("0", "1")));
  c.push_back(
      One("Settings_PresetsCountNotTrusted", "line 8 says 5, two presets follow: two are kept",
          kBom + Records({"-3000", "20000", "7", "8", "4", "1", "25", "5", "C=3 L=0 W=25",
                          "C=10 L=10 W=15"}),
          {"/R2"}, Host({"hp1 0 1"}), Records({"lg2", "ly5", "lc4", "lt1", "lw25", "7 8 0 1"}),
          Dat{.left = "-3000",
              .top = "20000",
              .lx = "0",
              .ly = "1",
              .col = "4",
              .ltp = "1",
              .wid = "25",
              .presets = {"C=3 L=0 W=25", "C=10 L=10 W=15"}}
              .Bytes()));
  c.push_back(One("Settings_Cp932Presets",
                  "no mark: read in CP932; line 8 says 0, three entries kept; written as UTF-8",
                  Records({"50", "50", "0", "0", "0", "0", "-1", "0",
                           "\x91\xBE\x90\xFC C=2 L=1 W=50", "", "abc"}),
                  {"/R9"}, kAttrs, kAttrs,
                  Dat{.presets = {"\xE5\xA4\xAA\xE7\xB7\x9A C=2 L=1 W=50", "", "abc"}}.Bytes()));
  c.push_back(
      One("Settings_Utf16", "a settings file in UTF-16 with a mark is read",
          Utf16(u"1\r\n2\r\n3.25\r\n-4\r\n0\r\n0\r\n-1\r\n1\r\n太線 C=2 L=1 W=50\r\n", false),
          {"/R2"}, Host({"hp1 0 1"}), Host({"3.25 -4 0 1"}),
          Dat{.left = "1",
              .top = "2",
              .lx = "0",
              .ly = "1",
              .presets = {"\xE5\xA4\xAA\xE7\xB7\x9A C=2 L=1 W=50"}}
              .Bytes()));
  c.push_back(One("Settings_DecimalComma", "\"1,5\" is no number: LastPx 0",
                  kBom + Records({"50", "50", "1,5", "2.5"}), {"/R2"}, Host({"hp1 9 9"}),
                  Host({"0 2.5 9 9"}), L("9", "9")));

  // ---- The last end point from one run to the next ----
  c.push_back({"LastEndPointAcrossRuns",
               "each run starts where the previous one ended, through the settings file",
               std::nullopt,
               {
                   {{"/R0"}, Host({"hp1 0 0", "hp2 30 40"}), Host({"0 0 30 40"}), L("30", "40")},
                   {{"/R2"}, Host({"hp1 50 40"}), Host({"30 40 50 40"}), L("50", "40")},
                   {{"/R3", "@", "@0", "-40"}, kAttrs, Host({"50 40 50 0"}), L("50", "0")},
                   {{"/R1"}, Host({"hp1 3 3"}), kAttrs, L("50", "0")},
                   {{"/r2"}, Host({"hp1 3 3"}), kAttrs, L("50", "0")},
                   {{"/R2"}, Host({"hp1 0 0"}), Host({"50 0 0 0"}), L("0", "0")},
               }});
  return c;
}

class LineRun : public ::testing::TestWithParam<Case> {};

TEST_P(LineRun, FilesAfterTheRunAreExactlyAsExpected) {
  const Case& tc = GetParam();
  const e2e::ToolSetup& setup = e2e::Setup();
  SCOPED_TRACE(tc.why);

  // The host's folder: a blank and a dot in its name, which is no extension of the tool.
  e2e::TempFolder temp;
  const fs::path folder = temp.path() / "host files.v2";
  fs::create_directory(folder);
  const fs::path tool = folder / setup.tool.filename();
  fs::copy_file(setup.tool, tool);
  const fs::path exchange = folder / "JWC_TEMP.TXT";
  const fs::path settings = folder / e2e::SettingsFileName(tool);
  if (tc.settings) e2e::WriteBytes(settings, *tc.settings);

  for (std::size_t i = 0; i < tc.steps.size(); ++i) {
    const Step& st = tc.steps[i];
    SCOPED_TRACE("run " + std::to_string(i + 1));
    if (st.exchange) {
      e2e::WriteBytes(exchange, *st.exchange);
    } else {
      fs::remove(exchange);
    }
    // Started from another folder: the tool finds its files beside itself, not in the working
    // folder.
    const e2e::RunResult r = e2e::Run(tool, st.args, temp.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    if (setup.emulator.empty()) {
      EXPECT_EQ(r.err, "");  // an emulator may have its own say on standard error
    }

    const std::optional<std::string> got = e2e::ReadBytes(exchange);
    ASSERT_TRUE(got) << "no exchange file after the run";
    EXPECT_EQ(*got, st.wantExchange) << "exchange file, got:\n"
                                     << e2e::Show(*got) << "\nwanted:\n"
                                     << e2e::Show(st.wantExchange);
    if (st.wantSettings) {
      const std::string gotDat = e2e::ReadBytes(settings).value_or("(none)");
      EXPECT_EQ(gotDat, *st.wantSettings) << "settings file, got:\n"
                                          << e2e::Show(gotDat) << "\nwanted:\n"
                                          << e2e::Show(*st.wantSettings);
    }
    // Nothing else is left behind (no temporary files of the replacing writes).
    const std::vector<std::string> want = {"JWC_TEMP.TXT", settings.filename().string(),
                                           tool.filename().string()};
    std::vector<std::string> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(e2e::Listing(folder), sorted);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LineRun, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

// ---- Cases outside the table ----

fs::path CopyTool(const fs::path& folder) {
  const fs::path tool = folder / e2e::Setup().tool.filename();
  fs::copy_file(e2e::Setup().tool, tool);
  return tool;
}

TEST(NativeBuild, NoParametersSaysTheDialogIsWindowsOnlyAndChangesNothing) {
  if (!e2e::Setup().emulator.empty()) GTEST_SKIP() << "the Windows build shows its dialog here";
  e2e::TempFolder temp;
  const fs::path tool = CopyTool(temp.path());
  const std::string in = Host({"hp1 0 0", "hp2 1 1"});
  const std::string dat = kL78;
  e2e::WriteBytes(temp.path() / "JWC_TEMP.TXT", in);
  e2e::WriteBytes(temp.path() / e2e::SettingsFileName(tool), dat);
  const std::vector<std::string> before = e2e::Listing(temp.path());

  const e2e::RunResult r = e2e::Run(tool, {}, temp.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_NE(r.err.find("Windows build"), std::string::npos) << r.err;
  EXPECT_EQ(e2e::ReadBytes(temp.path() / "JWC_TEMP.TXT"), in);
  EXPECT_EQ(e2e::ReadBytes(temp.path() / e2e::SettingsFileName(tool)), dat);
  EXPECT_EQ(e2e::Listing(temp.path()), before);
}

TEST(NativeBuild, NoParametersAndNoFilesCreatesNone) {
  if (!e2e::Setup().emulator.empty()) GTEST_SKIP() << "the Windows build shows its dialog here";
  e2e::TempFolder temp;
  const fs::path tool = CopyTool(temp.path());
  const e2e::RunResult r = e2e::Run(tool, {}, temp.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(e2e::Listing(temp.path()), std::vector<std::string>{tool.filename().string()});
}

// Ends near the top of the range of a double can come out of the arithmetic as an infinity or NaN:
// such a line is no line, and the run draws nothing rather than write "INF" or "NAN" for the host,
// and keeps its end point, so that the settings file never holds them either.
TEST(LineBeyondRange, IsNotDrawnAndKeepsTheEndPoint) {
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string host;
  } cases[] = {
      {"a typed point added to a last end point near the top",
       {"/R3", "@1.5E308", "0", "@1", "0"},
       Host({})},
      // Through (a, -a) at 45 degrees, the foot of (a, a) is (2a, 0), which no double holds.
      {"the foot of a point beyond the top",
       {"/R4"},
       Host({"hk 45", "hp1 1.7E308 -1.7E308", "hp2 1.7E308 1.7E308", "hp3 0 0"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    e2e::TempFolder temp;
    const fs::path tool = CopyTool(temp.path());
    Dat dat;
    dat.lx = "1.5E308";
    dat.ly = "2";
    e2e::WriteBytes(temp.path() / e2e::SettingsFileName(tool), dat.Bytes());
    e2e::WriteBytes(temp.path() / "JWC_TEMP.TXT", c.host);
    const e2e::RunResult r = e2e::Run(tool, c.args, temp.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("beyond the range"), std::string::npos) << r.err;
    const std::string exchange = e2e::ReadBytes(temp.path() / "JWC_TEMP.TXT").value_or("");
    EXPECT_FALSE(tovrin_test::ErrorRecordText(exchange).empty()) << exchange;
    EXPECT_EQ(e2e::ReadBytes(temp.path() / e2e::SettingsFileName(tool)), dat.Bytes());
  }
}

TEST(SettingsFile, ThatCannotBeWrittenLeavesWhatStandsThereAndTakesTheLineBack) {
  // The settings path is taken by a folder with a file in it: the settings cannot be replaced, so
  // the last end point could not follow the line, and the host gets nothing to draw (told why).
  e2e::TempFolder temp;
  const fs::path tool = CopyTool(temp.path());
  const fs::path blocked = temp.path() / e2e::SettingsFileName(tool);
  fs::create_directory(blocked);
  e2e::WriteBytes(blocked / "keep.txt", "presets\r\n");
  e2e::WriteBytes(temp.path() / "JWC_TEMP.TXT", Host({"hp1 0 0", "hp2 1 1"}));

  const e2e::RunResult r = e2e::Run(tool, {"/R0"}, temp.path());
  EXPECT_EQ(r.exitCode, 1);
  const std::string exchange = e2e::ReadBytes(temp.path() / "JWC_TEMP.TXT").value_or("");
  EXPECT_NE(tovrin_test::ErrorRecordText(exchange).find(blocked.filename().string()),
            std::string::npos)
      << exchange;
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_EQ(e2e::ReadBytes(blocked / "keep.txt"), "presets\r\n");
  std::vector<std::string> want = {"JWC_TEMP.TXT", tool.filename().string(),
                                   blocked.filename().string()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(e2e::Listing(temp.path()), want);
}

}  // namespace
