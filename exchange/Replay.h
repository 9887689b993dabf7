// Internal to unit JwwGaibu: the emitters of the replay (Replay.cpp), one per kind of entity.
//
// S_EntAll and S_EntAllp hand every order-list entry to PutEnt, which finds the entity through the
// visitor of the kinds and gives it to the emitter of its kind with the overrides that the kind
// takes. An emitter writes the entity's attribute
// commands and then its entity command; it needs nothing private of the exchange object, only its
// public store and output commands.
#pragma once

#include <cstdint>

#include "JwwGaibu.h"

namespace JwwGaibu {

struct TJGdataReplay {
  // One order-list entry through the emitter of its kind, with the overrides a1 ... a8 of
  // S_EntAll that its kind takes. Blocks, kind codes that are no kind and entries that point at no
  // entity write nothing.
  static void PutEnt(TJGdata& d, TJwwEntNo e, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                     int32_t a5, int32_t a6, int32_t a7, int32_t a8);
  static void PutLine(TJGdata& d, const TJwwEntLine& e, int32_t lgrp, int32_t lay, int32_t col,
                      int32_t ltp, int32_t wid);
  // A line of a polyline group. g is the group now open (0 for none) and is updated; groupGoesOn
  // says whether a later entry of the order list is another line of the same group, which keeps
  // the group open after this line.
  static void PutPLine(TJGdata& d, const TJwwEntLine& e, int32_t& g, bool groupGoesOn, int32_t lgrp,
                       int32_t lay, int32_t col, int32_t ltp, int32_t wid);
  static void PutCircle(TJGdata& d, const TJwwEntCircle& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t ltp, int32_t wid);
  static void PutArc(TJGdata& d, const TJwwEntArc& e, int32_t lgrp, int32_t lay, int32_t col,
                     int32_t ltp, int32_t wid);
  static void PutText(TJGdata& d, const TJwwEntText& e, int32_t lgrp, int32_t lay, int32_t tcol,
                      int32_t mbs);
  static void PutTen(TJGdata& d, const TJwwEntPnt& e, int32_t lgrp, int32_t lay, int32_t col,
                     int32_t wid);
  static void PutMark(TJGdata& d, const TJwwEntMark& e, int32_t lgrp, int32_t lay, int32_t col,
                      int32_t wid);
  static void PutDim(TJGdata& d, const TJwwEntDim& e, int32_t lgrp, int32_t lay, int32_t col,
                     int32_t ltp, int32_t wid, int32_t tcol, int32_t mbs);
  static void PutSolid2(TJGdata& d, const TJwwEntSld2& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb, int32_t wid);
  static void PutSolid3(TJGdata& d, const TJwwEntSld3& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb);
  static void PutSolid4(TJGdata& d, const TJwwEntSld4& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb);
  static void PutSolidC(TJGdata& d, const TJwwEntSldC& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb);
  static void PutSolidD(TJGdata& d, const TJwwEntSldC& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb, int32_t wid);
  static void PutSolidO(TJGdata& d, const TJwwEntSldD& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb);
  static void PutSolidG(TJGdata& d, const TJwwEntSldD& e, int32_t lgrp, int32_t lay, int32_t col,
                        int32_t rgb);
};

}  // namespace JwwGaibu
