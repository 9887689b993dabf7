// Faults while the exchange file is replaced. The host reads the file back as drawing commands,
// so it must find either every record of the output buffer or no file at all: never the first
// part of the records, and never its own input (which it would draw a second time).
//
// Every ask of every step of the text-file layer is made to fail once, on a buffer large enough
// to take many writes, in both encodings, over an old file and where there was none. The other
// steps' single faults over an existing file are in ExchangeFileTest.cpp.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "FaultCounter.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using JwwGaibu::TJGdata;
using tovrin_test::EntryCount;
using tovrin_test::kStepNames;
using tovrin_test::ReadBytes;
using tovrin_test::ScopedFault;
using tovrin_test::TempDir;
using tovrin_test::WriteBytes;

namespace {

// An exchange file as a host writes it for a big selection, read in and replayed, so that the
// output buffer holds some 25 000 records (over half a megabyte: several writes).
const std::string& Input(bool utf8) {
  static const std::array<std::string, 2> inputs = [] {
    std::string body = "lg1\r\nly2\r\nlc3\r\n";
    for (int i = 0; i < 20000; ++i) {
      const std::string n = std::to_string(i);
      body += n + ".125 -" + n + " " + n + ".5 " + n + "\r\n";
      if (i % 10 == 0) body += "ch " + n + " 0 1 0 \"\xE6\x96\x87\xE5\xAD\x97 " + n + "\r\n";
      if (i % 7 == 0) body += "ci " + n + " 1 2.5\r\n";
    }
    return std::array<std::string, 2>{body, "\xEF\xBB\xBF" + body};
  }();
  return inputs[utf8 ? 1 : 0];
}

TEST(ExchangeFileFaults, EveryFaultLeavesTheWholeFileOrNothingToDraw) {
  for (bool utf8 : {false, true}) {
    // The file that a save without faults writes, and how often it asks each step.
    TempDir ref;
    WriteBytes(ref / "JWC_TEMP.TXT", Input(utf8));
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(ref.U16("JWC_TEMP.TXT")));
    d.S_Init();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_GT(d.t_MemN, 20000);
    std::array<int, 4> asked;
    {
      ScopedFault counting(-1, 0);
      ASSERT_TRUE(d.SaveTempFile(ref.U16("JWC_TEMP.TXT")));
      asked = ScopedFault::Asked();
    }
    const std::string complete = ReadBytes(ref / "JWC_TEMP.TXT");
    ASSERT_EQ(complete.substr(0, 3) == "\xEF\xBB\xBF", utf8);
    ASSERT_GE(asked[1], 5) << "the buffer should take several writes";
    RecordProperty(utf8 ? "writes_utf8" : "writes_ansi", asked[1]);

    for (bool oldFile : {true, false}) {
      for (int step = 0; step < 4; ++step) {
        for (int at = 1; at <= asked[static_cast<std::size_t>(step)]; ++at) {
          SCOPED_TRACE(std::string(utf8 ? "UTF-8, " : "ANSI, ") +
                       (oldFile ? "over the host's file, " : "no file yet, ") + kStepNames[step] +
                       " ask " + std::to_string(at));
          TempDir dir;
          if (oldFile) WriteBytes(dir / "JWC_TEMP.TXT", Input(utf8));
          {
            ScopedFault fault(step, at);
            EXPECT_FALSE(d.SaveTempFile(dir.U16("JWC_TEMP.TXT")));
          }
          // "Nothing to draw" in the file's encoding (the fault hit one ask; the short write of
          // "hq" that follows goes through), and no temporary file.
          EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), utf8 ? "\xEF\xBB\xBFhq\r\n" : "hq\r\n");
          EXPECT_EQ(EntryCount(dir.path()), 1u);

          // The buffer is still whole: the next save writes every record.
          EXPECT_TRUE(d.SaveTempFile(dir.U16("JWC_TEMP.TXT")));
          EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), complete);
          EXPECT_EQ(EntryCount(dir.path()), 1u);
        }
      }
    }
  }
}

}  // namespace
