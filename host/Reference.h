// The reference for authors, made from the tables that the code works by: the directives, the
// codes of the findings, the records of the exchange file (each with an example line that the
// library's classifier reads as that record), the commands' options and the exit statuses.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Records.h"

namespace Host {

struct TRecordExample {
  JwwGaibu::TRecordKind kind;
  std::vector<std::u16string_view> lines;  // the record's line last, the lines it needs before it
  std::string_view library;  // what writes it through the library ("S_Line"), empty for none
};

// One example of every record kind of the library's grammar (None and Empty aside).
std::vector<TRecordExample> RecordExamples();

}  // namespace Host
