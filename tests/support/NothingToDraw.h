// What the host finds in the exchange file after a run that leaves it nothing to draw.
#pragma once

#include <string>
#include <string_view>

namespace tovrin_test {

// One record and nothing else: "hq" (the host says "not executed") or the error record "he" with
// its text (the host shows the text), ending in CR LF, after the UTF-8 mark or not.
inline bool LeavesNothingToDraw(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.size() < 4 || bytes.substr(bytes.size() - 2) != "\r\n") return false;
  bytes.remove_suffix(2);
  if (bytes.find_first_of("\r\n") != std::string_view::npos) return false;
  return bytes == "hq" || bytes.substr(0, 2) == "he";
}

// The text of the error record "he" of such a file, as its bytes (in the file's encoding); empty
// when the file is no such record.
inline std::string ErrorRecordText(std::string_view bytes) {
  if (!LeavesNothingToDraw(bytes)) return {};
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.substr(0, 2) != "he") return {};
  return std::string(bytes.substr(2, bytes.size() - 4));
}

}  // namespace tovrin_test
