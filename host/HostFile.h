// The exchange file as the host writes it before a run: from a drawing, the host's current state
// and the user's answers to what the registration file asks, in the order it asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Expected.h"
#include "JwwGaibu.h"
#include "Registration.h"

namespace Host {

// The host's current state, written into the exchange file: its defaults unless told otherwise.
struct THostState {
  double axis = 0.0;  // axis angle, degrees
  int32_t layerGroup = 0, layer = 0, colour = 1, lineType = 1, width = 0;
};

// One answer of the user, in the order the file asks.
struct TAnswer {
  enum class TKind { Point, Pick, Select, Type };
  TKind kind = TKind::Point;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Point/Pick: (x1, y1); Select: the range
  std::u16string text;                    // Type
};

// What the host writes before it runs the batch file, and what it knows of the run.
struct THostFile {
  std::vector<std::u16string> records;  // "hq" first
  // %1, %2, ... as the batch file gets them: the menu's item as a bare number (menu files jump
  // with goto %1), each typed value or button in double quotes, so that a value with blanks stays
  // one argument.
  std::vector<std::u16string> args;
  bool emptyValue = false;  // a typed value was given empty
  // The entities handed over (a range selection or picked ones): order-list positions in the
  // drawing. "hd" deletes the selected ones.
  std::vector<int32_t> selected;
  std::vector<int32_t> picked;
  // The range of the selection, when there was one (for the run's picture).
  bool hasRange = false;
  double rangeX1 = 0, rangeY1 = 0, rangeX2 = 0, rangeY2 = 0;
  std::vector<std::string> notes;  // what run plays differently from the host
};

// Plays the user: walks the asks of the chosen section with the answers, and writes the exchange
// file as the host would. A reason, when the answers do not fit what the file asks (one of the
// wrong kind, one too few or too many) or the file asks for what run cannot play.
Cli::Expected<THostFile> WriteHostFile(const TRegistration& reg, int menuItem,
                                       const JwwGaibu::TJGdata& drawing,
                                       const std::u16string& drawingPath,
                                       const std::vector<TAnswer>& answers,
                                       const THostState& state);

// The exchange file's bytes as the host writes them: code page 932, CR LF, no mark.
std::string HostFileBytes(const THostFile& file);

}  // namespace Host
