// The proportional-cost tests of both test programs: a table of made-up files, each read (and
// written back) at an eighth of its size and at full size, and the most heap the operation had
// live against the bytes allowed per byte of the file.
//
// Include from exactly one file of a test program: it brings HeapCounter.h, which replaces the
// global operator new and delete.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "HeapCounter.h"
#include "MadeFiles.h"
#include "TempDir.h"

namespace tovrin_test {

struct CostCase {
  const char* name;
  // The file at full size (scale 8) or at an eighth of it (scale 1).
  std::function<std::string(std::size_t scale)> file;
  // Heap bytes allowed per byte of the file (each table says why).
  double perByte;
};

// The case by its name in test reports.
inline void PrintTo(const CostCase& c, std::ostream* os) {
  *os << c.name;
}

// bytes[0], peak[0]: the file at an eighth; bytes[1], peak[1]: at full size. Both figures of the
// full size go into the test report.
inline void ExpectHeapInProportion(const char* name, double perByte, const std::size_t bytes[2],
                                   const std::size_t peak[2]) {
  ::testing::Test::RecordProperty("bytes", std::to_string(bytes[1]));
  ::testing::Test::RecordProperty("peak_heap", std::to_string(peak[1]));
  EXPECT_LE(peak[1], perByte * static_cast<double>(bytes[1]) + kMiB)
      << name << ": " << peak[1] << " heap bytes for a file of " << bytes[1];
  // Eight times the file, at most sixteen times the heap: a growing array may have just doubled.
  EXPECT_LE(peak[1], 16 * peak[0] + kMiB) << name << ": " << peak[0] << " heap bytes for "
                                          << bytes[0] << ", " << peak[1] << " for " << bytes[1];
}

// Writes the case's file to path at an eighth and at full size, measures the peak heap of
// operation on each, and checks both against the case's bound.
inline void ExpectCaseInProportion(const CostCase& c, const std::filesystem::path& path,
                                   const std::function<void()>& operation) {
  std::size_t bytes[2], peak[2];
  for (int k = 0; k < 2; ++k) {
    {
      const std::string file = c.file(k == 0 ? 1 : 8);
      bytes[k] = file.size();
      WriteBytes(path, file);
    }
    peak[k] = PeakHeapOf(operation);
  }
  ExpectHeapInProportion(c.name, c.perByte, bytes, peak);
}

// A test name made of the letters and digits of a case's name.
inline std::string CaseName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
  return out;
}
inline std::string CaseParamName(const ::testing::TestParamInfo<CostCase>& p) {
  return CaseName(p.param.name);
}

}  // namespace tovrin_test
