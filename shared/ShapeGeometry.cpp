// Segments, boxes and ellipses of unit MyFunc, for pictures and for finding what a box or a click
// meets. Plain double arithmetic: what these give is drawn or compared, never written back.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "MyFunc.h"

namespace MyFunc {

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
}  // namespace

bool SegmentMeetsBox(TPoint a, TPoint b, TPoint low, TPoint high) {
  // Liang-Barsky: the part of the segment a + t (b - a), 0 <= t <= 1, on the inner side of each of
  // the four edges; the segment meets the box when some t is left.
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - low.x, high.x - a.x, a.y - low.y, high.y - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      // Parallel to this edge: outside it throughout, or never leaving its inner side.
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

double SegmentDistance(TPoint p, TPoint a, TPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // The nearest point's place along the segment, held to its ends.
  const double t =
      len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::vector<TPoint> EllipsePoints(TPoint c, double r, double h, double ka, double sa, double ea) {
  double sweep = std::fmod(ea - sa, 360.0);
  if (sweep <= 0.0) sweep += 360.0;
  const int n = std::max(2, static_cast<int>(std::ceil(sweep / 5.0)));
  const double cosKa = std::cos(ka * kDegree), sinKa = std::sin(ka * kDegree);
  std::vector<TPoint> pts;
  pts.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = (sa + sweep * i / n) * kDegree;
    const double x = r * std::cos(t), y = r * h * std::sin(t);
    pts.push_back({c.x + (x * cosKa - y * sinKa), c.y + (x * sinKa + y * cosKa)});
  }
  return pts;
}

}  // namespace MyFunc
