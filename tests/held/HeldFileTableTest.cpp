// What a real Windows desk does to the tool's files while a line run works: another program (a
// virus scanner, the search indexer, a sync or backup client) holds the exchange file or the
// settings file from the tool's start, with the sharing it allows others, for a moment or for
// longer than the run waits. This program is that other program: it holds the file, starts the real
// tovrin.exe with "/R2" as the host does, lets go after the time of the row, and looks at what the
// host and the next run find.
//
// Every row must give one of two outcomes, never a third: the line drawn with its end point stored,
// or nothing drawn with the end point kept as it was. The run waits until 2.5 s after its start
// (3 s for what leaves the host nothing to draw), so a hold of 0.3 s or 1.5 s costs a wait and no
// more, and one of 6 s (well past both, however slowly the tool starts) decides what the holder's
// sharing lets the run do:
//  - a holder that lets others delete the file (sync clients, many scanners) cannot stop a
//    replacement (ReplaceFileW gives the name to the new file): drawn;
//  - the settings file, shared for reading at most: its end point cannot be stored, so the line is
//    taken back and the host is told why (an error record);
//  - the exchange file shared for reading and writing: overwritten in place with "hq";
//  - the exchange file shared for reading at most: nothing can touch it, and the host finds its
//    own input (the one case the tool cannot mend; its exit status and standard error say so).
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "NothingToDraw.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using tovrin_test::ReadBytes;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;

namespace {

const std::string kBom = "\xEF\xBB\xBF";
// The host's file: point 1 at (110, 70). The settings: last end point (7, 8) and a preset.
const std::string kHost = "lg1\r\nly2\r\nhp1 110 70\r\n";
const std::string kSettings = kBom + "50\r\n50\r\n7\r\n8\r\n0\r\n0\r\n-1\r\n1\r\nC=1 L=1 W=\r\n";
// What "/R2" leaves: the line from (7, 8) to point 1, and point 1 as the last end point.
const std::string kDrawn = "lg1\r\nly2\r\nlc1\r\nlt1\r\n7 8 110 70\r\n";
const std::string kStored = kBom + "50\r\n50\r\n110\r\n70\r\n0\r\n0\r\n-1\r\n1\r\nC=1 L=1 W=\r\n";

enum class Outcome { Drawn, NothingToDraw, InputLeft, Other };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Drawn:
      return "drawn, end point stored";
    case Outcome::NothingToDraw:
      return "nothing to draw, end point kept";
    case Outcome::InputLeft:
      return "host's input left, end point kept";
    case Outcome::Other:
      break;
  }
  return "OTHER";
}

struct Row {
  bool exchange;  // the file held: the exchange file, or the settings file
  DWORD share;
  int holdMs;
  Outcome want;
};

std::string ShareName(DWORD share) {
  if (share == 0) return "none";
  std::string s;
  if (share & FILE_SHARE_READ) s += "read";
  if (share & FILE_SHARE_WRITE) s += "+write";
  if (share & FILE_SHARE_DELETE) s += "+delete";
  return s;
}

std::vector<Row> Rows() {
  constexpr DWORD kR = FILE_SHARE_READ, kRW = kR | FILE_SHARE_WRITE, kRWD = kRW | FILE_SHARE_DELETE;
  std::vector<Row> rows;
  for (const bool exchange : {true, false}) {
    for (const DWORD share : {DWORD{0}, kR, kRW, kRWD}) {
      for (const int ms : {300, 1500}) rows.push_back({exchange, share, ms, Outcome::Drawn});
      Outcome longer = Outcome::Drawn;
      if (share != kRWD) {
        longer = !exchange      ? Outcome::NothingToDraw
                 : share == kRW ? Outcome::NothingToDraw
                                : Outcome::InputLeft;
      }
      rows.push_back({exchange, share, 6000, longer});
    }
  }
  return rows;
}

// The tool under test: the build's, or another one named in TOVRIN_HELD_EXE (to see how an older
// build fares on the same table).
fs::path Tool() {
  if (const char* other = std::getenv("TOVRIN_HELD_EXE"); other && *other) return other;
  return TOVRIN_EXE;
}

