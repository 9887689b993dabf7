// Unit JwwGaibu: the exchange with the host CAD program.
//
// The host writes the state of its drawing into a text file of records, starts the tool, and reads
// the same file back as drawing commands. TJGdata reads every record kind of that file into typed
// data, keeps the working attributes, an entity store and an output buffer, and writes the buffer
// back. One exchange object serves one run of a tool.
//
// Arrays are std::vector paired with an explicit count, as the host's own tools keep them: only the
// first count elements are valid, and the vector may be longer (it grows in steps of 1000).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace JwwGaibu {

// ---- Exchange records -----------------------------------------------------------------------

// One indicated point. sta says how the host marked it: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch".
struct TJwwIndPoint {
  bool flg = false;
  double x = 0.0;
  double y = 0.0;
  int32_t sta = 0;
};

// One entry of the order list: kind code and 0-based index in the array of that kind.
struct TJwwEntNo {
  int32_t yn = 0;
  int32_t no = 0;
};

// The attributes every entity carries. Attr holds the marks "z1" ... "z5" as bits 1, 2, 4, 8, 16.
struct TJwwEntAttr {
  int32_t IPNo = 0;
  int32_t LGrp = 0;
  int32_t Lay = 0;
  int32_t Col = 0;
  int32_t Ltp = 0;
  int32_t Wid = 0;
  int32_t Attr = 0;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int32_t CrvNo = 0;  // polyline group, 0 for none
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0.0, cy = 0.0, cr = 0.0, sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

// A font name, held once however many texts carry it: every text (and dimension) stamped with
// the same working font shares one copy, so that a long name costs its length once, not once per
// text. It reads like a std::u16string (it converts to one, and to a view, implicitly), compares
// with texts, and is assigned from them; the name itself never changes in place.
class TJwwFontName {
 public:
  TJwwFontName() = default;
  TJwwFontName(std::u16string s) : p_(std::make_shared<const std::u16string>(std::move(s))) {}
  TJwwFontName(std::u16string_view s) : TJwwFontName(std::u16string(s)) {}
  TJwwFontName(const char16_t* s) : TJwwFontName(std::u16string(s)) {}

  const std::u16string& str() const { return p_ ? *p_ : Empty(); }
  operator const std::u16string&() const { return str(); }
  operator std::u16string_view() const { return str(); }
  std::size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  const char16_t* data() const { return str().data(); }

  // Equal names; the same copy is known at once, without comparing the units.
  friend bool operator==(const TJwwFontName& a, const TJwwFontName& b) {
    return a.p_ == b.p_ || a.str() == b.str();
  }
  friend bool operator==(const TJwwFontName& a, std::u16string_view b) { return a.str() == b; }
  friend bool operator==(const TJwwFontName& a, const std::u16string& b) { return a.str() == b; }
  friend bool operator==(const TJwwFontName& a, const char16_t* b) { return a.str() == b; }

