// What the fuzz targets share: a private folder for the files of one fuzzing process, a check that
// stops the process with a message (libFuzzer then keeps the input as a finding), and the
// invariants of the exchange object.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace tovrin_fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n*** tovrin fuzz check failed at %s:%d: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

// Unlike assert, active in every build: the check is the point of the target.
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::tovrin_fuzz::Fail(#cond, __FILE__, __LINE__))

// A folder of its own for this process, in TMPDIR (the smoke script points it at /dev/shm where
// there is one), removed when the process ends normally.
class Scratch {
 public:
  static const std::filesystem::path& Folder() {
    static Scratch s;
    return s.path_;
  }

 private:
  Scratch() {
    path_ = std::filesystem::temp_directory_path() / ("tovrin-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // a leftover of a process that died with this id
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path path_;
};

inline std::u16string U16(const std::filesystem::path& p) {
  return MyFunc::Utf8ToUtf16(p.string());
}

inline void WriteBytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Empties the folder between inputs.
inline void Clear(const std::filesystem::path& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e);
}

// Splits text into lines as the text-file layer does: at CR LF, lone CR and lone LF, no empty line
// after a final break. Kept apart from the layer on purpose, as a second opinion.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// ---- Invariants of the exchange object ----

// Count and array of one kind.
template <typename T>
void CheckArray(int32_t count, const std::vector<T>& a) {
  FUZZ_CHECK(count >= 0);
  FUZZ_CHECK(static_cast<std::size_t>(count) <= a.size());
}

// The count of a kind as the store keeps it (not cut to its array); -1 for a code that is no kind.
inline int32_t KindCount(const JwwGaibu::TJGdata& d, int32_t yn) {
  int32_t n = -1;
  JwwGaibu::VisitEntArray(d, static_cast<JwwGaibu::TEntKind>(yn),
                          [&n](JwwGaibu::TEntKind, const auto&, int32_t count) { n = count; });
  return n;
}

// Every count lies within its array, the fixed tables have their sizes, and the order list holds
// each stored entity exactly once: the entries of a kind number its elements 0, 1, 2 ... in the
// order in which they were stored, which is what reading and the A_* commands both produce.
inline void CheckExchangeObject(const JwwGaibu::TJGdata& d) {
  FUZZ_CHECK(d.IPoints.size() == 100);
  FUZZ_CHECK(d.LGrpStat.size() == 16 && d.LGrpName.size() == 16);
  FUZZ_CHECK(d.LayStat.size() == 256 && d.LayName.size() == 256);
  FUZZ_CHECK(d.IPointN >= 0);
  CheckArray(d.EntN, d.EntNo);
  for (const JwwGaibu::TEntKind kind : JwwGaibu::kEntKinds) {
    JwwGaibu::VisitEntArray(d, kind, [](JwwGaibu::TEntKind, const auto& array, int32_t count) {
      CheckArray(count, array);
    });
  }
  CheckArray(d.t_MemN, d.t_Mem);
  FUZZ_CHECK(d.t_PLineN >= 0 && static_cast<std::size_t>(d.t_PLineN) == d.t_PLine.size());

  constexpr auto kLast = static_cast<int32_t>(JwwGaibu::kLastEntKind);
  int32_t next[kLast + 1] = {};
  for (int32_t i = 0; i < d.EntN; ++i) {
    const JwwGaibu::TJwwEntNo e = d.EntNo[static_cast<std::size_t>(i)];
    FUZZ_CHECK(e.yn >= 1 && e.yn <= kLast);
    FUZZ_CHECK(e.no >= 0 && e.no < KindCount(d, e.yn));
    FUZZ_CHECK(e.no == next[e.yn]);
    ++next[e.yn];
  }
  for (int32_t yn = 1; yn <= kLast; ++yn) FUZZ_CHECK(next[yn] == KindCount(d, yn));
}

// The counts of the store, to show that a replay left it as it was.
inline std::vector<int32_t> StoreCounts(const JwwGaibu::TJGdata& d) {
  std::vector<int32_t> c{d.EntN};
  for (const JwwGaibu::TEntKind kind : JwwGaibu::kEntKinds)
    c.push_back(KindCount(d, static_cast<int32_t>(kind)));
  return c;
}

// Every buffered record is one line of the file: a line break inside one would turn into two
// records when the host reads the file back.
inline void CheckRecordsAreLines(const JwwGaibu::TJGdata& d) {
  for (int32_t i = 0; i < d.t_MemN; ++i) {
    const std::u16string& r = d.t_Mem[static_cast<std::size_t>(i)];
    FUZZ_CHECK(r.find_first_of(u"\r\n") == std::u16string::npos);
  }
}

// ---- Everything the exchange object holds, as text ----

// Every public field and every valid element of every array, in bytes, so that two objects can be
// compared whole.
class Fingerprint {
 public:
  explicit Fingerprint(const JwwGaibu::TJGdata& d) {
    B(d.MojiCode), R(d.Jikukaku), S(d.ZumenFile);
    for (double v : d.LGrpScale) R(v);
    R(d.ZumenXsize), R(d.ZumenYsize);
    for (const auto& m : d.Mojisyu) R(m.mw), R(m.mh), R(m.md), I(m.mc);
    for (int32_t v : d.RGB) I(v);
    B(d.Zusun), R(d.AreaX1), R(d.AreaY1), R(d.AreaX2), R(d.AreaY2);
    I(d.CurLGrp), I(d.CurLay), I(d.CurCol), I(d.CurLtp), I(d.CurWid), I(d.CurMjs);
    R(d.CurMjsW), R(d.CurMjsH), R(d.CurMjsD), I(d.CurMjsC), S(d.CurFont);
    for (const auto& p : d.IPoints) B(p.flg), R(p.x), R(p.y), I(p.sta);
    I(d.IPointN), B(d.WidF);
    for (int32_t v : d.LGrpStat) I(v);
    for (const auto& v : d.LGrpName) S(v);
    for (int32_t v : d.LayStat) I(v);
    for (const auto& v : d.LayName) S(v);
    I(d.EntN);
    for (int32_t i = 0; i < d.EntN; ++i) I(d.EntNo[At(i)].yn), I(d.EntNo[At(i)].no);
    Line(d.EntSunLine);
    for (const JwwGaibu::TEntKind kind : JwwGaibu::kEntKinds) {
      JwwGaibu::VisitEntArray(d, kind, [this](JwwGaibu::TEntKind, const auto& array, int32_t n) {
        I(n);
        for (int32_t i = 0; i < n; ++i) Ent(array[At(i)]);
      });
    }
    I(d.t_MemN);
    for (int32_t i = 0; i < d.t_MemN; ++i) S(d.t_Mem[At(i)]);
  }
  bool operator==(const Fingerprint& o) const { return text_ == o.text_; }

 private:
  static std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
  void Raw(const void* p, std::size_t n) { text_.append(static_cast<const char*>(p), n); }
  void B(bool b) { text_ += b ? 'T' : 'F'; }
  void I(int64_t v) { Raw(&v, sizeof v); }
  void R(double v) { Raw(&v, sizeof v); }  // the bits: equal means identical
  void S(std::u16string_view s) {
    I(static_cast<int64_t>(s.size()));
    Raw(s.data(), s.size() * sizeof(char16_t));
  }
  void A(const JwwGaibu::TJwwEntAttr& a) {
    I(a.IPNo), I(a.LGrp), I(a.Lay), I(a.Col), I(a.Ltp), I(a.Wid), I(a.Attr);
  }
  void Line(const JwwGaibu::TJwwEntLine& e) {
    A(e.att), I(e.CrvNo), R(e.x1), R(e.y1), R(e.x2), R(e.y2);
  }
  void Text(const JwwGaibu::TJwwEntText& e) {
    A(e.att), I(e.no), I(e.cc), I(e.cn), R(e.mw), R(e.mh), R(e.md);
    R(e.x1), R(e.y1), R(e.x2), R(e.y2), S(e.fo), S(e.st);
  }
  // Every field of each record type; a record type without an overload does not compile.
  void Ent(const JwwGaibu::TJwwEntLine& e) { Line(e); }
  void Ent(const JwwGaibu::TJwwEntCircle& e) { A(e.att), R(e.cx), R(e.cy), R(e.cr); }
  void Ent(const JwwGaibu::TJwwEntArc& e) {
    A(e.att), R(e.cx), R(e.cy), R(e.cr), R(e.sa), R(e.ea), R(e.he), R(e.ka);
  }
  void Ent(const JwwGaibu::TJwwEntText& e) { Text(e); }
  void Ent(const JwwGaibu::TJwwEntPnt& e) { A(e.att), R(e.px), R(e.py); }
  void Ent(const JwwGaibu::TJwwEntMark& e) {
    A(e.att), R(e.px), R(e.py), R(e.bai), R(e.ang), I(e.cod);
  }
  void Ent(const JwwGaibu::TJwwEntDim& e) { A(e.att), Line(e.lin), Text(e.txt); }
  void Ent(const JwwGaibu::TJwwEntBlk& e) { A(e.att), R(e.px), R(e.py), S(e.nam); }
  void Ent(const JwwGaibu::TJwwEntSld2& e) {
    A(e.att), I(e.Color), R(e.x1), R(e.y1), R(e.x2), R(e.y2);
  }
  void Ent(const JwwGaibu::TJwwEntSld3& e) {
    A(e.att), I(e.Color), R(e.x1), R(e.y1), R(e.x2), R(e.y2), R(e.x3), R(e.y3);
  }
  void Ent(const JwwGaibu::TJwwEntSld4& e) {
    A(e.att), I(e.Color), R(e.x1), R(e.y1), R(e.x2), R(e.y2), R(e.x3), R(e.y3), R(e.x4), R(e.y4);
  }
  void Ent(const JwwGaibu::TJwwEntSldC& e) {
    A(e.att), I(e.Color), R(e.cx), R(e.cy), R(e.cr), R(e.he), R(e.ka), R(e.sa), R(e.da), I(e.fl);
  }
  void Ent(const JwwGaibu::TJwwEntSldD& e) {
    A(e.att), I(e.Color), R(e.cx), R(e.cy), R(e.cr), R(e.he), R(e.ka), R(e.sa), R(e.da), R(e.ri);
  }
  std::string text_;
};

// A few bits of the input, for choices that should vary with it but not cost it bytes.
inline uint64_t Hash(const uint8_t* data, std::size_t size) {
  uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

}  // namespace tovrin_fuzz
