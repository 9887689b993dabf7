// move_selection: moves what the user selected by a vector, in place of the original.
//
//   move_selection <exchange file> <dx> <dy>
//
// The host writes the entities that the user selected into the exchange file before it starts a
// tool, and reads the file back as drawing commands afterwards. This tool reads the selection
// into the entity store, shifts every stored coordinate by (dx, dy), tells the host to delete the
// selection ("hd": without it the host keeps the originals and draws the moved copies beside
// them) and replays the store with polyline groups rebuilt, each entity with its own attributes.
//
// Its registration file, MoveSelection.bat.in, asks the host for a range selection and the two
// values, and calls it as  "%~dp0move_selection.exe" "%~dp0JWC_TEMP.TXT" X Y.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

using JwwGaibu::TJGdata;

void Move(double& x, double& y, double dx, double dy) {
  x += dx;
  y += dy;
}

// Every position in the store moves; sizes, radii, angles and the vectors that give a text its
// direction stay as they are. The views (EntLines() ...) hold the entities only, never the
// room that the arrays keep behind them.
void MoveStore(TJGdata& jg, double dx, double dy) {
  for (auto& l : jg.EntLines()) {
    Move(l.x1, l.y1, dx, dy);
    Move(l.x2, l.y2, dx, dy);
  }
  for (auto& c : jg.EntCircs()) Move(c.cx, c.cy, dx, dy);
  for (auto& a : jg.EntArcs()) Move(a.cx, a.cy, dx, dy);
  for (auto& t : jg.EntTexts()) Move(t.x1, t.y1, dx, dy);
  for (auto& p : jg.EntPnts()) Move(p.px, p.py, dx, dy);
  for (auto& m : jg.EntMarks()) Move(m.px, m.py, dx, dy);
  for (auto& m : jg.EntDims()) {
    Move(m.lin.x1, m.lin.y1, dx, dy);
    Move(m.lin.x2, m.lin.y2, dx, dy);
    Move(m.txt.x1, m.txt.y1, dx, dy);
  }
  for (auto& s : jg.EntSld2s()) {
    Move(s.x1, s.y1, dx, dy);
    Move(s.x2, s.y2, dx, dy);
  }
  for (auto& s : jg.EntSld3s()) {
    Move(s.x1, s.y1, dx, dy);
    Move(s.x2, s.y2, dx, dy);
    Move(s.x3, s.y3, dx, dy);
  }
  for (auto& s : jg.EntSld4s()) {
    Move(s.x1, s.y1, dx, dy);
    Move(s.x2, s.y2, dx, dy);
    Move(s.x3, s.y3, dx, dy);
    Move(s.x4, s.y4, dx, dy);
  }
  for (auto& s : jg.EntSldCs()) Move(s.cx, s.cy, dx, dy);
  for (auto& s : jg.EntSldEs()) Move(s.cx, s.cy, dx, dy);
  for (auto& s : jg.EntSldOs()) Move(s.cx, s.cy, dx, dy);
  for (auto& s : jg.EntSldGs()) Move(s.cx, s.cy, dx, dy);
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
  // The path as UTF-16, as the library takes it: on Windows from the system's UTF-16 command
  // line, since argv holds it in the ANSI code page, which loses what that code page lacks.
  const std::u16string file = MyFunc::ParamStr(argc, argv, 1);

  TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot read %s\n", argv[1]);
    return 1;
  }
  jg.S_Init();  // every attribute record is written once before the first entity that needs it

  if (jg.EntN == 0) {
    // Nothing to move: the host shows this message to the user (in the users' language).
    jg.S_Error(u"移動する図形が選択されていません");
    return jg.SaveTempFile(file) ? 0 : 1;
  }
  MoveStore(jg, dx, dy);
  // The moved entities take the place of the selected ones: the host deletes those first.
  jg.S_Delete();
  // -1 (and any layer group or layer outside 0 ... 15) keeps each entity's own attributes.
  jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);

  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("moved %d entities by (%g, %g)\n", static_cast<int>(jg.EntN), dx, dy);
  return 0;
}
