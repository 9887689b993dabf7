// The exchange object's life cycle, its output buffer and the frame of the exchange file: how the
// file is read into the object and how the output buffer is written back.
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "HugePages.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace JwwGaibu {

namespace {

// The host's default font.
const char16_t kDefaultFont[] = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

template <typename T>
void Release(std::vector<T>& a) {
  std::vector<T>().swap(a);
}

// The order list, the entity arrays, the output buffer and the polyline buffer; the counts are
// the caller's business.
void ReleaseStoreAndOutput(TJGdata& d) {
  Release(d.EntNo);
  for (const TEntKind kind : kEntKinds)
    VisitEntArray(d, kind, [](TEntKind, auto& array, int32_t&) { Release(array); });
  Release(d.t_Mem);
  Release(d.t_PLine);
}

}  // namespace

TJGdata::TJGdata() {
  DataInit();
}

TJGdata::~TJGdata() {
  DataFree();
}

void TJGdata::DataInit() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;

  w_IPNo = w_LGrp = w_Lay = w_Wid = w_Mbs = w_Attr = w_CrvNo = w_SlCol = 0;
  w_Col = w_Ltp = w_Mjs = w_MjsC = w_PtCol = 1;
  w_MjsW = w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_Font = kDefaultFont;
  w_CrvFl = w_DimFl = false;
  w_DimTxtNo = 0;

  MojiCode = Zusun = WidF = false;
  Jikukaku = AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  ZumenFile.clear();
  CurFont.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;  // an A0 sheet in millimetres
  ZumenYsize = 841.0;
  Mojisyu[0] = TJwwMojisyu{};
  for (int k = 1; k <= 10; ++k) Mojisyu[k] = TJwwMojisyu{3.0, 3.0, 0.0, 2};
  CurLGrp = CurLay = CurWid = 0;
  CurCol = CurLtp = CurMjs = CurMjsC = 1;
  CurMjsW = CurMjsH = 2.0;
  CurMjsD = 0.0;

  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());
  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;

  EntSunLine = TJwwEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  EntSunLine.x2 = 1.0;

  EntN = 0;
  for (const TEntKind kind : kEntKinds)
    VisitEntArray(*this, kind, [](TEntKind, auto&, int32_t& count) { count = 0; });
  ReleaseStoreAndOutput(*this);
  t_MemN = 0;
  t_PLineN = 0;
  aCol = aSCol = 0;
}

void TJGdata::DataFree() {
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(IPoints);
  ReleaseStoreAndOutput(*this);
}

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  Release(t_Mem);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) {
  a1 = a2;
}

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = w_Lay = w_Wid = w_Mbs = w_SlCol = 0;
  w_Col = w_Ltp = w_Mjs = w_MjsC = w_PtCol = 1;
  w_MjsW = w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_Font = kDefaultFont;
}

void TJGdata::SendMem(std::u16string s) {
  GrowFor(t_Mem, t_MemN);
  t_Mem[static_cast<std::size_t>(t_MemN - 1)] = std::move(s);
}

void TJGdata::S_Comment(std::u16string_view s) {
  // The file holds one record per line: a line break in the text would make the rest of it a
  // record of its own, which the host would obey as a command ("0 0 500 500" is a line). Every
  // control character becomes a blank, as the host would show it anyway.
  SendMem(u"h#" + MyFunc::OneLine(s));
}