class HeldFileTable : public ::testing::TestWithParam<Row> {};

TEST_P(HeldFileTable, DrawsWithItsEndPointOrKeepsBoth) {
  const Row& row = GetParam();
  TempDir t;
  const fs::path exe = t / "tovrin.exe";
  ASSERT_TRUE(CopyFileW(Tool().c_str(), exe.c_str(), FALSE)) << Tool();
  WriteBytes(t / "JWC_TEMP.TXT", kHost);
  WriteBytes(t / "tovrin.dat", kSettings);
  const fs::path held = t / (row.exchange ? "JWC_TEMP.TXT" : "tovrin.dat");

  HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, row.share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::wstring cmd = L"\"" + exe.wstring() + L"\" /R2";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             t.path().c_str(), &si, &pi));
  const auto releaseAt = started + std::chrono::milliseconds(row.holdMs);

  // Let go at the row's time, whether the tool still runs or not; then the tool's end.
  DWORD waited = WaitForSingleObject(
      pi.hProcess, static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          releaseAt - std::chrono::steady_clock::now())
                                          .count()));
  const bool endedWhileHeld = waited == WAIT_OBJECT_0;
  const auto endedHeld = std::chrono::steady_clock::now();
  if (!endedWhileHeld) std::this_thread::sleep_until(releaseAt);
  CloseHandle(holder);
  waited = WaitForSingleObject(pi.hProcess, 60000);
  const auto ended = endedWhileHeld ? endedHeld : std::chrono::steady_clock::now();
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the run did not end";
  DWORD status = 0;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  const double seconds = std::chrono::duration<double>(ended - started).count();

  const std::string exchange = ReadBytes(t / "JWC_TEMP.TXT");
  const std::string settings = ReadBytes(t / "tovrin.dat");
  Outcome seen = Outcome::Other;
  if (exchange == kDrawn && settings == kStored && status == 0) seen = Outcome::Drawn;
  if (settings == kSettings && status != 0) {
    if (tovrin_test::LeavesNothingToDraw(exchange)) seen = Outcome::NothingToDraw;
    if (exchange == kHost) seen = Outcome::InputLeft;
  }
  // What another outcome was: the last record for the host, and the end point that the next run
  // starts from.
  std::string detail;
  if (seen == Outcome::Other) {
    const bool there = fs::exists(t / "JWC_TEMP.TXT");
    std::string last = exchange.substr(0, exchange.size() > 2 ? exchange.size() - 2 : 0);
    last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
    std::string point = settings.substr(3);
    for (int skip = 0; skip < 2; ++skip) point = point.substr(point.find('\n') + 1);
    point = point.substr(0, point.find('\r')) + ", " +
            point.substr(point.find('\n') + 1,
                         point.find('\r', point.find('\n')) - point.find('\n') - 1);
    detail = std::string(" [host reads: ") + (there ? "\"" + last + "\"" : "no file") +
             "; end point " + point + "]";
  }
  std::printf("%-12s %-18s %5.1f s  %-32s exit %lu, %.2f s%s%s\n",
              row.exchange ? "JWC_TEMP.TXT" : "tovrin.dat", ShareName(row.share).c_str(),
              row.holdMs / 1000.0, Name(seen), static_cast<unsigned long>(status), seconds,
              endedWhileHeld ? "" : " (ended after the release)", detail.c_str());
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_EQ(Name(seen), std::string(Name(row.want))) << "exchange file:\n"
                                                     << exchange << "settings file:\n"
                                                     << settings;
  // Whatever happened, nothing of the run stays beside the two files once the holder is gone.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(t.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"JWC_TEMP.TXT", "tovrin.dat", "tovrin.exe"}));
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldFileTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& p) {
                           std::string share = ShareName(p.param.share);
                           for (char& c : share)
                             if (c == '+') c = '_';
                           return std::string(p.param.exchange ? "Exchange" : "Settings") + "_" +
                                  share + "_" + std::to_string(p.param.holdMs) + "ms";
                         });

}  // namespace
#endif
