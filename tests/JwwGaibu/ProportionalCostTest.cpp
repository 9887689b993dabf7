// Inputs that cost out of proportion in a careless reader: a 10 MB line, a line of a million blanks
// and tokens, a million polyline groups replayed with S_EntAllp, a file of nothing but CR, a UTF-16
// file of odd length. Each is read, replayed and written back at full size and at an eighth of it,
// and the heap that this needs at most must stay within a stated number of bytes per byte of the
// file, and grow no faster than the file (up to the doubling of a growing array).
//
// Time is not asserted here; the same inputs are timed at several sizes by
// bench/ProportionalCostBench.cpp (docs/reliability.md). A cost that grew with the square of the
// size would not finish at these sizes in any case.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "CostCheck.h"
#include "JwwGaibu.h"

using JwwGaibu::TJGdata;
using tovrin_test::CaseParamName;
using tovrin_test::CostCase;
using tovrin_test::ExpectCaseInProportion;
using tovrin_test::HeapCounter;
using tovrin_test::kMiB;
using tovrin_test::Repeat;
using tovrin_test::TempDir;
using tovrin_test::Utf16LE;

namespace {

// What a stored text costs: the line decoded (UTF-16: two bytes per byte), the token copy, the
// stored string, the output record and its encoded form, with the slack of growing buffers.
constexpr double kTextLine = 16;
// The densest file of entities: a line entity (64 bytes) and its order-list entry (8) for every
// 8 bytes of "0 0 1 1" and CR LF, replayed as records of 32 bytes each; every array up to twice
// its length while it grows.
constexpr double kDense = 48;
// The room that reading takes ahead for the order list and the line array, for a file that could
// be all entities: 8 / 6 + 64 / 7 bytes per byte, rounded up to whole huge pages.
constexpr double kRoomAhead = 12;

const CostCase kCases[] = {
    {"a 10 MB line of a file name",
     [](std::size_t s) { return "file=" + std::string(s * 10 * kMiB / 8, 'x') + "\r\n"; },
     kTextLine},
    {"a 10 MB line of a text record",
     [](std::size_t s) { return "ch 0 0 1 0 \"" + std::string(s * 10 * kMiB / 8, 'x') + "\r\n"; },
     kTextLine},
    {"a 10 MB line of a layer name",
     [](std::size_t s) { return "lgn" + Repeat(" ab", s * 10 * kMiB / 24) + "\r\n"; }, kTextLine},
    {"a line of a million blanks and a million tokens",
     [](std::size_t s) {
       return std::string(s * kMiB / 8, ' ') + Repeat("7 ", s * kMiB / 8) + "\r\n";
     },
     kTextLine},
    {"a million polyline groups",
     [](std::size_t s) { return Repeat("pl\r\n0 0 1 1\r\n", s * 1000000 / 8); }, kDense},
    {"a polyline group of a million lines",
     [](std::size_t s) { return "pl\r\n" + Repeat("0 0 1 1\r\n", s * 1000000 / 8); }, kDense},
    // Lines that store nothing: the reader takes room ahead for as many entities as a file of
    // this size could hold (an order-list entry per 6 bytes, a line per 7), and nothing more.
    // Room for one entity per line would be 72 bytes for every line break.
    {"10 MB of nothing but CR", [](std::size_t s) { return std::string(s * 10 * kMiB / 8, '\r'); },
     kRoomAhead},
    {"10 MB of nothing but LF", [](std::size_t s) { return std::string(s * 10 * kMiB / 8, '\n'); },
     kRoomAhead},
    {"10 MB of one-letter lines", [](std::size_t s) { return Repeat("x\n", s * 5 * kMiB / 8); },
     kRoomAhead},
    {"a UTF-16 file of odd length, lines",
     [](std::size_t s) { return Utf16LE(Repeat("0 0 1 1\r\n", s * 500000 / 8)) + "\x31"; }, kDense},
    // Every text carries its font name: shared, one long name costs its length once (held by
    // each text on its own, a million units times a thousand texts took 1.9 GB for 0.97 MB).
    {"a font of a million characters and a thousand texts",
     [](std::size_t s) {
       std::string f = "cn\"$" + std::string(s * 1000000 / 8, 'F') + "\r\n";
       for (std::size_t i = 0; i < s * 1000 / 8; ++i)
         f += "ch 0 0 1 0 \"t" + std::to_string(i) + "\r\n";
       return f;
     },
     kTextLine},
    {"a UTF-16 file of odd length, one line",
     [](std::size_t s) {
       return Utf16LE("ch 0 0 1 0 \"" + std::string(s * 5 * kMiB / 8, 'x')) + "x";
     },
     kTextLine},
};

class ProportionalCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(ProportionalCost, HeapStaysInProportionToTheFile) {
  if (!HeapCounter::Available()) GTEST_SKIP() << "the sanitizer keeps the heap to itself";
  TempDir dir;
  ExpectCaseInProportion(GetParam(), dir / "JWC_TEMP.TXT", [&] {
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(dir.U16("JWC_TEMP.TXT")));
    d.S_Init();
    d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_TRUE(d.SaveTempFile(dir.U16("OUT.TXT")));
  });
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProportionalCost, ::testing::ValuesIn(kCases), CaseParamName);

}  // namespace