 private:
  static const std::u16string& Empty() {
    static const std::u16string empty;
    return empty;
  }
  std::shared_ptr<const std::u16string> p_;
};

struct TJwwEntText {
  TJwwEntAttr att;
  int32_t no = 0;  // which text record key, 0 ... 9
  int32_t cc = 0;  // the "cc" value, 0 ... 8
  int32_t cn = 0;  // text kind, 0 ... 10
  double mw = 0.0, mh = 0.0, md = 0.0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  TJwwFontName fo;    // font name, shared with every text of the same working font
  std::u16string st;  // the text
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
  int32_t cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0.0, py = 0.0;
  std::u16string nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int32_t Color = 0;  // RGB value
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int32_t Color = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TJwwEntSldC {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  int32_t fl = 0;
};

struct TJwwEntSldD {
  TJwwEntAttr att;
  int32_t Color = 0;
  double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0, ri = 0.0;
};

// One segment of a polyline being built for output.
struct TJwwPLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// The settings of one text kind.
struct TJwwMojisyu {
  double mw = 0.0, mh = 0.0, md = 0.0;
  int32_t mc = 0;
};

// ---- Entity kinds ----------------------------------------------------------------------------

// The kinds of entity that the store holds, valued as the kind codes of the order list (yn). Each
// kind has an array of its own; two pairs of kinds share a record type: TJwwEntSldC for SolidC and
// SolidE, TJwwEntSldD for SolidO and SolidG. A new kind goes at the end, and kLastEntKind with it.
enum class TEntKind : int32_t {
  Line = 1,
  Circle,
  Arc,
  Text,
  Point,
  Mark,
  Dim,
  Block,
  Solid2,
  Solid3,
  Solid4,
  SolidC,
  SolidE,
  SolidO,
  SolidG,
};
inline constexpr TEntKind kLastEntKind = TEntKind::SolidG;

// Every kind, in the order of the codes.
inline constexpr auto kEntKinds = [] {
  std::array<TEntKind, static_cast<std::size_t>(kLastEntKind)> kinds{};
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<TEntKind>(i + 1);
  return kinds;
}();

// The kind codes as plain integers, for the order list's yn.
enum : int32_t {
  kKindLine = static_cast<int32_t>(TEntKind::Line),
  kKindCircle = static_cast<int32_t>(TEntKind::Circle),
  kKindArc = static_cast<int32_t>(TEntKind::Arc),
  kKindText = static_cast<int32_t>(TEntKind::Text),
  kKindPoint = static_cast<int32_t>(TEntKind::Point),
  kKindMark = static_cast<int32_t>(TEntKind::Mark),
  kKindDim = static_cast<int32_t>(TEntKind::Dim),
  kKindBlock = static_cast<int32_t>(TEntKind::Block),
  kKindSolid2 = static_cast<int32_t>(TEntKind::Solid2),
  kKindSolid3 = static_cast<int32_t>(TEntKind::Solid3),
  kKindSolid4 = static_cast<int32_t>(TEntKind::Solid4),
  kKindSolidC = static_cast<int32_t>(TEntKind::SolidC),
  kKindSolidE = static_cast<int32_t>(TEntKind::SolidE),
  kKindSolidO = static_cast<int32_t>(TEntKind::SolidO),
  kKindSolidG = static_cast<int32_t>(TEntKind::SolidG),
};

// The name of a kind for reports, in English: "line", "circle", ..., "circular solid G"; plural
// ("lines") when plural is true. "entity" / "entities" for a value that is no kind.
inline const char* EntKindName(TEntKind kind, bool plural = false) {
  // No default: the compiler names a kind without a name.
  switch (kind) {
    case TEntKind::Line:
      return plural ? "lines" : "line";
    case TEntKind::Circle:
      return plural ? "circles" : "circle";
    case TEntKind::Arc:
      return plural ? "arcs" : "arc";
    case TEntKind::Text:
      return plural ? "texts" : "text";
    case TEntKind::Point:
      return plural ? "points" : "point";
    case TEntKind::Mark:
      return plural ? "marks" : "mark";
    case TEntKind::Dim:
      return plural ? "dimensions" : "dimension";
    case TEntKind::Block:
      return plural ? "blocks" : "block";
    case TEntKind::Solid2:
      return plural ? "solids of two points" : "solid of two points";
    case TEntKind::Solid3:
      return plural ? "solids of three points" : "solid of three points";
    case TEntKind::Solid4:
      return plural ? "solids of four points" : "solid of four points";
    case TEntKind::SolidC:
      return plural ? "circular solids C" : "circular solid C";
    case TEntKind::SolidE:
      return plural ? "circular solids E" : "circular solid E";
    case TEntKind::SolidO:
      return plural ? "circular solids O" : "circular solid O";
    case TEntKind::SolidG:
      return plural ? "circular solids G" : "circular solid G";
  }
  return plural ? "entities" : "entity";
}

// ---- The exchange object --------------------------------------------------------------------

class TJGdata {
  // Tests look at the working attributes and write flags through this accessor.
  friend struct TJGdataAccess;
  // The record rows of the reader (exchange/Reader.h) and the way an entity joins the store
  // (exchange/EntityStore.h), internal to the library.
  friend struct TJGdataReader;
  friend struct TJGdataStore;
  // The emitters of the replay (exchange/Replay.h), which write a stored text's font through
  // S_FontOf.
  friend struct TJGdataReplay;

