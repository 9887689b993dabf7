// The settings file: the window position, the last end point, the chosen colour, line type and
// width, and the preset list, kept beside the executable from one run to the next.
//
//   line 1, 2   left and top edge of the window in its normal state
//   line 3, 4   the last end point (x, y)
//   line 5, 6   colour and line type as dialog indexes
//   line 7      width, -1 for the host's current width
//   line 8      number of presets (written for people reading the file; never read back)
//   line 9 ...  the presets, one per line, to the end of the file
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"
#include "Unit1.h"

namespace Unit1 {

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

  if (DatIsExe_ || !MyFunc::FileThere(DatFile)) return;
  MyFunc::TextEncoding encoding;
  std::vector<std::u16string> lines;
  // A file that cannot be read leaves every default; nothing of it is half used. Its presets are
  // still in it, though (it may only be held by another program, or lack a permission for now),
  // so it is not written over at the end of the run.
  if (!MyFunc::ReadTextFile(DatFile, encoding, lines)) {
    DatUnreadable_ = true;
    return;
  }

  // The count on line 8 is not trusted: a preset list edited by hand keeps every line it has.
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    const std::u16string& line = lines[k - 1];
    switch (k) {
      case 1:
        Left = MyFunc::ToInt(line);
        break;
      case 2:
        Top = MyFunc::ToInt(line);
        break;
      case 3:
        LastPx = MyFunc::ToFloat(line);
        break;
      case 4:
        LastPy = MyFunc::ToFloat(line);
        break;
      case 5:
        col = MyFunc::ToInt(line);
        break;
      case 6:
        ltp = MyFunc::ToInt(line);
        break;
      case 7:
        wid = MyFunc::ToInt(line);
        break;
      case 8:
        break;
      default:
        ListBox1.push_back(line);
        break;
    }
  }
}

bool TForm1::SaveDatFile() {
  if (DatFile.empty()) return false;  // FormShow has not worked out the paths
  if (DatUnreadable_ || DatIsExe_) return false;
  std::vector<std::u16string> lines;
  lines.reserve(8 + ListBox1.size());
  lines.push_back(MyFunc::IntToText(Left));
  lines.push_back(MyFunc::IntToText(Top));
  lines.push_back(MyFunc::FloatToText(LastPx));
  lines.push_back(MyFunc::FloatToText(LastPy));
  lines.push_back(MyFunc::IntToText(col));
  lines.push_back(MyFunc::IntToText(ltp));
  lines.push_back(MyFunc::IntToText(wid));
  lines.push_back(MyFunc::IntToText(static_cast<int32_t>(ListBox1.size())));
  lines.insert(lines.end(), ListBox1.begin(), ListBox1.end());
  // The file is replaced as a whole (temporary file, then a move). When that fails the previous
  // file stays as it was: deleting it would throw away the user's presets for a passing fault
  // such as a full disk or a file held open by another program. Its data reach the disk before
  // the move, so that a power cut right after the run leaves the old or the new presets, never an
  // empty file.
  return MyFunc::WriteTextFile(DatFile, lines, /*utf8=*/true, MyFunc::Sync::Yes);
}

}  // namespace Unit1
