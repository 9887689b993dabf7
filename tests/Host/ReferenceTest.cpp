// The reference for authors is made from the tables that tovrin-host works by: the committed page
// is what the tables give, every row of every table has its row there, and every example record
// is read by the library as the record it stands for.
#include <gtest/gtest.h>

#include <string>

#include "CommandLine.h"
#include "Commands.h"
#include "Directives.h"
#include "Findings.h"
#include "MyFunc.h"
#include "Records.h"
#include "Reference.h"
#include "TextFile.h"

#ifndef TOVRIN_SOURCE_DIR
#error "the tests need the source folder (TOVRIN_SOURCE_DIR)"
#endif

namespace {

TEST(Reference, TheCommittedPageIsWhatTheTablesGive) {
  const auto page = Cli::ReadBytes(MyFunc::FsPath(
      MyFunc::PathFromBytes(std::string(TOVRIN_SOURCE_DIR) + "/docs/tool-reference.md")));
  ASSERT_TRUE(page) << "docs/tool-reference.md is missing";
  EXPECT_EQ(*page, Host::ReferenceText())
      << "the tables changed: make the page again with tovrin-host reference > "
         "docs/tool-reference.md";
}

TEST(Reference, EveryRowOfEveryTableHasItsRow) {
  const std::string text = Host::ReferenceText();
  auto has = [&text](const std::string& row) { return text.find(row) != std::string::npos; };
  for (const Host::TDirectiveRow& r : Host::DirectiveRows()) {
    std::string form;
    for (char c : r.form) form += c == '|' ? std::string("\\|") : std::string(1, c);
    EXPECT_TRUE(has("| `" + form + "` |")) << r.form;
  }
  for (const Host::TCodeInfo& c : Host::Codes())
    EXPECT_TRUE(has("| " + std::string(c.id) + " |")) << c.id;
  for (const Host::TCommandInfo& c : Host::CommandTable())
    for (const Cli::TOption& o : c.options) EXPECT_TRUE(has("| `" + std::string(o.name))) << o.name;
  for (const auto& e : Host::RecordExamples())
    EXPECT_TRUE(has("| " + std::string(JwwGaibu::RecordKindName(e.kind)) + " |"))
        << JwwGaibu::RecordKindName(e.kind);
}

TEST(Reference, EveryExampleRecordIsReadAsTheRecordItStandsFor) {
  int kinds = 0;
  for (const auto& e : Host::RecordExamples()) {
    JwwGaibu::TRecordClassifier classify;
    JwwGaibu::TRecord last;
    for (const auto& line : e.lines) last = classify.Next(line);
    EXPECT_EQ(last.kind, e.kind) << JwwGaibu::RecordKindName(e.kind) << ": "
                                 << MyFunc::Utf16ToUtf8(e.lines.back());
    EXPECT_TRUE(last.problems.empty()) << JwwGaibu::RecordKindName(e.kind);
    ++kinds;
  }
  // Every kind of the library's grammar but None and Empty.
  EXPECT_EQ(kinds, static_cast<int>(JwwGaibu::TRecordKind::EmptyOutput) - 1);
}

}  // namespace
