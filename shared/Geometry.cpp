// Plane geometry of unit MyFunc.
//
// The host computes in extended precision (a 64-bit mantissa) and rounds to double when it stores a
// result; long double gives the same on x86 compilers that have it, and plain double elsewhere,
// which differs in the last bit at most.
#include <cmath>

#include "MyFunc.h"

namespace MyFunc {

namespace {
using Ext = long double;
constexpr Ext kDegToRadExt = 0.017453292519943277778L;
constexpr Ext kFullTurnExt = 6.28318530717958L;
constexpr Ext kSameTolerance = 1e-10L;
constexpr double kZeroVector = 1e-14;
}  // namespace

void RotatePoint(double x, double y, double cx, double cy, double ang, double& ox, double& oy) {
  const double a = static_cast<double>(static_cast<Ext>(ang) * kDegToRadExt);
  const Ext c = std::cos(static_cast<Ext>(a));
  const Ext s = std::sin(static_cast<Ext>(a));
  const Ext dx = static_cast<Ext>(x) - cx;
  const Ext dy = static_cast<Ext>(y) - cy;
  ox = static_cast<double>(cx + c * dx - s * dy);
  oy = static_cast<double>(cy + s * dx + c * dy);
}

double AngleRad(double dx, double dy) {
  if (std::fabs(dx) < kZeroVector && std::fabs(dy) < kZeroVector) return 0.0;
  const double a = static_cast<double>(std::atan2(static_cast<Ext>(dy), static_cast<Ext>(dx)));
  if (SameVal(a, 0.0)) return 0.0;
  if (a < 0) return static_cast<double>(static_cast<Ext>(a) + kFullTurnExt);
  return a;
}

double AngleDeg(double dx, double dy) {
  return static_cast<double>(static_cast<Ext>(AngleRad(dx, dy)) / kDegToRadExt);
}

double Distance(double x1, double y1, double x2, double y2) {
  const Ext dx = static_cast<Ext>(x2) - x1;
  const Ext dy = static_cast<Ext>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

bool SameVal(double a, double b) {
  return std::fabs(static_cast<Ext>(a) - static_cast<Ext>(b)) <= kSameTolerance;
}

bool SamePoint(double x1, double y1, double x2, double y2) {
  return SameVal(x1, x2) && SameVal(y1, y2);
}

}  // namespace MyFunc