namespace {

// Sets the capacity of an array of the entity store ahead for count + more elements, rounded up
// to the growth step, and for a large array to whole huge pages, which it asks to be backed by
// (HugePages.h). Only the capacity: the length still follows the growth rule. Failing to get the
// room changes nothing; the array then grows as usual.
template <typename T>
void ReserveAhead(std::vector<T>& a, int32_t count, std::size_t more) {
  const std::size_t have = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (more > a.max_size() / 2 - have - 1000) return;
  const std::size_t need = (have + more + 999) / 1000 * 1000;
  if (need <= a.capacity()) return;
  const bool large = need * sizeof(T) >= MyFunc::kHugePageSize;
  try {
    a.reserve(large ? MyFunc::HugePageBlockSize(need * sizeof(T)) / sizeof(T) : need);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (large) MyFunc::AdviseHugePages(a.data(), a.capacity() * sizeof(T));
}

// The fewest bytes of a file that can hold an entity, its line break included: a point ("pt 1"
// and a blank, which begins its third token) and a line ("1 2 3" and a blank, its fourth). A line
// count alone says nothing of how many entities a file can hold (a file of nothing but line breaks
// is all lines), so the room taken ahead is bounded by the size of the file as well.
constexpr std::size_t kFewestBytesPerEntity = 6;
constexpr std::size_t kFewestBytesPerLineEntity = 7;

}  // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  // The text layer reads the whole file before it hands over the first line, so a file that
  // cannot be read (or is not there) changes nothing but MojiCode. It says first what it read:
  // no line adds more than one entity, so once the number of lines and the size are known, the
  // order list and the line array (by far the largest kind in a host's file) get room for all of
  // them at once, instead of being copied to ever larger places while the file is read. Every
  // line then goes to ParseLine in the form it came in.
  class Sink final : public MyFunc::TextLineSink {
   public:
    explicit Sink(TJGdata& d) : d_(d) {}
    void Begin(const MyFunc::TextFileInfo& info) override {
      encoding = info.encoding;
      // The last line may lack its break.
      const std::size_t most =
          static_cast<std::size_t>(std::min<std::uint64_t>(info.bytes, SIZE_MAX - 1) + 1);
      ReserveAhead(d_.EntNo, d_.EntN, std::min(info.lines, most / kFewestBytesPerEntity));
      ReserveAhead(d_.EntLine, d_.EntLineN, std::min(info.lines, most / kFewestBytesPerLineEntity));
    }
    void Line(const MyFunc::TextLine& line) override {
      if (line.IsAscii()) {
        d_.ParseLine(line.AsciiBytes());
      } else {
        d_.ParseLine(line.Units());
      }
    }
    MyFunc::TextEncoding encoding = MyFunc::TextEncoding::Ansi;

   private:
    TJGdata& d_;
  };

  MojiCode = false;
  Sink sink(*this);
  if (!MyFunc::ReadTextFileLines(fn, sink)) return false;
  MojiCode = sink.encoding == MyFunc::TextEncoding::Utf8;
  return true;
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  // The exchange file is the host's scratch file, not the user's: a read-only mark on it (a folder
  // copied from a CD, a tool that marked it) stands in the way of every run and protects nothing.
  constexpr auto kClear = MyFunc::ReadOnlyMark::Clear;
  bool written;
  if (t_MemN <= 0) {
    written = MyFunc::WriteTextFile(fn, std::vector<std::u16string>{u"hq"}, MojiCode,
                                    MyFunc::Sync::No, kClear);
  } else {
    const std::size_t count = std::min(static_cast<std::size_t>(t_MemN), t_Mem.size());
    written = MyFunc::WriteTextFile(fn, t_Mem, count, MojiCode, MyFunc::Sync::No, kClear);
  }
  if (!written) {
    // The host must never read its own input back as drawing commands.
    const MyFunc::FileProblem why = MyFunc::LastFileProblem();
    DiscardTempFile(fn, {}, MojiCode);
    MyFunc::SetLastFileProblem(why);
    return false;
  }
  return true;
}

bool DiscardTempFile(const std::u16string& fn, std::u16string_view message, bool utf8) {
  try {
    // "hq" or an error record is what the host expects to find; a file that is gone altogether
    // leaves it to guess.
    std::u16string line = message.empty() ? u"hq" : u"he" + MyFunc::OneLine(message);
    if (MyFunc::WriteTextFile(fn, std::vector<std::u16string>{std::move(line)}, utf8,
                              MyFunc::Sync::No, MyFunc::ReadOnlyMark::Clear))
      return true;
  } catch (const std::bad_alloc&) {
    // The ways below need no memory to speak of.
  }
  if (!MyFunc::FileThere(fn)) return true;
  // A folder that takes no new files often refuses deletions too, while the file itself may
  // still be written: then it says "nothing to draw".
  return MyFunc::OverwriteWithLine(fn, "hq") || MyFunc::EraseFile(fn) || !MyFunc::FileThere(fn);
}

}  // namespace JwwGaibu
