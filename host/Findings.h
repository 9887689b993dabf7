// What tovrin-host finds in a registration file, a source it makes, or an exchange file after a
// run: each finding has a short stable code that the reference for authors (tovrin-host
// reference) explains with its fix, a level, the line it stands on, and a sentence that says what
// is wrong there and what to write instead.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

enum class TLevel {
  Error,    // the host refuses or misreads it
  Warning,  // legal, but probably not what the author wants
  Unknown,  // a directive or record that the checker does not know; no verdict
};

// Every finding there is, by area: the file's form (F), its first line (M), the directives (D),
// the batch part below them (B), the source that make turns into a registration file (S), the
// exchange file after a run (X).
enum class TCode {
  F01,
  F02,
  F03,
  F04,
  F05,
  F06,
  F07,
  M01,
  M02,
  M03,
  D01,
  D02,
  D03,
  D04,
  D05,
  D06,
  D07,
  D08,
  D09,
  D10,
  D11,
  D12,
  D13,
  D14,
  D15,
  D16,
  D17,
  D18,
  D19,
  D20,
  D21,
  D22,
  D23,
  D24,
  D25,
  D26,
  D27,
  D28,
  D29,
  D30,
  D31,
  B01,
  B02,
  B03,
  B04,
  B05,
  B06,
  B07,
  S01,
  S02,
  S03,
  S04,
  S05,
  X01,
  X02,
  X03,
  X04,
  X05,
  X06,
  X07,
  X08,
  X09,
  X10,
  X11,
};

struct TCodeInfo {
  TCode code;
  std::string_view id;  // "D05"
  TLevel level;
  std::string_view title;  // what the finding is about, in a few words
  std::string_view fix;    // what to do about it
};

// The table of every code, in the order of the enum.
std::span<const TCodeInfo> Codes();
const TCodeInfo& InfoOf(TCode code);

struct TFinding {
  int line = 0;  // 1-based; 0 for the file as a whole
  TCode code = TCode::F01;
  std::string text;  // what is wrong there, with the author's own texts quoted

  TLevel level() const { return InfoOf(code).level; }
};

bool HasErrors(const std::vector<TFinding>& findings);
int CountOf(const std::vector<TFinding>& findings, TLevel level);
// "  line 7: error D05: ..." lines, in line order (the file's own findings first).
std::string FindingsText(const std::vector<TFinding>& findings);

}  // namespace Host
