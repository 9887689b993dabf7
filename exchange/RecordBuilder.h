// Internal to unit JwwGaibu: the one place where output records are put together.
//
// Every output command builds its record here and hands it to SendMem. A record is a key and
// fields separated by single blanks, with no leading or trailing blank; the host's keys that are
// written with a trailing blank ("pt ", "ci ", "lc10 ", "cn0 " ...) are the key followed by the
// separator of the first field. Attribute keys carry their number directly ("lc3", "lgA").
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>

#include "MyFunc.h"

namespace JwwGaibu::detail {

// Builds one record in a scratch buffer that lives as long as the thread, so formatting costs no
// allocation; Take() then copies the finished record into a string of exactly its length, which
// keeps a buffer of a million records at the size of their text. Only one builder may be open at
// a time (records are never built inside one another).
class RecordBuilder {
 public:
  // Starts a record with its key; an empty key starts a record of bare fields (the line record).
  explicit RecordBuilder(std::u16string_view key = {}) : text_(Scratch()) {
    assert(!Busy() && "records are built one at a time");
    Busy() = true;
    text_.clear();
    text_.append(key);
  }
  ~RecordBuilder() { Busy() = false; }
  RecordBuilder(const RecordBuilder&) = delete;
  RecordBuilder& operator=(const RecordBuilder&) = delete;

  // A real field, preceded by a blank unless it opens the record.
  RecordBuilder& Real(double x) {
    Separate();
    MyFunc::AppendFloatText(text_, x);
    return *this;
  }
  // An integer field, preceded by a blank unless it opens the record.
  RecordBuilder& Int(int32_t i) {
    Separate();
    MyFunc::AppendIntText(text_, i);
    return *this;
  }
  // A decimal number joined directly to the key ("lc3", "cn5").
  RecordBuilder& GluedInt(int32_t i) {
    MyFunc::AppendIntText(text_, i);
    return *this;
  }
  // A hexadecimal number joined directly to the key: upper-case digits, no leading zeros, the
  // value taken as unsigned 32 bits ("lgA", "ly10", -1 gives "FFFFFFFF").
  RecordBuilder& GluedHex(int32_t i) {
    char16_t digits[8];
    int n = 0;
    auto u = static_cast<uint32_t>(i);
    do {
      digits[n++] = u"0123456789ABCDEF"[u & 15u];
      u >>= 4;
    } while (u != 0);
    while (n > 0) text_.push_back(digits[--n]);
    return *this;
  }
  // Free text joined directly to what stands (the font name after its key, the dimension text
  // alone). Line breaks are left out: the file holds one record per line, and a break would turn
  // the rest of the text into a record of its own that the host would obey as a command.
  RecordBuilder& GluedText(std::u16string_view s) {
    for (char16_t c : s) {
      if (c != u'\r' && c != u'\n') text_.push_back(c);
    }
    return *this;
  }
  // The tail of a text record: a blank, a double quote, then the text as it is (no closing quote).
  RecordBuilder& QuotedText(std::u16string_view s) {
    text_.append(u" \"");
    return GluedText(s);
  }

  // The finished record, in a string of its own.
  std::u16string Take() const { return std::u16string(text_); }

 private:
  void Separate() {
    if (!text_.empty()) text_.push_back(u' ');
  }
  static std::u16string& Scratch() {
    thread_local std::u16string scratch = [] {
      std::u16string s;
      s.reserve(256);
      return s;
    }();
    return scratch;
  }
  static bool& Busy() {
    thread_local bool busy = false;
    return busy;
  }

  std::u16string& text_;
};

}  // namespace JwwGaibu::detail
