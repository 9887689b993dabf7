// The settings file: the window position, the last end point, the chosen colour, line type and
// width, and the preset list, kept beside the executable from one run to the next.
//
//   line 1, 2   left and top edge of the window in its normal state
//   line 3, 4   the last end point (x, y)
//   line 5, 6   colour and line type as dialog indexes
//   line 7      width, -1 for the host's current width
//   line 8      number of presets (written for people reading the file; never read back)
//   line 9 ...  the presets, one per line, to the end of the file
//
// A dialog and a line run may be at work at the same moment (the dialog left open while the host
// runs a line switch). Each read the file when it began; each saves only what it changed itself,
// into the file as it is when it saves, so neither undoes the other.
#include <bit>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"
#include "Unit1.h"

namespace Unit1 {

namespace {

// The settings as a file holds them.
struct TSettings {
  int32_t Left = 50, Top = 50;
  double LastPx = 0.0, LastPy = 0.0;
  int32_t col = 0, ltp = 0, wid = -1;
  std::vector<std::u16string> Presets;
};

enum class TFound { File, NoFile, Unreadable };

// Reads the settings file at path into s (the defaults where a line is missing): NoFile when there
// is none (s keeps the defaults), Unreadable when one is there but cannot be read (after waiting
// for a program that holds it; MyFunc::LastFileProblem says why).
TFound ReadSettings(const std::u16string& path, TSettings& s) {
  MyFunc::TextEncoding encoding;
  std::vector<std::u16string> lines;
  if (!MyFunc::ReadTextFile(path, encoding, lines))
    return MyFunc::LastFileProblem() == MyFunc::FileProblem::NotThere ? TFound::NoFile
                                                                      : TFound::Unreadable;
  // The count on line 8 is not trusted: a preset list edited by hand keeps every line it has.
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    std::u16string& line = lines[k - 1];
    switch (k) {
      case 1:
        s.Left = MyFunc::ToInt(line);
        break;
      case 2:
        s.Top = MyFunc::ToInt(line);
        break;
      case 3:
        s.LastPx = MyFunc::ToFloat(line);
        break;
      case 4:
        s.LastPy = MyFunc::ToFloat(line);
        break;
      case 5:
        s.col = MyFunc::ToInt(line);
        break;
      case 6:
        s.ltp = MyFunc::ToInt(line);
        break;
      case 7:
        s.wid = MyFunc::ToInt(line);
        break;
      case 8:
        break;
      default:
        s.Presets.push_back(std::move(line));
        break;
    }
  }
  return TFound::File;
}

// A fingerprint of a preset list (FNV-1a over the count, and each entry's length and units): a
// run that held the list twice to see whether it changed it would double the largest part of the
// file in memory.
std::uint64_t Fingerprint(const std::vector<std::u16string>& presets) {
  std::uint64_t h = 0xcbf29ce484222325u;
  const auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 0x100000001b3u;
    }
  };
  mix(presets.size());
  for (const std::u16string& p : presets) {
    mix(p.size());
    for (const char16_t c : p) {
      h ^= static_cast<std::uint64_t>(c);
      h *= 0x100000001b3u;
    }
  }
  return h;
}

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

void TForm1::OpenDatFile() {
  Left = 50;
  Top = 50;
  LastPx = 0.0;
  LastPy = 0.0;
  col = 0;
  ltp = 0;
  wid = -1;
  ListBox1.clear();
  DatUnreadable_ = false;
  Read_ = TSettingsRead{};
  Read_.Presets = Fingerprint(ListBox1);

  if (DatIsExe_) return;
  TSettings s;
  // A file that cannot be read leaves every default; nothing of it is half used. Its presets are
  // still in it, though (it may only be held by another program, or lack a permission for now),
  // so it is not written over at the end of the run.
  const TFound found = ReadSettings(DatFile, s);
  if (found == TFound::Unreadable) DatUnreadable_ = true;
  if (found != TFound::File) return;
  Left = s.Left;
  Top = s.Top;
  LastPx = s.LastPx;
  LastPy = s.LastPy;
  col = s.col;
  ltp = s.ltp;
  wid = s.wid;
  ListBox1 = std::move(s.Presets);
  Read_ = TSettingsRead{Left, Top, LastPx, LastPy, col, ltp, wid, Fingerprint(ListBox1)};
}

bool TForm1::SaveDatFile() {
  if (DatFile.empty()) return false;  // FormShow has not worked out the paths
  if (DatUnreadable_ || DatIsExe_) return false;
  // One save at a time: between reading the file again and replacing it, no other run may replace
  // it, or one of the two changes would be lost.
  const MyFunc::SaveLock lock(DatFile);
  LockRefused_ = !lock.Locked();
  if (LockRefused_) return false;
  TSettings now;
  const TFound found = ReadSettings(DatFile, now);
  if (found == TFound::Unreadable) return false;
  const bool presetsChanged = Fingerprint(ListBox1) != Read_.Presets;
  if (found == TFound::NoFile) {
    // Gone meanwhile, or never there: what this run began with, with its changes.
    now = TSettings{Read_.Left, Read_.Top, Read_.LastPx, Read_.LastPy,
                    Read_.col,  Read_.ltp, Read_.wid,    {}};
    if (!presetsChanged) now.Presets = ListBox1;
  }
  // This run's own changes: whatever of its fields differs from what it read.
  if (Left != Read_.Left || Top != Read_.Top) {
    now.Left = Left;
    now.Top = Top;
  }
  if (!SameBits(LastPx, Read_.LastPx) || !SameBits(LastPy, Read_.LastPy)) {
    now.LastPx = LastPx;
    now.LastPy = LastPy;
  }
  if (col != Read_.col || ltp != Read_.ltp || wid != Read_.wid) {
    now.col = col;
    now.ltp = ltp;
    now.wid = wid;
  }
  const std::vector<std::u16string>& presets = presetsChanged ? ListBox1 : now.Presets;

  std::vector<std::u16string> lines;
  lines.reserve(8 + presets.size());
  lines.push_back(MyFunc::IntToText(now.Left));
  lines.push_back(MyFunc::IntToText(now.Top));
  lines.push_back(MyFunc::FloatToText(now.LastPx));
  lines.push_back(MyFunc::FloatToText(now.LastPy));
  lines.push_back(MyFunc::IntToText(now.col));
  lines.push_back(MyFunc::IntToText(now.ltp));
  lines.push_back(MyFunc::IntToText(now.wid));
  lines.push_back(MyFunc::IntToText(static_cast<int32_t>(presets.size())));
  if (presetsChanged) {
    lines.insert(lines.end(), presets.begin(), presets.end());
  } else {
    // Taken over rather than copied: the list read now is not needed any more.
    for (std::u16string& p : now.Presets) lines.push_back(std::move(p));
    std::vector<std::u16string>().swap(now.Presets);
  }
  // The file is replaced as a whole (temporary file, then a move). When that fails the previous
  // file stays as it was: deleting it would throw away the user's presets for a passing fault
  // such as a full disk or a file held open by another program. Its data reach the disk before
  // the move, so that a power cut right after the run leaves the old or the new presets, never an
  // empty file.
  return MyFunc::WriteTextFile(DatFile, lines, /*utf8=*/true, MyFunc::Sync::Yes);
}

}  // namespace Unit1