 private:
  // Write flags: true means the next output command for the attribute writes its record whatever
  // the value. While reading, the first six also mark "no record of this attribute read yet".
  bool w_FlgLGrp = true;
  bool w_FlgLay = true;
  bool w_FlgCol = true;
  bool w_FlgLtp = true;
  bool w_FlgWid = true;
  bool w_FlgMjs = true;
  bool w_FlgMbs = true;
  bool w_FlgFont = true;
  bool w_FlgPCol = true;
  bool w_FlgSCol = true;

  // Working attributes, shared by the reader, the output commands and the entity store.
  int32_t w_IPNo = 0;
  int32_t w_LGrp = 0;
  int32_t w_Lay = 0;
  int32_t w_Col = 1;
  int32_t w_Ltp = 1;
  int32_t w_Wid = 0;
  int32_t w_Mjs = 1;
  double w_MjsW = 2.0;
  double w_MjsH = 2.0;
  double w_MjsD = 0.0;
  int32_t w_MjsC = 1;
  int32_t w_Mbs = 0;
  TJwwFontName w_Font;  // stamped on every text: each of them shares this copy
  int32_t w_Attr = 0;
  int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  // The dimension (1 + its index) whose text record came without a text: the library writes a
  // dimension's text on the line after that record, so the next line may be its text.
  int32_t w_DimTxtNo = 0;
  int32_t w_PtCol = 1;
  int32_t w_SlCol = 0;

 public:
  // ---- Data read from the exchange file ----
  bool MojiCode = false;  // the file was read as UTF-8
  double Jikukaku = 0.0;  // axis angle, degrees
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0;
  double ZumenYsize = 841.0;
  std::array<TJwwMojisyu, 11> Mojisyu{};  // indexes 1 ... 10; element 0 is not used
  std::array<int32_t, 356> RGB{};
  bool Zusun = false;
  double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
  int32_t CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int32_t CurMjsC = 1;
  std::u16string CurFont;
  std::vector<TJwwIndPoint> IPoints;  // 100 elements, by point number 1 ... 99
  int32_t IPointN = 0;
  bool WidF = false;
  std::vector<int32_t> LGrpStat;         // 16
  std::vector<std::u16string> LGrpName;  // 16
  std::vector<int32_t> LayStat;          // 256, index group * 16 + layer
  std::vector<std::u16string> LayName;   // 256

  // ---- The entity store ----
  int32_t EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int32_t EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  // the pending dimension line
  int32_t EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  int32_t EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  int32_t EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  int32_t EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  int32_t EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  int32_t EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  int32_t EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  int32_t EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  int32_t EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  int32_t EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  int32_t EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  int32_t EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  int32_t EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  int32_t EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;

