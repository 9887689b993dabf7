// Internal to unit JwwGaibu: the replay's way into the exchange object (Replay.cpp).
//
// S_EntAll and S_EntAllp hand every order-list entry to PutEnt, which finds the entity through the
// visitor of the kinds and gives it to the emitter of its kind (in Replay.cpp) with the overrides
// that the kind takes. An emitter writes the entity's attribute commands and then its entity
// command through the public output commands; only a stored font goes through PutFont.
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
  // The font record of a stored text or dimension text (S_FontOf, private to the exchange object).
  static void PutFont(TJGdata& d, const TJwwFontName& fnt) { d.S_FontOf(fnt); }
};

}  // namespace JwwGaibu
