// The settings file: the window position, the last end point, the chosen colour, line type and
// width, and the preset list, kept beside the executable from one run to the next. Lines 1 to 7
// hold the values of TSettingsValues in the order of kLines below; line 8 the number of presets
// (written for people reading the file, never read back); the presets follow, one per line, to
// the end of the file.
//
// A dialog and a line run may be at work at the same moment (the dialog left open while the host
// runs a line switch). Each read the file when it began; each saves only what it changed itself,
// into the file as it is when it saves, so neither undoes the other.
#include <bit>
#include <iterator>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"
#include "Unit1.h"

namespace Unit1 {

namespace {

// The settings as a file holds them.
struct TSettings : TSettingsValues {
  std::vector<std::u16string> Presets;
};

// What a run may change of the settings, each part saved as a whole or not at all: the window's
// position, the last end point, the choice of colour, line type and width.
enum class TPart { Window, EndPoint, Choice };

// Lines 1 to 7 of the file, in order: the value each holds and the part it belongs to.
struct TLine {
  std::variant<int32_t TSettingsValues::*, double TSettingsValues::*> value;
  TPart part;
};
constexpr TLine kLines[] = {
    {&TSettingsValues::Left, TPart::Window},     {&TSettingsValues::Top, TPart::Window},
    {&TSettingsValues::LastPx, TPart::EndPoint}, {&TSettingsValues::LastPy, TPart::EndPoint},
    {&TSettingsValues::col, TPart::Choice},      {&TSettingsValues::ltp, TPart::Choice},
    {&TSettingsValues::wid, TPart::Choice},
};
constexpr std::size_t kFirstPresetLine = std::size(kLines) + 2;  // after the count on line 8

void ReadLine(TSettingsValues& s, const TLine& line, std::u16string_view text) {
  std::visit(
      [&](auto member) {
        if constexpr (std::is_same_v<decltype(member), double TSettingsValues::*>) {
          s.*member = MyFunc::ToFloat(text);
        } else {
          s.*member = MyFunc::ToInt(text);
        }
      },
      line.value);
}

std::u16string LineText(const TSettingsValues& s, const TLine& line) {
  return std::visit(
      [&](auto member) {
        if constexpr (std::is_same_v<decltype(member), double TSettingsValues::*>) {
          return MyFunc::FloatToText(s.*member);
        } else {
          return MyFunc::IntToText(s.*member);
        }
      },
      line.value);
}

// Two values of a line are the same (a double by its bits: a run that moved its end point by the
// smallest step, or from 0 to -0, has moved it).
bool SameValue(const TSettingsValues& a, const TSettingsValues& b, const TLine& line) {
  return std::visit(
      [&](auto member) {
        if constexpr (std::is_same_v<decltype(member), double TSettingsValues::*>) {
          return std::bit_cast<std::uint64_t>(a.*member) == std::bit_cast<std::uint64_t>(b.*member);
        } else {
          return a.*member == b.*member;
        }
      },
      line.value);
}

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
  for (std::size_t k = 0; k < lines.size() && k < std::size(kLines); ++k)
    ReadLine(s, kLines[k], lines[k]);
  // The count on line 8 is not trusted: a preset list edited by hand keeps every line it has. The
  // lines read become the list itself rather than being moved into another, which would hold a
  // long list twice while it grows.
  if (lines.size() >= kFirstPresetLine) {
    lines.erase(lines.begin(), lines.begin() + (kFirstPresetLine - 1));
    s.Presets = std::move(lines);
  }
  return TFound::File;
}

// A fingerprint of one preset (FNV-1a over its length and units). A run keeps the list it read as
// these alone, so that it can tell what it added and removed without holding the list twice (the
// largest part of the file).
std::uint64_t Fingerprint(std::u16string_view preset) {
  std::uint64_t h = 0xcbf29ce484222325u;
  const std::uint64_t length = preset.size();
  for (int i = 0; i < 8; ++i) {
    h ^= (length >> (8 * i)) & 0xFF;
    h *= 0x100000001b3u;
  }
  for (const char16_t c : preset) {
    h ^= static_cast<std::uint64_t>(c);
    h *= 0x100000001b3u;
  }
  return h;
}

std::vector<std::uint64_t> Fingerprints(const std::vector<std::u16string>& presets) {
  std::vector<std::uint64_t> prints;
  prints.reserve(presets.size());
  for (const std::u16string& p : presets) prints.push_back(Fingerprint(p));
  return prints;
}

// True when the list is the one that was read.
bool AsRead(const std::vector<std::u16string>& presets, const std::vector<std::uint64_t>& read) {
  if (presets.size() != read.size()) return false;
  for (std::size_t i = 0; i < presets.size(); ++i)
    if (Fingerprint(presets[i]) != read[i]) return false;
  return true;
}

// The list of the file as it is now with a run's own changes: what it added relative to the list
// it read (appended, in its order) and what it removed (the same entries taken out, as often as
// it took them out; an entry that another run removed already is not removed twice).
std::vector<std::u16string> WithChanges(std::vector<std::u16string> now,
                                        const std::vector<std::uint64_t>& read,
                                        const std::vector<std::u16string>& mine) {
  std::unordered_map<std::uint64_t, std::size_t> unmatched;  // read, and not (yet) found in mine
  for (const std::uint64_t p : read) ++unmatched[p];
  std::vector<const std::u16string*> added;
  for (const std::u16string& p : mine) {
    const auto at = unmatched.find(Fingerprint(p));
    if (at != unmatched.end() && at->second > 0) {
      --at->second;
    } else {
      added.push_back(&p);
    }
  }
  // What is left unmatched of the list read is what this run removed.
  std::erase_if(now, [&unmatched](const std::u16string& p) {
    const auto at = unmatched.find(Fingerprint(p));
    if (at == unmatched.end() || at->second == 0) return false;
    --at->second;
    return true;
  });
  for (const std::u16string* p : added) now.push_back(*p);
  return now;
}

}  // namespace