  // ---- Views over the entity store ----
  // The valid elements of each kind and of the order list: the first count elements, never the
  // zeroed padding behind them (the arrays grow in steps of 1000, so EntLine.size() is no count).
  // For range-for loops:  for (TJwwEntLine& l : jg.EntLines()) ...
  // A view stays valid until its array grows (an entity of that kind added, a file read).
  std::span<TJwwEntNo> EntNos() { return Counted(EntNo, EntN); }
  std::span<const TJwwEntNo> EntNos() const { return Counted(EntNo, EntN); }
  std::span<TJwwEntLine> EntLines() { return Counted(EntLine, EntLineN); }
  std::span<const TJwwEntLine> EntLines() const { return Counted(EntLine, EntLineN); }
  std::span<TJwwEntCircle> EntCircs() { return Counted(EntCirc, EntCircN); }
  std::span<const TJwwEntCircle> EntCircs() const { return Counted(EntCirc, EntCircN); }
  std::span<TJwwEntArc> EntArcs() { return Counted(EntArc, EntArcN); }
  std::span<const TJwwEntArc> EntArcs() const { return Counted(EntArc, EntArcN); }
  std::span<TJwwEntText> EntTexts() { return Counted(EntText, EntTextN); }
  std::span<const TJwwEntText> EntTexts() const { return Counted(EntText, EntTextN); }
  std::span<TJwwEntPnt> EntPnts() { return Counted(EntPnt, EntPntN); }
  std::span<const TJwwEntPnt> EntPnts() const { return Counted(EntPnt, EntPntN); }
  std::span<TJwwEntMark> EntMarks() { return Counted(EntMark, EntMarkN); }
  std::span<const TJwwEntMark> EntMarks() const { return Counted(EntMark, EntMarkN); }
  std::span<TJwwEntDim> EntDims() { return Counted(EntDim, EntDimN); }
  std::span<const TJwwEntDim> EntDims() const { return Counted(EntDim, EntDimN); }
  std::span<TJwwEntBlk> EntBlks() { return Counted(EntBlk, EntBlkN); }
  std::span<const TJwwEntBlk> EntBlks() const { return Counted(EntBlk, EntBlkN); }
  std::span<TJwwEntSld2> EntSld2s() { return Counted(EntSld2, EntSld2N); }
  std::span<const TJwwEntSld2> EntSld2s() const { return Counted(EntSld2, EntSld2N); }
  std::span<TJwwEntSld3> EntSld3s() { return Counted(EntSld3, EntSld3N); }
  std::span<const TJwwEntSld3> EntSld3s() const { return Counted(EntSld3, EntSld3N); }
  std::span<TJwwEntSld4> EntSld4s() { return Counted(EntSld4, EntSld4N); }
  std::span<const TJwwEntSld4> EntSld4s() const { return Counted(EntSld4, EntSld4N); }
  std::span<TJwwEntSldC> EntSldCs() { return Counted(EntSldC, EntSldCN); }
  std::span<const TJwwEntSldC> EntSldCs() const { return Counted(EntSldC, EntSldCN); }
  std::span<TJwwEntSldC> EntSldEs() { return Counted(EntSldE, EntSldEN); }
  std::span<const TJwwEntSldC> EntSldEs() const { return Counted(EntSldE, EntSldEN); }
  std::span<TJwwEntSldD> EntSldOs() { return Counted(EntSldO, EntSldON); }
  std::span<const TJwwEntSldD> EntSldOs() const { return Counted(EntSldO, EntSldON); }
  std::span<TJwwEntSldD> EntSldGs() { return Counted(EntSldG, EntSldGN); }
  std::span<const TJwwEntSldD> EntSldGs() const { return Counted(EntSldG, EntSldGN); }

  // ---- Output state ----
  int32_t t_MemN = 0;
  std::vector<std::u16string> t_Mem;  // the output buffer, one record per element
  int32_t t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;  // the polyline being built; length always t_PLineN
  int32_t aCol = 0;                // RGB value of the colour last set by A_Col, A_Mjs, A_PCol
  int32_t aSCol = 0;               // RGB value of the working solid colour

