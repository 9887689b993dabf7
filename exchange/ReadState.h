// Internal to unit JwwGaibu: everything that reading a file can change in the exchange object,
// kept before a read, so that a file that fails to read halfway leaves the object exactly as it
// was, as one that cannot be read at all does.
//
// The text layer reads a file in pieces as it hands over the lines (TextFile.cpp); only the
// rare failure of a read after the first lines were handed over needs this. The output buffer,
// the polyline being built and the colours of the A_* commands are not the reader's and are not
// kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "JwwGaibu.h"

namespace JwwGaibu {

struct TJGdataReadState {
  // Keeps what reading d can change.
  explicit TJGdataReadState(const TJGdata& d);
  // Puts it back into d: the fields as they were, and every array of the entity store back to
  // its count and length, the elements that reading wrote past the count zero again.
  void Restore(TJGdata& d) const;

 private:
  // Fields copied whole: everything but the entity store and the output.
  struct Fields {
    std::array<bool, 10> flags;
    int32_t w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Mjs;
    double w_MjsW, w_MjsH, w_MjsD;
    int32_t w_MjsC, w_Mbs;
    std::u16string w_Font;
    int32_t w_Attr, w_CrvNo;
    bool w_CrvFl, w_DimFl;
    int32_t w_PtCol, w_SlCol;
    bool MojiCode;
    double Jikukaku;
    std::u16string ZumenFile;
    std::array<double, 16> LGrpScale;
    double ZumenXsize, ZumenYsize;
    std::array<TJwwMojisyu, 11> Mojisyu;
    std::array<int32_t, 356> RGB;
    bool Zusun;
    double AreaX1, AreaY1, AreaX2, AreaY2;
    int32_t CurLGrp, CurLay, CurCol, CurLtp, CurWid, CurMjs;
    double CurMjsW, CurMjsH, CurMjsD;
    int32_t CurMjsC;
    std::u16string CurFont;
    std::vector<TJwwIndPoint> IPoints;
    int32_t IPointN;
    bool WidF;
    std::vector<int32_t> LGrpStat;
    std::vector<std::u16string> LGrpName;
    std::vector<int32_t> LayStat;
    std::vector<std::u16string> LayName;
    TJwwEntLine EntSunLine;
  };
  // An array of the store: its count and its length.
  struct Extent {
    int32_t count;
    std::size_t length;
  };

  Fields f_;
  std::array<Extent, 16> extents_{};  // the order list, then the fifteen kinds
};

}  // namespace JwwGaibu
