// Attribute commands of TJGdata: the records that set layer group, layer, colour, line type,
// width, text kind, text "cc" value, font, point colour, solid colour and entity marks for the
// entity records that follow them.
//
// Every command but S_Attr is change-tracked: it remembers in its working attribute the value it
// last wrote and writes again only when the value changes or its write flag demands a record. A
// caller can therefore set the full set of attributes before every entity and only the changes
// reach the file. S_Init raises all flags, so the first call of each command after it writes.

#include <string>
#include <string_view>

#include "AttributeRules.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "RecordBuilder.h"

namespace JwwGaibu {

using detail::kSolidColourCode;
using detail::MeansCurrentFont;
using detail::NormalMbs;
using detail::NormalRgbComponent;
using detail::NormalWid;
using detail::RecordBuilder;

namespace {

// i + d with the wrap-around of 32-bit arithmetic: neither mapping below has an upper bound, and
// a huge index must not become undefined behaviour.
int32_t WrapAdd(int32_t i, int32_t d) {
  return static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(d));
}

}  // namespace

// ---- Dialog index to host code ------------------------------------------------------------------

// The dialog lists the host's current colour first, then "線色" 1 ... 9, then "SXF-" 1, 2 ...,
// which the host numbers from 101.
int32_t TJGdata::ColCode(int32_t i) const {
  if (i <= 0) return CurCol;
  if (i <= 9) return i;
  return WrapAdd(i, 91);
}

// The dialog lists the host's current line type first, then "線種" 1 ... 9 (codes 1 ... 9), the
// random and double-length line types (codes 11 ... 19) and "SXF-" 1, 2 ... (codes 31, 32 ...).
int32_t TJGdata::LtpCode(int32_t i) const {
  if (i <= 0) return CurLtp;
  if (i <= 9) return i;
  if (i <= 18) return i + 1;
  return WrapAdd(i, 12);
}

// ---- Layer group and layer ----------------------------------------------------------------------

void TJGdata::S_LGrp(int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  SendMem(RecordBuilder(u"lg").GluedHex(lgrp).Take());
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // The host's layer numbers are per group: after a group change the layer must be said again,
  // even when its number is the same.
  w_FlgLay = true;
}

void TJGdata::S_Lay(int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  SendMem(RecordBuilder(u"ly").GluedHex(lay).Take());
  w_Lay = lay;
  w_FlgLay = false;
}

// ---- Colour, line type, width -------------------------------------------------------------------

void TJGdata::S_Col(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgCol && col == w_Col) return;
  SendMem(RecordBuilder(u"lc").GluedInt(col).Take());
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
  if (mode == 1) ltp = LtpCode(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  SendMem(RecordBuilder(u"lt").GluedInt(ltp).Take());
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
  // A host that sent no width record does not take one back: say nothing, remember nothing.
  if (!WidF) return;
  wid = NormalWid(wid, CurWid);
  if (!w_FlgWid && wid == w_Wid) return;
  SendMem(RecordBuilder(u"lw").GluedInt(wid).Take());
  w_Wid = wid;
  w_FlgWid = false;
}

// ---- Text kind, cc value, font ------------------------------------------------------------------

void TJGdata::ResolveMjs(int32_t& mjs, double& mw, double& mh, double& md, int32_t& col,
                         int32_t mode) const {
  // The mapping comes first, so a colour taken from CurMjsC below is already a host code.
  if (mode == 1) col = ColCode(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;
    if (mjs == 0) {
      mw = CurMjsW;
      mh = CurMjsH;
      md = CurMjsD;
      col = CurMjsC;
    }
  }
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
  ResolveMjs(mjs, mw, mh, md, col, mode);
  // Size and colour matter only for the free size (kind 0); a kind 1 ... 10 brings its own.
  const bool sizeChanged =
      mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
  if (mjs != 0) {
    SendMem(RecordBuilder(u"cn").GluedInt(mjs).Take());
  } else {
    // The host reads the colour of the free size as a real number.
    SendMem(RecordBuilder(u"cn0").Real(mw).Real(mh).Real(md).Real(static_cast<double>(col)).Take());
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
  mbs = NormalMbs(mbs);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendMem(RecordBuilder(u"cc").GluedInt(mbs).Take());
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  const std::u16string_view font = MeansCurrentFont(fnt) ? std::u16string_view(CurFont) : fnt;
  const std::u16string_view working = w_Font;
  // The font of a stored text is mostly the working font's own copy (S_FontOf): known at once.
  const bool same = font.data() == working.data() && font.size() == working.size();
  if (!w_FlgFont && (same || font == working)) return;
  // The font key is c, n, a double quote and a dollar sign, followed directly by the name; there
  // is no closing quote.
  SendMem(RecordBuilder(u"cn\"$").GluedText(font).Take());
  w_Font = font;
  w_FlgFont = false;
}

void TJGdata::S_FontOf(const TJwwFontName& fnt) {
  S_Font(fnt);
  // The working font takes the text's copy, so that the next text of this font finds it the same
  // without comparing: a replay of many texts in one long name would compare the whole name each
  // time. Compared once here, for each copy that comes along.
  if (std::u16string_view(w_Font).data() != fnt.data() && w_Font == fnt) w_Font = fnt;
}

// ---- Point colour, solid colour -----------------------------------------------------------------

void TJGdata::S_PCol(int32_t col, int32_t mode) {
  if (mode == 1) col = ColCode(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  SendMem(RecordBuilder(u"pn").GluedInt(col).Take());
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
  col = detail::NormalRgb(col);
  // The solid colour record also switches the line colour to the solid colour code, so it is due
  // whenever that code is not known to be in force, not only when the RGB value changes.
  const bool due = w_FlgCol || w_Col != kSolidColourCode || w_FlgSCol || col != w_SlCol;
  if (!due) return;
  SendMem(RecordBuilder(u"lc10").Int(col).Take());
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = kSolidColourCode;
  w_FlgCol = false;
}

// The same record as S_SCol, from three components. It follows S_SCol's rule in full: the record
// switches the host's colour to the solid colour code, and the colour tracking must know that, or
// a later S_Col back to the previous colour would be taken for no change and the following lines
// would be drawn in the solid colour.
void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) {
  S_SCol(MyFunc::RGBValue(NormalRgbComponent(r), NormalRgbComponent(g), NormalRgbComponent(b)));
}

// ---- Entity marks -------------------------------------------------------------------------------

// The marks are not remembered: the host applies them to the next entity only, so they are
// written again before every entity that carries them. Marks 4 and 5 exclude each other; 5 wins.
void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  if (at1) SendMem(u"z1");
  if (at2) SendMem(u"z2");
  if (at3) SendMem(u"z3");
  if (at4 && !at5) SendMem(u"z4");
  if (at5) SendMem(u"z5");
}

void TJGdata::S_Attr(int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

}  // namespace JwwGaibu
