// Writes a large exchange file like the one a host writes for a big selection: mostly lines with
// full-precision coordinates, some circles, arcs, texts with Japanese text, polyline groups and
// attribute changes.
//
//   gen_exchange <records> <out-file> [utf8|ansi]
//
// utf8 (default) writes UTF-8 with a byte-order mark, ansi the ANSI code page without one.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_exchange <records> <out-file> [utf8|ansi]\n");
    return 2;
  }
  const long records = std::atol(argv[1]);
  // Only the exact word "ansi" selects the ANSI code page; with no third argument, or a different
  // one, the file is UTF-8.
  const bool utf8 = argc < 4 || std::string(argv[3]) != "ansi";
  // The fixed seed repeats the draws, so with the same build the same record count gives the same
  // file and timings can be compared.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> coord(-50000.0, 50000.0);
  std::uniform_real_distribution<double> radius(0.5, 500.0);
  std::uniform_int_distribution<int> pick(0, 999);
  const std::u16string texts[] = {u"通り芯 X1",     u"寝室 6帖", u"ＲＣ造 地上3階",
                                  u"W=1200 H=2000", u"ﾊﾝｶｸ ｶﾅ",  u"設備配管 φ50",
                                  u"北側斜線"};

  std::vector<std::u16string> lines;
  lines.reserve(static_cast<std::size_t>(records) + 64);
  // Puts a blank before the number, for records that open with a keyword. A line record has none,
  // so its first coordinate goes straight to AppendFloatText.
  auto num = [&](std::u16string& s, double v) {
    s.push_back(u' ');
    MyFunc::AppendFloatText(s, v);
  };
  lines.push_back(u"hk 0");
  lines.push_back(u"hzs 841 594");
  lines.push_back(u"lg0");
  lines.push_back(u"ly0");
  lines.push_back(u"lc1");
  lines.push_back(u"lt1");
  lines.push_back(u"lw0");
  lines.push_back(u"hp1 0 0");
  lines.push_back(u"hp2 1000 500");
  bool inGroup = false;
  // The nine header lines count towards the total: 1000 records are those nine and 991 drawn ones.
  for (long i = 0; static_cast<long>(lines.size()) < records; ++i) {
    const int p = pick(rng);
    std::u16string s;
    // p is uniform over 0 to 999, so the bounds read as shares per thousand: 800 lines, 50
    // circles, 20 arcs, 50 texts and so on.
    if (p < 800) {
      MyFunc::AppendFloatText(s, coord(rng));
      num(s, coord(rng));
      num(s, coord(rng));
      num(s, coord(rng));
    } else if (p < 850) {
      s = u"ci";
      num(s, coord(rng));
      num(s, coord(rng));
      num(s, radius(rng));
    } else if (p < 870) {
      s = u"ci";
      num(s, coord(rng));
      num(s, coord(rng));
      num(s, radius(rng));
      num(s, 0);
      num(s, 90);
      num(s, 1);
      num(s, 0);
    } else if (p < 920) {
      s = u"ch";
      num(s, coord(rng));
      num(s, coord(rng));
      num(s, 1);
      num(s, 0);
      s += u" \"";
      s += texts[static_cast<std::size_t>(p) % 7];
    } else if (p < 940) {
      // One draw opens a group and the next closes it, so groups never nest.
      s = inGroup ? u"#" : u"pl";
      inGroup = !inGroup;
    } else if (p < 960) {
      s = u"lc" + MyFunc::IntToText(1 + p % 9);
    } else if (p < 975) {
      s = u"lt" + MyFunc::IntToText(1 + p % 9);
    } else if (p < 990) {
      // p is 975 to 989 here, so p % 16 is 15, then 0 to 13: F and 0 to D come up, E does not.
      s = u"ly" + std::u16string(1, u"0123456789ABCDEF"[p % 16]);
    } else {
      s = u"pt";
      num(s, coord(rng));
      num(s, coord(rng));
    }
    lines.push_back(std::move(s));
  }
  if (!MyFunc::WriteTextFile(MyFunc::Utf8ToUtf16(argv[2]), lines, utf8)) {
    std::fprintf(stderr, "gen_exchange: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
