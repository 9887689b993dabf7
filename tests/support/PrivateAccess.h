// Test access to the private working attributes, write flags and helpers of TJGdata.
#pragma once

#include "JwwGaibu.h"
#include "Replay.h"

namespace JwwGaibu {

struct TJGdataAccess {
#define TOVRIN_FIELD(type, name)  \
  static type& name(TJGdata& d) { \
    return d.name;                \
  }
  TOVRIN_FIELD(bool, w_FlgLGrp)
  TOVRIN_FIELD(bool, w_FlgLay)
  TOVRIN_FIELD(bool, w_FlgCol)
  TOVRIN_FIELD(bool, w_FlgLtp)
  TOVRIN_FIELD(bool, w_FlgWid)
  TOVRIN_FIELD(bool, w_FlgMjs)
  TOVRIN_FIELD(bool, w_FlgMbs)
  TOVRIN_FIELD(bool, w_FlgFont)
  TOVRIN_FIELD(bool, w_FlgPCol)
  TOVRIN_FIELD(bool, w_FlgSCol)
  TOVRIN_FIELD(int32_t, w_IPNo)
  TOVRIN_FIELD(int32_t, w_LGrp)
  TOVRIN_FIELD(int32_t, w_Lay)
  TOVRIN_FIELD(int32_t, w_Col)
  TOVRIN_FIELD(int32_t, w_Ltp)
  TOVRIN_FIELD(int32_t, w_Wid)
  TOVRIN_FIELD(int32_t, w_Mjs)
  TOVRIN_FIELD(double, w_MjsW)
  TOVRIN_FIELD(double, w_MjsH)
  TOVRIN_FIELD(double, w_MjsD)
  TOVRIN_FIELD(int32_t, w_MjsC)
  TOVRIN_FIELD(int32_t, w_Mbs)
  TOVRIN_FIELD(TJwwFontName, w_Font)
  TOVRIN_FIELD(int32_t, w_Attr)
  TOVRIN_FIELD(int32_t, w_CrvNo)
  TOVRIN_FIELD(bool, w_CrvFl)
  TOVRIN_FIELD(bool, w_DimFl)
  TOVRIN_FIELD(int32_t, w_DimTxtNo)
  TOVRIN_FIELD(int32_t, w_PtCol)
  TOVRIN_FIELD(int32_t, w_SlCol)
#undef TOVRIN_FIELD

  static void ParseLine(TJGdata& d, std::u16string_view s) {
    d.ParseLine(s);
  }
  // The same line as the text layer hands over one that is all ASCII: as its bytes.
  static void ParseAsciiLine(TJGdata& d, std::string_view s) {
    d.ParseLine(s);
  }
  static void AddEntNo(TJGdata& d, int32_t yn, int32_t no) {
    d.AddEntNo(yn, no);
  }
  static TJwwEntAttr CurAttr(const TJGdata& d) {
    return d.CurAttr();
  }
  static int32_t ColCode(const TJGdata& d, int32_t i) {
    return d.ColCode(i);
  }
  static int32_t LtpCode(const TJGdata& d, int32_t i) {
    return d.LtpCode(i);
  }
  static int32_t ColToRGB(const TJGdata& d, int32_t code) {
    return d.ColToRGB(code);
  }
  // One order-list entry through the replay's emitter of its kind.
  static void PutEnt(TJGdata& d, TJwwEntNo e, const int32_t (&a)[8]) {
    TJGdataReplay::PutEnt(d, e, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  }
};

}  // namespace JwwGaibu
