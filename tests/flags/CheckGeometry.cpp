// The geometry's results against the reference tables, built with whatever options the including
// build chose (CMakeLists.txt beside this file). Prints what differs and exits with 1, or prints
// how many results agree.
//
// It first shows that the options took effect on this file: that the compiler targets FMA and
// fused a product and a sum into one rounding here. A program that passed without that would prove
// nothing.
#include <cmath>
#include <cstdio>

#include "Extended.h"
#include "GeometryReference.h"
#include "MyFunc.h"

namespace {

using MyFunc::detail::Ext;

Ext Reference(const geometry_reference::Ext64& e) {
  return Ext::FromParts(e.negative, e.mantissa, e.exponent);
}

// a * b + c for a = b = 1 + 2^-30, c = -(1 + 2^-29): rounded twice it is 0, fused it is 2^-60.
double ProductAndSum() {
  volatile double a = 1 + 0x1p-30, c = -(1 + 0x1p-29);
  const double x = a, z = c;
  return x * x + z;
}

int differences = 0;
int agreements = 0;

void Check(bool same, const char* what, double x, double y) {
  if (same) {
    ++agreements;
    return;
  }
  ++differences;
  std::printf("differs: %s (%a, %a)\n", what, x, y);
}

}  // namespace

int main() {
#if !defined(__FMA__)
  std::printf(
      "check_geometry: not compiled for a processor with FMA; the check would prove nothing\n");
  return 1;
#endif
  const double fused = ProductAndSum();
  std::printf("a * b + c in this file: %a (%s)\n", fused, fused != 0 ? "fused" : "not fused");
  if (fused == 0) {
    std::printf("check_geometry: the compiler did not fuse here; the check would prove nothing\n");
    return 1;
  }
  for (const auto& r : geometry_reference::kSinCos) {
    Ext s, c;
    MyFunc::detail::SinCos(r.x, s, c);
    Check(s == Reference(r.sine) && c == Reference(r.cosine), "sin, cos", r.x, 0);
  }
  for (const auto& r : geometry_reference::kAtan2)
    Check(MyFunc::detail::Atan2(r.y, r.x) == Reference(r.angle), "atan2", r.y, r.x);
  for (const auto& r : geometry_reference::kDistance) {
    const double d = MyFunc::Distance(r.x1, r.y1, r.x2, r.y2);
    Check(d == r.distance, "distance", r.x1, r.x2);
  }
  std::printf("%d results as the tables have them, %d different\n", agreements, differences);
  return differences == 0 ? 0 : 1;
}
