// The part of a read that no reader of the exchange file can leave out, as a whole process to time
// beside read_exchange and wc -l (bench/read_floor.sh): the whole file read into fresh memory the
// way the text layer reads it, and the store's two big arrays (the order list and the line array)
// filled with as many elements as the file gives, in fresh memory taken as OpenTempFile takes it.
// Nothing is tokenized, converted or dispatched.
//
//   read_floor file  <file>                     the whole-file read only
//   read_floor store <lines> <entities>         the big arrays only
//   read_floor both  <file> <lines> <entities>  one after the other, as a read does
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HugePages.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TextFilePlatform.h"

namespace {

bool ReadWhole(const char* path, unsigned long long& sum) {
  MyFunc::detail::FileBytes file;
  if (!file.Read(MyFunc::Utf8ToUtf16(path))) return false;
  // One byte per page, so that nothing can drop the read.
  for (std::size_t i = 0; i < file.Size(); i += 4096) sum += file.Data()[i];
  return true;
}

// Room for count elements, rounded up to the growth step and then to whole huge pages, advised to
// be backed by them, as the reader reserves a big array ahead.
template <typename T>
void Reserve(std::vector<T>& a, std::size_t count) {
  const std::size_t bytes = MyFunc::HugePageBlockSize((count + 999) / 1000 * 1000 * sizeof(T));
  a.reserve(bytes / sizeof(T));
  MyFunc::AdviseHugePages(a.data(), a.capacity() * sizeof(T));
}

void FillStore(int32_t lines, int32_t entities, unsigned long long& sum) {
  std::vector<JwwGaibu::TJwwEntNo> order;
  std::vector<JwwGaibu::TJwwEntLine> line;
  Reserve(order, static_cast<std::size_t>(entities));
  Reserve(line, static_cast<std::size_t>(lines));
  int32_t orderN = 0, lineN = 0;
  for (int32_t k = 0; k < entities; ++k) {
    JwwGaibu::GrowFor(order, orderN);
    order[static_cast<std::size_t>(orderN - 1)] = JwwGaibu::TJwwEntNo{1, k};
    if (k < lines) {
      JwwGaibu::GrowFor(line, lineN);
      JwwGaibu::TJwwEntLine& e = line[static_cast<std::size_t>(lineN - 1)];
      e = JwwGaibu::TJwwEntLine{};
      e.x1 = e.y1 = e.x2 = e.y2 = k;
    }
  }
  // A sample of what was stored, so that nothing can drop the stores.
  for (std::size_t i = 0; i < static_cast<std::size_t>(orderN); i += 512)
    sum += static_cast<unsigned long long>(order[i].no);
  for (std::size_t i = 0; i < static_cast<std::size_t>(lineN); i += 512)
    sum += static_cast<unsigned long long>(line[i].x2);
}

int Usage() {
  std::fprintf(stderr,
               "usage: read_floor file <file> | store <lines> <entities> | "
               "both <file> <lines> <entities>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  unsigned long long sum = 0;
  if (mode == "file" || mode == "both") {
    if (!ReadWhole(argv[2], sum)) {
      std::fprintf(stderr, "read_floor: cannot read %s\n", argv[2]);
      return 1;
    }
  }
  if (mode == "store" || mode == "both") {
    const int at = mode == "store" ? 2 : 3;
    if (argc < at + 2) return Usage();
    const long lines = std::strtol(argv[at], nullptr, 10);
    const long entities = std::strtol(argv[at + 1], nullptr, 10);
    if (lines < 0 || entities < lines || entities > 100000000) return Usage();
    FillStore(static_cast<int32_t>(lines), static_cast<int32_t>(entities), sum);
  } else if (mode != "file") {
    return Usage();
  }
  std::printf("%llu\n", sum);
  return 0;
}
