// What the tests of tovrin-host share: registration files in the host's form made from UTF-8
// sources, the user's answers, drawings, batch files as lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "HostFile.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Registration.h"
#include "TextFile.h"

namespace host_test {

// The host's bytes of a source: code page 932, CR LF.
inline std::string HostBytes(const std::string& source) {
  std::u16string text;
  std::size_t bad = 0;
  EXPECT_TRUE(MyFunc::DecodeUtf8Strict(source, text, bad));
  std::u16string crlf;
  for (char16_t c : text) {
    if (c == u'\n') crlf += u'\r';
    crlf += c;
  }
  std::string bytes;
  EXPECT_TRUE(MyFunc::EncodeCodePageStrict(crlf, MyFunc::CodePage::Cp932, bytes, bad));
  return bytes;
}

// A registration file with the usual frame around the directives and the call.
inline Host::TRegistration Registration(const std::string& directives,
                                        const std::string& call = "\"%~dp0t.exe\"") {
  return Host::ReadRegistration(
      "x.bat", HostBytes("@REM テスト\n@echo off\ngoto RUN\nREM #jww\nREM #cd\n" + directives +
                         "REM #e\n:RUN\n" + call + "\n"));
}

inline std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The findings as "line:CODE", in the order found.
inline std::vector<std::string> CodesOf(const std::vector<Host::TFinding>& findings) {
  std::vector<std::string> r;
  for (const auto& f : findings)
    r.push_back(std::to_string(f.line) + ":" + std::string(Host::InfoOf(f.code).id));
  return r;
}

inline bool Has(const std::vector<Host::TFinding>& findings, int line, Host::TCode code) {
  for (const auto& f : findings)
    if (f.line == line && f.code == code) return true;
  return false;
}

inline Host::TAnswer Point(double x, double y,
                           Host::TAnswer::TKind kind = Host::TAnswer::TKind::Point) {
  Host::TAnswer a;
  a.kind = kind;
  a.x1 = x;
  a.y1 = y;
  return a;
}

inline Host::TAnswer Type(std::u16string text) {
  Host::TAnswer a;
  a.kind = Host::TAnswer::TKind::Type;
  a.text = std::move(text);
  return a;
}

inline Host::TAnswer Select(double x1, double y1, double x2, double y2) {
  Host::TAnswer a = Point(x1, y1, Host::TAnswer::TKind::Select);
  a.x2 = x2;
  a.y2 = y2;
  return a;
}

// A drawing read through a file, as a capture from the host comes.
inline void Drawing(JwwGaibu::TJGdata& d, std::initializer_list<std::u16string_view> lines) {
  std::vector<std::u16string> records(lines.begin(), lines.end());
  const std::u16string file = MyFunc::PathFromBytes(testing::TempDir()) + u"drawing.txt";
  ASSERT_TRUE(MyFunc::WriteTextFile(file, records, false));
  ASSERT_TRUE(d.OpenTempFile(file));
}

// The lines of a batch file given in UTF-8.
inline std::vector<std::u16string> Lines(const std::string& source) {
  std::vector<std::u16string> lines;
  const std::u16string text = MyFunc::Utf8ToUtf16(source);
  std::size_t from = 0;
  for (std::size_t end; (end = text.find(u'\n', from)) != std::u16string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

}  // namespace host_test
