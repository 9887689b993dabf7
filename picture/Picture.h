// Unit Picture: an exchange file drawn as SVG.
//
// A tool on the library reads what the host sent and writes what the host then draws; both are
// exchange files, and both read through TJGdata. This unit turns one or two such objects into one
// picture: the entities of the file the host sent (the user's selection) in grey, the entities
// that the tool wrote in red, the indicated points labelled P1, P2, ..., the axis angle (when it is
// not 0) in the top right corner, and the last end point of the line tool before (L) and after (L′)
// the run.
//
// The picture is made in three steps, each open to tests: the entities become shapes in drawing
// coordinates (ShapesOf), the part of the drawing to show becomes a frame in pixels (FitFrame),
// and the labels find places that overlap nothing (PlaceLabels). DrawSvg does all three.
// The output depends on nothing but the input: numbers are written with two decimals at most, in
// the order of the files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace Picture {

// A point in drawing coordinates or in pixels: the plain point of the shared geometry, so that
// shapes go to its routines as they are.
using TPt = MyFunc::TPoint;

// An axis-aligned box. In drawing coordinates y grows upwards, in pixels downwards; the box does
// not care.
struct TBox {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  bool empty = true;

  void Add(TPt p);
  void AddBox(const TBox& b);
  double Width() const { return x2 - x1; }
  double Height() const { return y2 - y1; }
  // True when the two boxes share more than an edge.
  bool Overlaps(const TBox& b) const;
  bool Contains(const TBox& b) const;
};

// Which file a shape comes from: what the host sent (the selection), what the tool wrote, or what
// the host deletes after the run (the selection, when the tool wrote "hd").
enum class TSide { Sent, Written, Deleted };

// One thing to draw, in drawing coordinates.
struct TShape {
  enum class TKind {
    Path,    // lines, arcs, dimension lines: rings[0] is an open polyline
    Circle,  // at, radius
    Area,    // solids: closed rings, filled with rgb (an even-odd fill makes the hole of a ring)
    Dot,     // a point entity at `at`
    Mark,    // a mark or a block at `at`
    Text,    // text at `at`, turned by angle degrees, height in drawing units
  };
  TKind kind = TKind::Path;
  TSide side = TSide::Sent;
  std::vector<std::vector<TPt>> rings;
  TPt at;
  double radius = 0.0;
  double angle = 0.0;
  double height = 0.0;
  int32_t rgb = -1;    // the colour of a solid (red in the lowest byte); -1 for none
  bool thick = false;  // a solid of two points: a broad line
  std::string text;    // UTF-8
};

// The shapes of every entity that the exchange object holds, in the order of its order list.
// Arcs and circular solids become polylines; a circular solid is drawn whole, as an ellipse or a
// ring, whatever part of it the record fills.
std::vector<TShape> ShapesOf(const JwwGaibu::TJGdata& jg, TSide side);

// The box around the shapes (for texts: their base point and the far end of their base line).
TBox BoundsOf(const std::vector<TShape>& shapes);

// Maps drawing coordinates into the picture's pixels: uniform scale, y turned downwards.
struct TFrame {
  double scale = 1.0;                   // pixels per drawing unit
  double originX = 0.0, originY = 0.0;  // the pixel of the drawing point (0, 0)
  double width = 0.0, height = 0.0;     // of the whole picture, in pixels

  TPt ToPx(TPt p) const { return {originX + p.x * scale, originY - p.y * scale}; }
};

// Margins around the drawing, in pixels: room for labels at the sides and a band at the top for
// the title and the axis angle.
struct TMargins {
  double side = 36.0;
  double top = 40.0;
};

// The frame that shows `view` whole and centred in a picture `width` pixels wide, no taller than
// `maxHeight` (the scale shrinks until it fits). A view without area (a single point, nothing at
// all) is widened to a square of 100 drawing units around its centre.
TFrame FitFrame(TBox view, double width, double maxHeight, TMargins margins);

// A label to place beside its anchor (a marker of the given radius, in pixels).
struct TLabel {
  TPt anchor;
  double markerRadius = 0.0;
  std::string text;  // UTF-8
};

// The size of a label's text in pixels: an estimate from the number of characters, on the wide
// side so that the text stays inside its box.
TBox LabelBox(const std::string& text, double x, double y, double fontSize);

// Finds a place for each label, in order: beside its anchor in one of eight directions, then
// further out, preferring places that overlap no earlier label, no marker and no reserved box,
// stay on the canvas, and cross as few line segments as possible. Returns the box of each label's
// text (its top left corner and size, in pixels).
std::vector<TBox> PlaceLabels(const std::vector<TLabel>& labels, const std::vector<TBox>& reserved,
                              const std::vector<std::pair<TPt, TPt>>& segments, const TBox& canvas,
                              double fontSize);

// Everything that one picture shows.
struct TPictureInput {
  const JwwGaibu::TJGdata* sent = nullptr;     // the file the host sent (may be null)
  const JwwGaibu::TJGdata* written = nullptr;  // the file the tool wrote (may be null)
  // What the host deletes after the run (grey, dashed), so that an edit in place shows as one:
  // the selection that the tool's "hd" deletes (may be null).
  const JwwGaibu::TJGdata* deleted = nullptr;
  std::optional<TBox> selection;  // the range the user selected, dashed; empty for none
  std::optional<TPt> lastBefore;  // L before the run
  std::optional<TPt> lastAfter;   // L after the run
  // Construction lines, thin and dashed under everything else: how a point leads to a line.
  std::vector<std::pair<TPt, TPt>> guides;
  std::string title;         // UTF-8, top left; empty for none
  std::optional<TBox> view;  // the part of the drawing to show; empty: all that is drawn
  double width = 480.0;      // pixels
  double maxHeight = 360.0;  // pixels
};

std::string DrawSvg(const TPictureInput& in);

// A number as the picture writes it: fixed point, at most two decimals, no trailing zeros, never
// "-0".
std::string Num(double v);

}  // namespace Picture
