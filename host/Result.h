// The exchange file after a run, as the host takes it back: "hq" still first means that nothing
// was executed; every other line is a record of the library's grammar (exchange/Records.h),
// which the host draws, acts on ("h#", "he", "hd", "hr", "h/"), or cannot take.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Findings.h"

namespace Host {

struct TResult {
  bool exists = false;
  bool notExecuted = false;            // "hq" is still the first line (or the file is gone)
  std::string encoding;                // "code page 932", "UTF-8 with a byte-order mark", ...
  std::vector<TFinding> findings;      // records the host cannot take, or may not
  std::vector<std::u16string> notes;   // h#
  std::vector<std::u16string> errors;  // he
  bool deletesSelection = false;       // hd
  bool repeat = false;                 // hr
  std::u16string chain;                // h/NAME
  int records = 0;
  // The lines that the host takes as drawing records, in order: the file without the lines it
  // cannot take, so that what it draws is read from these alone.
  std::vector<std::u16string> drawn;
};

// Reads the file's bytes; none: there is no file after the run.
TResult ReadResult(const std::optional<std::string>& bytes);

}  // namespace Host