void TForm1::OpenDatFile() {
  static_cast<TSettingsValues&>(*this) = TSettingsValues{};
  ListBox1.clear();
  DatUnreadable_ = false;
  Read_ = TSettingsRead{};

  if (DatIsExe_) return;
  TSettings s;
  // A file that cannot be read leaves every default; nothing of it is half used. Its presets are
  // still in it, though (it may only be held by another program, or lack a permission for now),
  // so it is not written over at the end of the run.
  const TFound found = ReadSettings(DatFile, s);
  if (found == TFound::Unreadable) DatUnreadable_ = true;
  if (found != TFound::File) return;
  static_cast<TSettingsValues&>(*this) = s;
  ListBox1 = std::move(s.Presets);
  static_cast<TSettingsValues&>(Read_) = s;
  Read_.Presets = Fingerprints(ListBox1);
}

void TForm1::StoreChoice(int32_t colour, int32_t lineType, int32_t width) {
  col = colour;
  ltp = lineType;
  wid = width;
  ChoiceStored_ = true;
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
  if (found == TFound::NoFile) {
    // Gone meanwhile, or never there: what this run began with, with its changes.
    static_cast<TSettingsValues&>(now) = Read_;
  }
  // This run's own changes: each part of which any value differs from what it read, and the
  // choice that OK confirmed (the dialog closed last decides it, even where it kept what it read).
  const TSettingsValues& mine = *this;
  for (const TPart part : {TPart::Window, TPart::EndPoint, TPart::Choice}) {
    bool changed = part == TPart::Choice && ChoiceStored_;
    for (const TLine& line : kLines)
      changed = changed || (line.part == part && !SameValue(mine, Read_, line));
    if (!changed) continue;
    for (const TLine& line : kLines)
      if (line.part == part)
        std::visit([&](auto member) { now.*member = mine.*member; }, line.value);
  }
  // The presets: this run's list where nobody else changed the file's meanwhile (or it is gone);
  // the file's where this run changed nothing (the same list, taken over rather than copied); else
  // the file's with this run's changes.
  const bool othersKept = found == TFound::NoFile || AsRead(now.Presets, Read_.Presets);
  const bool mineKept = AsRead(ListBox1, Read_.Presets);
  const bool ownList = found == TFound::NoFile || (othersKept && !mineKept);
  if (!othersKept && !mineKept)
    now.Presets = WithChanges(std::move(now.Presets), Read_.Presets, ListBox1);

  const std::vector<std::u16string>& presets = ownList ? ListBox1 : now.Presets;
  std::vector<std::u16string> lines;
  lines.reserve(kFirstPresetLine - 1 + presets.size());
  for (const TLine& line : kLines) lines.push_back(LineText(now, line));
  lines.push_back(MyFunc::IntToText(static_cast<int32_t>(presets.size())));
  if (ownList) {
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
