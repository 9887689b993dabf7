// Plane geometry of unit MyFunc.
//
// The host forms intermediate results in extended precision (a 64-bit mantissa) and rounds to
// double when it stores a result. Ext (Extended.h) is that format in software, so that every
// machine computes the same bits, whatever its long double and its C library's sine, cosine and
// arc tangent.
#include <cmath>

#include "Extended.h"
#include "MyFunc.h"
#include "Simd.h"

namespace MyFunc {

namespace {
using detail::Ext;
// The constants as the extended format holds them: each decimal rounded to a 64-bit mantissa.
constexpr Ext kDegToRadExt =
    Ext::FromParts(false, 0x8EFA351294E99F32u, -69);  // 0.017453292519943277778
constexpr Ext kFullTurnExt = Ext::FromParts(false, 0xC90FDAA2216887DEu, -61);    // 6.28318530717958
constexpr Ext kSameTolerance = Ext::FromParts(false, 0xDBE6FECEBDEDD5BFu, -97);  // 1e-10
constexpr double kZeroVector = 1e-14;

Ext E(double d) {
  return Ext::FromDouble(d);
}
}  // namespace

void RotatePoint(double x, double y, double cx, double cy, double ang, double& ox, double& oy) {
  const double a = (E(ang) * kDegToRadExt).ToDouble();
  Ext s, c;
  detail::SinCos(a, s, c);
  const Ext dx = E(x) - E(cx);
  const Ext dy = E(y) - E(cy);
  ox = (E(cx) + c * dx - s * dy).ToDouble();
  oy = (E(cy) + s * dx + c * dy).ToDouble();
}

double AngleRad(double dx, double dy) {
  if (std::fabs(dx) < kZeroVector && std::fabs(dy) < kZeroVector) return 0.0;
  const double a = detail::Atan2(dy, dx).ToDouble();
  if (SameVal(a, 0.0)) return 0.0;
  if (a < 0) return (E(a) + kFullTurnExt).ToDouble();
  return a;
}

double AngleDeg(double dx, double dy) {
  return (E(AngleRad(dx, dy)) / kDegToRadExt).ToDouble();
}

#if defined(TOVRIN_X87)
namespace {
// True when the x87 rounds to nearest at 64 bits, as it does unless a program changed its control
// word (precision control 11, rounding control 00). Its +, -, * and square root are then Ext's
// operations bit for bit (the tests compare both forms on every table); no processor fuses x87
// operations, whatever -march says.
bool X87RoundsAsExt() {
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return (control & 0x0F00u) == 0x0300u;
}
}  // namespace
#endif

namespace {
// Out of line, so that the x87 form below stays a leaf without the frame of Ext's operations.
[[gnu::noinline]] double DistanceInSoftware(double x1, double y1, double x2, double y2) {
  const Ext dx = E(x2) - E(x1);
  const Ext dy = E(y2) - E(y1);
  return Sqrt(dx * dx + dy * dy).ToDouble();
}
}  // namespace

double Distance(double x1, double y1, double x2, double y2) {
#if defined(TOVRIN_X87)
  // The blank dimensions of an exchange file compute one distance each: in the x87 it costs what
  // it cost before Ext, some thirty times less than in software.
  if (X87RoundsAsExt()) {
    const long double dx = static_cast<long double>(x2) - x1;
    const long double dy = static_cast<long double>(y2) - y1;
    return static_cast<double>(std::sqrt(dx * dx + dy * dy));
  }
#endif
  return DistanceInSoftware(x1, y1, x2, y2);
}

bool SameVal(double a, double b) {
  return Abs(E(a) - E(b)) <= kSameTolerance;
}

bool SamePoint(double x1, double y1, double x2, double y2) {
  return SameVal(x1, x2) && SameVal(y1, y2);
}

}  // namespace MyFunc