  // ---- Life cycle and frame ----
  TJGdata();           // Create: builds the object and runs DataInit
  virtual ~TJGdata();  // Destroy: DataFree
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  void DataInit();
  void DataFree();
  void StopJwwGaibu();
  bool OpenTempFile(const std::u16string& fn);
  // Replaces fn with the output buffer ("hq" when it is empty), whatever read-only mark fn carries;
  // when that fails, fn is taken out of the host's way (DiscardTempFile) and false returned.
  bool SaveTempFile(const std::u16string& fn);
  static void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);
  void S_Init();
  void SendMem(std::u16string s);
  // What the tool tells the host besides entities, each a record of its own: "h#" and the text
  // (a note the host shows), "he" and the text (an error message the host shows), each on one
  // line (a run of control characters, a line break among them, becomes one blank), and "hd": the
  // host deletes the entities that the user selected. Without "hd" the host keeps the selection
  // and draws what the tool wrote beside it, so a tool that writes changed entities back in
  // place of the selected ones says S_Delete first.
  void S_Comment(std::u16string_view s);
  void S_Error(std::u16string_view s);
  void S_Delete();

  // ---- Attribute commands (change-tracked records) ----
  void S_LGrp(int32_t lgrp);
  void S_Lay(int32_t lay);
  void S_Col(int32_t col, int32_t mode);
  void S_Ltp(int32_t ltp, int32_t mode);
  void S_Wid(int32_t wid);
  void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void S_Mbs(int32_t mbs);
  void S_Font(std::u16string_view fnt);
  void S_PCol(int32_t col, int32_t mode);
  void S_SCol(int32_t col);
  void S_SColRGB(int32_t r, int32_t g, int32_t b);
  void S_Attr(int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

  // ---- Line, point, circle and arc commands ----
  void S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, int32_t cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  void S_Area();

  // ---- Text, dimension and solid commands ----
  void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                int32_t cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                int32_t cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // ---- Entity store: attribute setters ----
  void A_LGrp(int32_t lgrp);
  void A_Lay(int32_t lay);
  void A_Col(int32_t col, int32_t mode);
  void A_Ltp(int32_t ltp, int32_t mode);
  void A_Wid(int32_t wid);
  void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
  void A_Mbs(int32_t mbs);
  void A_Font(std::u16string_view fnt);
  void A_PCol(int32_t col, int32_t mode);
  void A_SCol(int32_t col);
  void A_SColRGB(int32_t r, int32_t g, int32_t b);
  void A_Attr(int32_t att);

  // ---- Entity store: adders ----
  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int32_t acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int32_t acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);

  // ---- Replay of the entity store ----
  void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                int32_t a8);
  void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                 int32_t a8);

 private:
  // The first count elements of an array; a count beyond the array (a caller that released the
  // arrays with DataFree and kept the counts) is cut to the array, a negative one is none.
  template <typename T>
  static std::span<T> Counted(std::vector<T>& a, int32_t count) {
    return std::span<T>(a.data(),
                        count <= 0 ? 0 : std::min(a.size(), static_cast<std::size_t>(count)));
  }
  template <typename T>
  static std::span<const T> Counted(const std::vector<T>& a, int32_t count) {
    return std::span<const T>(a.data(),
                              count <= 0 ? 0 : std::min(a.size(), static_cast<std::size_t>(count)));
  }

  // Defined below the class: every entity read or added passes through them.
  inline void AddEntNo(int32_t yn, int32_t no);
  TJwwEntAttr CurAttr() const {
    return TJwwEntAttr{w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Attr};
  }
  // S_Font for the font of a stored text (the replay): the same record, and the working font
  // shares the text's copy of the name afterwards.
  void S_FontOf(const TJwwFontName& fnt);
  // Fills a text (or a dimension's text) from the working attributes: att from CurAttr, size and
  // colour from the text kind table for kinds 1 ... 10 and from the free size otherwise.
  void FillText(TJwwEntText& t, int32_t no, double x1, double y1, double x2, double y2,
                std::u16string_view st) const;
  // Interprets one line of the exchange file: cuts it into tokens (Tokenizer.cpp) and hands them
  // to the dispatch table (ReaderDispatch.cpp). A line that is all ASCII may come as its bytes.
  void ParseLine(std::u16string_view s);
  void ParseLine(std::string_view asciiLine);

  // The text kind and free size that S_Mjs and A_Mjs set: with mode 1 the colour is mapped by
  // ColCode first; an unknown kind means the host's current one, and when that is the free size,
  // the host's free size and colour replace the caller's.
  void ResolveMjs(int32_t& mjs, double& mw, double& mh, double& md, int32_t& col,
                  int32_t mode) const;
  int32_t ColCode(int32_t i) const;
  int32_t LtpCode(int32_t i) const;
  int32_t ColToRGB(int32_t code) const;
};

