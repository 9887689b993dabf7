// What reading a file can change in the exchange object, kept and put back (ReadState.h).
#include "ReadState.h"

#include <algorithm>
#include <type_traits>

namespace JwwGaibu {

namespace {

// Calls f(array, count) for the order list and for every array of the store, in one fixed order.
template <typename D, typename F>
void ForEachArray(D& d, F&& f) {
  // The order of these calls fixes which slot of extents_ belongs to which array, since the
  // constructor and Restore both number the slots by counting calls. A new entity array needs a
  // line here, or its appended records would outlive a Restore.
  f(d.EntNo, d.EntN);
  f(d.EntLine, d.EntLineN);
  f(d.EntCirc, d.EntCircN);
  f(d.EntArc, d.EntArcN);
  f(d.EntText, d.EntTextN);
  f(d.EntPnt, d.EntPntN);
  f(d.EntMark, d.EntMarkN);
  f(d.EntDim, d.EntDimN);
  f(d.EntBlk, d.EntBlkN);
  f(d.EntSld2, d.EntSld2N);
  f(d.EntSld3, d.EntSld3N);
  f(d.EntSld4, d.EntSld4N);
  f(d.EntSldC, d.EntSldCN);
  f(d.EntSldE, d.EntSldEN);
  f(d.EntSldO, d.EntSldON);
  f(d.EntSldG, d.EntSldGN);
}

}  // namespace

// Settings and working attributes are copied whole, but of the entity arrays only count and length
// are kept, so the cost does not grow with the drawing. Restore can therefore undo appended
// entities, not edits to records below the kept count. The initialiser is positional: its order
// must match the field order of f_, and swapping two neighbours of one type would still compile.
TJGdataReadState::TJGdataReadState(const TJGdata& d)
    : f_{{d.w_FlgLGrp, d.w_FlgLay, d.w_FlgCol, d.w_FlgLtp, d.w_FlgWid, d.w_FlgMjs, d.w_FlgMbs,
          d.w_FlgFont, d.w_FlgPCol, d.w_FlgSCol},
         d.w_IPNo,
         d.w_LGrp,
         d.w_Lay,
         d.w_Col,
         d.w_Ltp,
         d.w_Wid,
         d.w_Mjs,
         d.w_MjsW,
         d.w_MjsH,
         d.w_MjsD,
         d.w_MjsC,
         d.w_Mbs,
         d.w_Font,
         d.w_Attr,
         d.w_CrvNo,
         d.w_CrvFl,
         d.w_DimFl,
         d.w_PtCol,
         d.w_SlCol,
         d.MojiCode,
         d.Jikukaku,
         d.ZumenFile,
         d.LGrpScale,
         d.ZumenXsize,
         d.ZumenYsize,
         d.Mojisyu,
         d.RGB,
         d.Zusun,
         d.AreaX1,
         d.AreaY1,
         d.AreaX2,
         d.AreaY2,
         d.CurLGrp,
         d.CurLay,
         d.CurCol,
         d.CurLtp,
         d.CurWid,
         d.CurMjs,
         d.CurMjsW,
         d.CurMjsH,
         d.CurMjsD,
         d.CurMjsC,
         d.CurFont,
         d.IPoints,
         d.IPointN,
         d.WidF,
         d.LGrpStat,
         d.LGrpName,
         d.LayStat,
         d.LayName,
         d.EntSunLine} {
  std::size_t k = 0;
  // Count and length are kept separately because the arrays are padded: 1200 lines sit in an array
  // of 2000.
  ForEachArray(d, [&](const auto& array, int32_t count) {
    extents_[k++] = Extent{count, array.size()};
  });
}

void TJGdataReadState::Restore(TJGdata& d) const {
  // The flag indexes follow the order in which the constructor lists them.
  d.w_FlgLGrp = f_.flags[0];
  d.w_FlgLay = f_.flags[1];
  d.w_FlgCol = f_.flags[2];
  d.w_FlgLtp = f_.flags[3];
  d.w_FlgWid = f_.flags[4];
  d.w_FlgMjs = f_.flags[5];
  d.w_FlgMbs = f_.flags[6];
  d.w_FlgFont = f_.flags[7];
  d.w_FlgPCol = f_.flags[8];
  d.w_FlgSCol = f_.flags[9];
  d.w_IPNo = f_.w_IPNo;
  d.w_LGrp = f_.w_LGrp;
  d.w_Lay = f_.w_Lay;
  d.w_Col = f_.w_Col;
  d.w_Ltp = f_.w_Ltp;
  d.w_Wid = f_.w_Wid;
  d.w_Mjs = f_.w_Mjs;
  d.w_MjsW = f_.w_MjsW;
  d.w_MjsH = f_.w_MjsH;
  d.w_MjsD = f_.w_MjsD;
  d.w_MjsC = f_.w_MjsC;
  d.w_Mbs = f_.w_Mbs;
  d.w_Font = f_.w_Font;
  d.w_Attr = f_.w_Attr;
  d.w_CrvNo = f_.w_CrvNo;
  d.w_CrvFl = f_.w_CrvFl;
  d.w_DimFl = f_.w_DimFl;
  d.w_PtCol = f_.w_PtCol;
  d.w_SlCol = f_.w_SlCol;
  d.MojiCode = f_.MojiCode;
  d.Jikukaku = f_.Jikukaku;
  d.ZumenFile = f_.ZumenFile;
  d.LGrpScale = f_.LGrpScale;
  d.ZumenXsize = f_.ZumenXsize;
  d.ZumenYsize = f_.ZumenYsize;
  d.Mojisyu = f_.Mojisyu;
  d.RGB = f_.RGB;
  d.Zusun = f_.Zusun;
  d.AreaX1 = f_.AreaX1;
  d.AreaY1 = f_.AreaY1;
  d.AreaX2 = f_.AreaX2;
  d.AreaY2 = f_.AreaY2;
  d.CurLGrp = f_.CurLGrp;
  d.CurLay = f_.CurLay;
  d.CurCol = f_.CurCol;
  d.CurLtp = f_.CurLtp;
  d.CurWid = f_.CurWid;
  d.CurMjs = f_.CurMjs;
  d.CurMjsW = f_.CurMjsW;
  d.CurMjsH = f_.CurMjsH;
  d.CurMjsD = f_.CurMjsD;
  d.CurMjsC = f_.CurMjsC;
  d.CurFont = f_.CurFont;
  d.IPoints = f_.IPoints;
  d.IPointN = f_.IPointN;
  d.WidF = f_.WidF;
  d.LGrpStat = f_.LGrpStat;
  d.LGrpName = f_.LGrpName;
  d.LayStat = f_.LayStat;
  d.LayName = f_.LayName;
  d.EntSunLine = f_.EntSunLine;

  std::size_t k = 0;
  ForEachArray(d, [&](auto& array, int32_t& count) {
    using T = typename std::remove_reference_t<decltype(array)>::value_type;
    const Extent& e = extents_[k++];
    // What was appended past the kept count goes; the length comes back to what it was.
    const std::size_t from = static_cast<std::size_t>(std::max(e.count, 0));
    // Elements past the current count are still blank from growth, so clearing stops there. With 3
    // kept of length 1000 and 1200 appended, count is 1203 and length 2000: elements 3 to 1202 are
    // cleared, then the array is cut to 1000. Without clearing, elements 3 to 999 would keep old
    // records in the padding, which GrowFor does not blank again.
    const std::size_t to = std::min(array.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = from; i < to; ++i) array[i] = T{};
    array.resize(e.length);
    // Set last, because the clearing range above is computed from the count as reading left it.
    count = e.count;
  });
}

}  // namespace JwwGaibu
