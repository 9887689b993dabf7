// Reads an exchange file into an exchange object and prints what landed where: the whole-process
// counterpart of the reading benchmark, for timing against other programs and for peak memory.
//
//   read_exchange <file>
#include <cstdio>

#include "JwwGaibu.h"
#include "MyFunc.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: read_exchange <file>\n");
    return 2;
  }
  JwwGaibu::TJGdata d;
  if (!d.OpenTempFile(MyFunc::Utf8ToUtf16(argv[1]))) {
    std::fprintf(stderr, "read_exchange: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("entities %d: lines %d circles %d arcs %d texts %d points %d; utf8 %d\n", d.EntN,
              d.EntLineN, d.EntCircN, d.EntArcN, d.EntTextN, d.EntPntN, d.MojiCode ? 1 : 0);
  return 0;
}