// Takes the exchange file fn out of the host's way after a run that has nothing for the host to
// draw, so that the host never reads its own records back as drawing commands. In this order,
// until one succeeds: fn is replaced with the empty output "hq", or with the host's error record
// "he" followed by message when there is one (on one line, as S_Error writes it; the host shows
// it instead of a bare "not executed"), in UTF-8 with its mark when utf8 is true and in the ANSI
// code page otherwise (a file is made where there was none, and a read-only mark on the host's file
// is cleared: it is the host's scratch file); it is overwritten in place with "hq" (after the UTF-8
// mark when the file starts with one), for a folder that takes no new files but lets the file be
// written; it is deleted. True when one of them succeeded or there is no file: the host then reads
// nothing of its own. SaveTempFile does this itself when its write fails; a tool calls it when its
// run fails before that.
bool DiscardTempFile(const std::u16string& fn, std::u16string_view message = {}, bool utf8 = false);

// The growth rule of the output buffer, the order list and every entity array: the count is
// incremented first; when it then is 1 modulo 1000 the array's length becomes count + 999 (new
// elements zero). std::vector::resize grows its capacity geometrically, so appending stays
// amortised constant time although the length steps by 1000. count must not be negative.
template <typename T>
inline void GrowFor(std::vector<T>& a, int32_t& count) {
  ++count;
  // In normal use this resizes exactly when count % 1000 == 1, to count + 999. It also repairs an
  // array that is shorter than its count (a caller may have released the arrays with DataFree and
  // kept the counts), and it never shrinks.
  const std::size_t need = (static_cast<std::size_t>(count - 1) / 1000 + 1) * 1000;
  if (a.size() < need) a.resize(need);
}

inline void TJGdata::AddEntNo(int32_t yn, int32_t no) {
  GrowFor(EntNo, EntN);
  EntNo[static_cast<std::size_t>(EntN - 1)] = TJwwEntNo{yn, no};
}

// ---- The entity store by kind -----------------------------------------------------------------
//
// Whatever handles entities of every kind (drawing, copying, writing back, checking) goes through
// one of these, so that a new kind is one more case in VisitEntArray and a compile error wherever
// a caller has no overload for its record type.

