// The plane geometry beside its long double form: the same formulas computed with long double, as
// the geometry did before it had an extended format of its own. Where long double is the x87's
// (x86), that form gives the host's bits for +, -, *, / and the square root, and its C library's
// sine, cosine and arc tangent; it is the yardstick of what the extended arithmetic costs.
//
// Each pair runs on the same inputs: a few hundred vectors, angles and points of every size that a
// drawing holds, walked in turn so that no branch predictor learns one input.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "MyFunc.h"

namespace {

namespace LongDouble {
constexpr long double kDegToRad = 0.017453292519943277778L;
constexpr long double kFullTurn = 6.28318530717958L;
constexpr long double kSameTolerance = 1e-10L;

bool SameVal(double a, double b) {
  return std::fabs(static_cast<long double>(a) - static_cast<long double>(b)) <= kSameTolerance;
}

void RotatePoint(double x, double y, double cx, double cy, double ang, double& ox, double& oy) {
  const double a = static_cast<double>(static_cast<long double>(ang) * kDegToRad);
  const long double c = std::cos(static_cast<long double>(a));
  const long double s = std::sin(static_cast<long double>(a));
  const long double dx = static_cast<long double>(x) - cx;
  const long double dy = static_cast<long double>(y) - cy;
  ox = static_cast<double>(cx + c * dx - s * dy);
  oy = static_cast<double>(cy + s * dx + c * dy);
}

double AngleRad(double dx, double dy) {
  if (std::fabs(dx) < 1e-14 && std::fabs(dy) < 1e-14) return 0.0;
  const double a =
      static_cast<double>(std::atan2(static_cast<long double>(dy), static_cast<long double>(dx)));
  if (SameVal(a, 0.0)) return 0.0;
  if (a < 0) return static_cast<double>(static_cast<long double>(a) + kFullTurn);
  return a;
}

double Distance(double x1, double y1, double x2, double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}
}  // namespace LongDouble

// Inputs: coordinates of drawings (millimetres with a few decimals, and full-precision results of
// earlier computations), angles in degrees as users type them and as AngleDeg returns them.
struct Inputs {
  static constexpr std::size_t kCount = 256;
  std::array<double, kCount> x{}, y{}, ang{};
  Inputs() {
    double walk = 0.1234567;
    for (std::size_t i = 0; i < kCount; ++i) {
      walk = std::fmod(walk * 9301.0 + 0.49297, 1.0);
      x[i] = (walk - 0.5) * 2000.0;
      walk = std::fmod(walk * 9301.0 + 0.49297, 1.0);
      y[i] = i % 3 == 0 ? std::round(walk * 1000.0) / 8.0 : (walk - 0.5) * 3000.0;
      walk = std::fmod(walk * 9301.0 + 0.49297, 1.0);
      ang[i] = i % 4 == 0 ? std::round(walk * 72.0) * 5.0 : walk * 360.0;
    }
  }
};
const Inputs kIn;

template <void (*F)(double, double, double, double, double, double&, double&)>
void BM_RotatePoint(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    double ox, oy;
    F(kIn.x[i], kIn.y[i], 10.5, -3.25, kIn.ang[i], ox, oy);
    benchmark::DoNotOptimize(ox);
    benchmark::DoNotOptimize(oy);
    i = (i + 1) % Inputs::kCount;
  }
}

template <double (*F)(double, double)>
void BM_AngleRad(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(kIn.x[i], kIn.y[i]));
    i = (i + 1) % Inputs::kCount;
  }
}

template <double (*F)(double, double, double, double)>
void BM_Distance(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t j = (i + 7) % Inputs::kCount;
    benchmark::DoNotOptimize(F(kIn.x[i], kIn.y[i], kIn.x[j], kIn.y[j]));
    i = (i + 1) % Inputs::kCount;
  }
}

BENCHMARK(BM_RotatePoint<MyFunc::RotatePoint>)->Name("Geometry/RotatePoint/extended");
BENCHMARK(BM_RotatePoint<LongDouble::RotatePoint>)->Name("Geometry/RotatePoint/long_double");
BENCHMARK(BM_AngleRad<MyFunc::AngleRad>)->Name("Geometry/AngleRad/extended");
BENCHMARK(BM_AngleRad<LongDouble::AngleRad>)->Name("Geometry/AngleRad/long_double");
BENCHMARK(BM_Distance<MyFunc::Distance>)->Name("Geometry/Distance/extended");
BENCHMARK(BM_Distance<LongDouble::Distance>)->Name("Geometry/Distance/long_double");

}  // namespace
