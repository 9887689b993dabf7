// Settings files that cost out of proportion in a careless reader: a 10 MB line, a file of nothing
// but line breaks (every line after the eighth is a preset entry), a UTF-16 file of odd length.
// Each is read and written back at full size and at an eighth of it; the heap that this needs at
// most must stay within a stated number of bytes per byte of the file, and grow no faster than the
// file (up to the doubling of a growing array). Time is measured in bench/, not here.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "CostCheck.h"
#include "Unit1.h"

using tovrin_test::CaseParamName;
using tovrin_test::CostCase;
using tovrin_test::ExpectCaseInProportion;
using tovrin_test::HeapCounter;
using tovrin_test::kMiB;
using tovrin_test::Repeat;
using tovrin_test::TempDir;
using tovrin_test::Utf16LE;

namespace {

// A long line is held a few times over: decoded (two bytes per byte), as a preset, as a line to
// write, and encoded again.
constexpr double kLongLine = 12;
// Every line break is a preset entry, an empty string of 32 bytes, held in the lines read, in the
// preset list and in the lines to write, each array up to twice its length while it grows.
constexpr double kEmptyLines = 128;

const std::string kHead = "50\r\n50\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n0\r\n";

const CostCase kCases[] = {
    {"a 10 MB preset", [](std::size_t s) { return kHead + std::string(s * 10 * kMiB / 8, 'C'); },
     kLongLine},
    {"a 10 MB last end point",
     [](std::size_t s) { return "50\r\n50\r\n" + std::string(s * 10 * kMiB / 8, '7') + "\r\n"; },
     kLongLine},
    {"a million CR", [](std::size_t s) { return std::string(s * 1000000 / 8, '\r'); }, kEmptyLines},
    {"a million LF", [](std::size_t s) { return std::string(s * 1000000 / 8, '\n'); }, kEmptyLines},
    {"a UTF-16 file of odd length",
     [](std::size_t s) { return Utf16LE(kHead + Repeat("C=1 L=2 W=3\r\n", s * 100000 / 8)) + "1"; },
     kLongLine},
};

class ProportionalCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(ProportionalCost, HeapStaysInProportionToTheFile) {
  if (!HeapCounter::Available()) GTEST_SKIP() << "the sanitizer keeps the heap to itself";
  TempDir dir;
  ExpectCaseInProportion(GetParam(), dir / "tovrin.dat", [&] {
    Unit1::TForm1 f(dir.U16("tovrin"), {u"/R0"});
    f.DatFile = dir.U16("tovrin.dat");
    f.OpenDatFile();
    ASSERT_TRUE(f.SaveDatFile());
  });
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProportionalCost, ::testing::ValuesIn(kCases), CaseParamName);

}  // namespace