namespace detail {
// Inlined into each caller, so that a visit that needs one kind (the lines of a polyline pass)
// folds down to that kind's test rather than a jump through the whole table.
template <typename Data, typename F>
[[gnu::always_inline]] inline bool VisitEntArrayOf(Data& d, TEntKind kind, F& f) {
  // No default: the compiler names a kind that has no case here.
  // clang-format off
  switch (kind) {
    case TEntKind::Line: f(kind, d.EntLine, d.EntLineN); return true;
    case TEntKind::Circle: f(kind, d.EntCirc, d.EntCircN); return true;
    case TEntKind::Arc: f(kind, d.EntArc, d.EntArcN); return true;
    case TEntKind::Text: f(kind, d.EntText, d.EntTextN); return true;
    case TEntKind::Point: f(kind, d.EntPnt, d.EntPntN); return true;
    case TEntKind::Mark: f(kind, d.EntMark, d.EntMarkN); return true;
    case TEntKind::Dim: f(kind, d.EntDim, d.EntDimN); return true;
    case TEntKind::Block: f(kind, d.EntBlk, d.EntBlkN); return true;
    case TEntKind::Solid2: f(kind, d.EntSld2, d.EntSld2N); return true;
    case TEntKind::Solid3: f(kind, d.EntSld3, d.EntSld3N); return true;
    case TEntKind::Solid4: f(kind, d.EntSld4, d.EntSld4N); return true;
    case TEntKind::SolidC: f(kind, d.EntSldC, d.EntSldCN); return true;
    case TEntKind::SolidE: f(kind, d.EntSldE, d.EntSldEN); return true;
    case TEntKind::SolidO: f(kind, d.EntSldO, d.EntSldON); return true;
    case TEntKind::SolidG: f(kind, d.EntSldG, d.EntSldGN); return true;
  }
  // clang-format on
  return false;
}

template <typename Data, typename F>
[[gnu::always_inline]] inline bool VisitEntOf(Data& d, const TJwwEntNo& e, F& f) {
  bool held = false;
  auto one = [&](TEntKind kind, auto& array, const int32_t& count) {
    // Both are public fields: an entry that points outside its array is skipped, not read.
    if (e.no < 0 || e.no >= count || static_cast<std::size_t>(e.no) >= array.size()) return;
    f(kind, array[static_cast<std::size_t>(e.no)]);
    held = true;
  };
  VisitEntArrayOf(d, static_cast<TEntKind>(e.yn), one);
  return held;
}
}  // namespace detail

// The array and the count of one kind, as the store keeps them: f(kind, array, count), where
// array is the kind's std::vector of records and count its count (both references, const for a
// const d). False, without calling f, for a value that is no kind.
template <typename F>
bool VisitEntArray(const TJGdata& d, TEntKind kind, F&& f) {
  return detail::VisitEntArrayOf(d, kind, f);
}
template <typename F>
bool VisitEntArray(TJGdata& d, TEntKind kind, F&& f) {
  return detail::VisitEntArrayOf(d, kind, f);
}

// The entity of one order-list entry: f(kind, record), with the record in the type of its kind
// (TJwwEntLine for Line, ..., TJwwEntSldC for SolidC and SolidE, TJwwEntSldD for SolidO and
// SolidG). False, without calling f, for a kind code that is no kind or an index outside the
// count of its kind.
//   VisitEnt(jg, e, [](TEntKind kind, const auto& ent) { ... });
template <typename F>
bool VisitEnt(const TJGdata& d, const TJwwEntNo& e, F&& f) {
  return detail::VisitEntOf(d, e, f);
}
template <typename F>
bool VisitEnt(TJGdata& d, const TJwwEntNo& e, F&& f) {
  return detail::VisitEntOf(d, e, f);
}

// A visitor made of one lambda per record type, for VisitEnt: a record type that none of them
// takes does not compile, so a new kind cannot be missed.
//   VisitEnt(jg, e, Overloaded{[](TEntKind, const TJwwEntLine& l) { ... }, ...});
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// Every entity in the order of the order list, as VisitEnt gives it; entries that point at no
// entity are left out.
template <typename F>
void ForEachEnt(const TJGdata& d, F&& f) {
  for (const TJwwEntNo& e : d.EntNos()) detail::VisitEntOf(d, e, f);
}
template <typename F>
void ForEachEnt(TJGdata& d, F&& f) {
  for (const TJwwEntNo& e : d.EntNos()) detail::VisitEntOf(d, e, f);
}

// The number of valid entities of a kind (the count, cut to its array); 0 for a value that is no
// kind.
int32_t EntCount(const TJGdata& d, TEntKind kind);

// Appends copies of some entities of `from` to the store of `to`, in the order given, each with
// its own attributes (not to's working ones): the entities at the given positions of from's order
// list. Positions outside the order list, and entries that point at no entity, are skipped. The
// text kind table (Mojisyu) and the layer groups' scales (LGrpScale) are copied as well, since the
// sizes of texts and a replay depend on them.
void CopyEnts(const TJGdata& from, std::span<const int32_t> orderListPositions, TJGdata& to);

}  // namespace JwwGaibu
