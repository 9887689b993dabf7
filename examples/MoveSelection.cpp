// move_selection: moves every entity of an exchange file by a vector and writes them back.
//
//   move_selection <exchange file> <dx> <dy>
//
// The host writes the entities that the user selected into the exchange file before it starts a
// tool, and reads the file back as drawing commands afterwards. This tool reads the selection
// into the entity store, shifts every stored coordinate by (dx, dy), and replays the store with
// polyline groups rebuilt, each entity with its own attributes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "JwwGaibu.h"

namespace {

using JwwGaibu::TJGdata;

void Move(double& x, double& y, double dx, double dy) {
  x += dx;
  y += dy;
}

// Every position in the store moves; sizes, radii, angles and the vectors that give a text its
// direction stay as they are. Only the first count elements of each array are entities.
void MoveStore(TJGdata& jg, double dx, double dy) {
  for (int32_t i = 0; i < jg.EntLineN; ++i) {
    Move(jg.EntLine[i].x1, jg.EntLine[i].y1, dx, dy);
    Move(jg.EntLine[i].x2, jg.EntLine[i].y2, dx, dy);
  }
  for (int32_t i = 0; i < jg.EntCircN; ++i) Move(jg.EntCirc[i].cx, jg.EntCirc[i].cy, dx, dy);
  for (int32_t i = 0; i < jg.EntArcN; ++i) Move(jg.EntArc[i].cx, jg.EntArc[i].cy, dx, dy);
  for (int32_t i = 0; i < jg.EntTextN; ++i) Move(jg.EntText[i].x1, jg.EntText[i].y1, dx, dy);
  for (int32_t i = 0; i < jg.EntPntN; ++i) Move(jg.EntPnt[i].px, jg.EntPnt[i].py, dx, dy);
  for (int32_t i = 0; i < jg.EntMarkN; ++i) Move(jg.EntMark[i].px, jg.EntMark[i].py, dx, dy);
  for (int32_t i = 0; i < jg.EntDimN; ++i) {
    JwwGaibu::TJwwEntDim& m = jg.EntDim[i];
    Move(m.lin.x1, m.lin.y1, dx, dy);
    Move(m.lin.x2, m.lin.y2, dx, dy);
    Move(m.txt.x1, m.txt.y1, dx, dy);
  }
  for (int32_t i = 0; i < jg.EntSld2N; ++i) {
    Move(jg.EntSld2[i].x1, jg.EntSld2[i].y1, dx, dy);
    Move(jg.EntSld2[i].x2, jg.EntSld2[i].y2, dx, dy);
  }
  for (int32_t i = 0; i < jg.EntSld3N; ++i) {
    Move(jg.EntSld3[i].x1, jg.EntSld3[i].y1, dx, dy);
    Move(jg.EntSld3[i].x2, jg.EntSld3[i].y2, dx, dy);
    Move(jg.EntSld3[i].x3, jg.EntSld3[i].y3, dx, dy);
  }
  for (int32_t i = 0; i < jg.EntSld4N; ++i) {
    Move(jg.EntSld4[i].x1, jg.EntSld4[i].y1, dx, dy);
    Move(jg.EntSld4[i].x2, jg.EntSld4[i].y2, dx, dy);
    Move(jg.EntSld4[i].x3, jg.EntSld4[i].y3, dx, dy);
    Move(jg.EntSld4[i].x4, jg.EntSld4[i].y4, dx, dy);
  }
  for (int32_t i = 0; i < jg.EntSldCN; ++i) Move(jg.EntSldC[i].cx, jg.EntSldC[i].cy, dx, dy);
  for (int32_t i = 0; i < jg.EntSldEN; ++i) Move(jg.EntSldE[i].cx, jg.EntSldE[i].cy, dx, dy);
  for (int32_t i = 0; i < jg.EntSldON; ++i) Move(jg.EntSldO[i].cx, jg.EntSldO[i].cy, dx, dy);
  for (int32_t i = 0; i < jg.EntSldGN; ++i) Move(jg.EntSldG[i].cx, jg.EntSldG[i].cy, dx, dy);
  // Blocks are the host's; the replay does not write them, so they are left alone.
}

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  double dx = 0.0, dy = 0.0;
  if (argc != 4 || !ParseNumber(argv[2], dx) || !ParseNumber(argv[3], dy)) {
    std::fprintf(stderr, "usage: move_selection <exchange file> <dx> <dy>\n");
    return 2;
  }
  // The library takes paths as UTF-16; std::filesystem converts from the platform's own.
  const std::u16string file = std::filesystem::path(argv[1]).u16string();

  TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot read %s\n", argv[1]);
    return 1;
  }
  jg.S_Init();  // every attribute record is written once before the first entity that needs it

  MoveStore(jg, dx, dy);
  // -1 (and any layer group or layer outside 0 ... 15) keeps each entity's own attributes.
  jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);

  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("moved %d entities by (%g, %g)\n", static_cast<int>(jg.EntN), dx, dy);
  return 0;
}
