// The checks shared by the proportional-cost tests: the most heap an operation had live, for a
// file at an eighth of its size and at full size, against the bytes allowed per byte of the file.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

#include "MadeFiles.h"

namespace tovrin_test {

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

// A test name made of the letters and digits of a case's name.
inline std::string CaseName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
  return out;
}

}  // namespace tovrin_test
