// What the commands share at the command line: one table of options drives the parser and the
// help, numbers are read as the library reads them, and a temporary folder goes with its owner.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// The parts split by a comma in the first column name one option, an empty second column makes it
// a flag, and the closing true lets it come more than once: --point is given twice below, while a
// second --out is refused.
constexpr std::array<Cli::TOption, 4> kTable{{
    {"--point", "X,Y", "a point", true},
    {"--out,-o", "DIR", "where to keep it\nand more"},
    {"--native", "", "native"},
    {"--a-very-long-option-name", "VALUE", "long"},
}};

TEST(CommandLine, TheTableDrivesTheParser) {
  // A lone "-" is an ordinary argument. "--" is dropped and ends the options, so "--not-an-option"
  // after it stays positional.
  const auto ok = Cli::Parse(kTable, {"x.bat", "--point", "1,2", "-o", "d", "--point", "3,4",
                                      "--native", "-", "--", "--not-an-option"});
  ASSERT_TRUE(ok) << ok.reason();
  EXPECT_EQ(ok->positional, (std::vector<std::string>{"x.bat", "-", "--not-an-option"}));
  // Options keep the order of the command line, a repeated one with an entry for each time:
  // --point, -o, --point, --native. Index 2 is therefore the second point.
  ASSERT_EQ(ok->options.size(), 4u);
  EXPECT_EQ(ok->Value("--out"), "d");
  EXPECT_EQ(ok->options[2].value, "3,4");
  EXPECT_TRUE(ok->Has("--native"));
  EXPECT_FALSE(ok->Value("--a-very-long-option-name"));

  const struct {
    std::vector<std::string> args;
    const char* reason;
  } wrong[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--out"}, "--out takes DIR"},
      {{"-o", "a", "--out", "b"}, "--out is given twice"},
  };
  // The last row shows that "-o" and "--out" count as one option, which the message calls by its
  // long name.
  for (const auto& w : wrong) {
    const auto r = Cli::Parse(kTable, w.args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.reason(), w.reason);
  }
}

TEST(CommandLine, TheTableDrivesTheHelp) {
  // The texts start at column 16. "  --out, -o DIR" takes 15 and just fits; the long name runs
  // past it, so its text moves to the next line.
  EXPECT_EQ(Cli::Help(kTable, 2, 16),
            "  --point X,Y   a point\n"
            "  --out, -o DIR where to keep it\n"
            "                and more\n"
            "  --native      native\n"
            "  --a-very-long-option-name VALUE\n"
            "                long\n");
}

TEST(CommandLine, NumbersAreExactlyTheCountAskedFor) {
  EXPECT_EQ(Cli::Numbers("1.5,-2,3e2", 3), (std::vector<double>{1.5, -2, 300}));
  for (const char* bad : {"1,2", "1,,2", "1,2,", "a,b,c", "1,2,3,4", "1 ,2,3"})
    EXPECT_FALSE(Cli::Numbers(bad, 3)) << bad;
  EXPECT_EQ(Cli::Integer("-12"), -12);
  EXPECT_FALSE(Cli::Integer("1.5"));
  EXPECT_FALSE(Cli::Integer(""));
}

TEST(CommandLine, ATemporaryFolderGoesWithItsOwner) {
  std::filesystem::path made;
  {
    Cli::TempFolder t;
    ASSERT_TRUE(t.Make("tovrin-cli-"));
    // The path is kept outside the block because t removes the folder, with the file in it, when
    // the block ends.
    made = t.path();
    ASSERT_TRUE(Cli::WriteBytes(made / "f.txt", "x"));
    EXPECT_EQ(Cli::ReadBytes(made / "f.txt"), "x");
    Cli::TempFolder other;
    ASSERT_TRUE(other.Make("tovrin-cli-"));
    EXPECT_NE(other.path(), made);
  }
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_FALSE(Cli::ReadBytes(made / "f.txt"));
}

}  // namespace
