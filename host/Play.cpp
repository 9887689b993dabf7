// One run, played: the exchange file written as the host would, the batch file run, the file read
// back, and the verdict.
#include "Play.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "CommandLine.h"
#include "MyFunc.h"
#include "Picture.h"
#include "TextFile.h"

namespace Host {

namespace {

namespace fs = std::filesystem;

// Plays one run from request to verdict. Play has Prepare check the registration file and build
// what the host sends, writes that to the exchange file, runs the batch file and reads the same
// path back. The records taken from it are written out once more and opened as a drawing, from
// which the descriptions and the picture are made. Judge turns the run, the result and the
// expectation into one outcome. The report is the state the steps share: each fills its own part,
// so a run that stops early still leaves something for ReportText to print.
std::string Shown(const std::u16string& path) {
  return MyFunc::PathForDisplay(path);
}

std::string Num(double v) {
  return Utf8(MyFunc::FloatToText(v));
}

std::string Pt(double x, double y) {
  return "(" + Num(x) + ", " + Num(y) + ")";
}

// Layer group and layer are told in hexadecimal, so 10 reads "A"; colour, line type and width are
// decimal. The solids pass false for lineType, which leaves the line type out of their text.
std::string Attributes(const JwwGaibu::TJwwEntAttr& a, bool lineType) {
  char hex[2][16];
  std::snprintf(hex[0], sizeof hex[0], "%X", static_cast<unsigned>(a.LGrp));
  std::snprintf(hex[1], sizeof hex[1], "%X", static_cast<unsigned>(a.Lay));
  std::string s = std::string("layer group ") + hex[0] + ", layer " + hex[1] + ", colour " +
                  std::to_string(a.Col);
  if (lineType) s += ", line type " + std::to_string(a.Ltp);
  s += ", width " + std::to_string(a.Wid);
  return s;
}

// One entity as the report lists it.
std::string Entity(const JwwGaibu::TJGdata& d, const JwwGaibu::TJwwEntNo& e) {
  using namespace JwwGaibu;
  std::string s;
  // The type of the entity picks the lambda, and the lambda fills s. The kind is read only in the
  // last two, where the name in the text has to come from it.
  VisitEnt(d, e,
           Overloaded{
               [&](TEntKind, const TJwwEntLine& l) {
                 // A CrvNo of 0 adds nothing; any other value is told as the number of the
                 // polyline.
                 s = "line " + Pt(l.x1, l.y1) + " - " + Pt(l.x2, l.y2) +
                     (l.CrvNo ? " (polyline " + std::to_string(l.CrvNo) + ")" : "") + ": " +
                     Attributes(l.att, true);
               },
               [&](TEntKind, const TJwwEntCircle& c) {
                 s = "circle at " + Pt(c.cx, c.cy) + ", radius " + Num(c.cr) + ": " +
                     Attributes(c.att, true);
               },
               [&](TEntKind, const TJwwEntArc& a) {
                 s = "arc at " + Pt(a.cx, a.cy) + ", radius " + Num(a.cr) + ", " + Num(a.sa) +
                     " to " + Num(a.ea) + " degrees: " + Attributes(a.att, true);
               },
               [&](TEntKind, const TJwwEntText& t) {
                 s = "text \"" + Utf8(t.st) + "\" at " + Pt(t.x1, t.y1) + ": text colour " +
                     std::to_string(t.att.Col);
               },
               [&](TEntKind, const TJwwEntPnt& p) {
                 s = "point " + Pt(p.px, p.py) + ": colour " + std::to_string(p.att.Col);
               },
               [&](TEntKind, const TJwwEntMark& m) {
                 s = "mark " + std::to_string(m.cod) + " at " + Pt(m.px, m.py) + ": colour " +
                     std::to_string(m.att.Col);
               },
               [&](TEntKind, const TJwwEntDim& m) {
                 // The attributes told are those of the dimension's line, not those of its text.
                 s = "dimension \"" + Utf8(m.txt.st) + "\" along " + Pt(m.lin.x1, m.lin.y1) +
                     " - " + Pt(m.lin.x2, m.lin.y2) + ": " + Attributes(m.lin.att, true);
               },
               [&](TEntKind, const TJwwEntBlk& b) {
                 s = "block \"" + Utf8(b.nam) + "\" at " + Pt(b.px, b.py);
               },
               [&](TEntKind, const TJwwEntSld2& x) {
                 s = "solid of 2 points " + Pt(x.x1, x.y1) + " - " + Pt(x.x2, x.y2) + ": " +
                     Attributes(x.att, false);
               },
               [&](TEntKind, const TJwwEntSld3& x) {
                 s = "solid of 3 points from " + Pt(x.x1, x.y1) + ": " + Attributes(x.att, false);
               },
               [&](TEntKind, const TJwwEntSld4& x) {
                 s = "solid of 4 points from " + Pt(x.x1, x.y1) + ": " + Attributes(x.att, false);
               },
               [&](TEntKind kind, const TJwwEntSldC& x) {
                 s = std::string(EntKindName(kind)) + " at " + Pt(x.cx, x.cy) + ", radius " +
                     Num(x.cr) + ": " + Attributes(x.att, false);
               },
               [&](TEntKind kind, const TJwwEntSldD& x) {
                 s = std::string(EntKindName(kind)) + " at " + Pt(x.cx, x.cy) + ", radius " +
                     Num(x.cr) + ": " + Attributes(x.att, false);
               },
           });
  return s;
}

// "3 lines, 1 text": what an exchange object holds, kind by kind in the order of the kinds.
std::string Kinds(const JwwGaibu::TJGdata& d) {
  // The map keeps its keys sorted, which gives the order of the kinds. With no entities the list
  // stays empty, and both callers test for that to say that nothing is drawn.
  std::map<int32_t, std::size_t> counts;
  for (const auto& e : d.EntNos()) ++counts[e.yn];
  std::string list;
  for (const auto& [kind, n] : counts) {
    if (!list.empty()) list += ", ";
    list += std::to_string(n) + " " +
            JwwGaibu::EntKindName(static_cast<JwwGaibu::TEntKind>(kind), n != 1);
  }
  return list;
}

// What the host does with a result that it takes: what it draws, deletes and shows.
std::string DescribeDrawn(const TResult& r, const JwwGaibu::TJGdata& drawn, const THostFile& sent) {
  std::string out;
  const std::string kinds = Kinds(drawn);
  out += "the host draws " + (kinds.empty() ? std::string("nothing") : kinds) + " (" +
         Count(static_cast<std::size_t>(r.records), "record", "records") + " in " + r.encoding +
         ")\n";
  constexpr int kListed = 20;
  int shown = 0;
  for (const auto& e : drawn.EntNos()) {
    // Tested before the count goes up: of 25 entities the first 20 are listed, and at the 21st
    // shown is 20, so the line says "and 5 more". Exactly 20 entities end the loop without that
    // line.
    if (shown++ == kListed) {
      out += "  ... and " + std::to_string(drawn.EntN - kListed) + " more\n";
      break;
    }
    out += "  " + Entity(drawn, e) + "\n";
  }
  const std::size_t handed = sent.selected.size();
  // "hd" is told even when nothing was selected, since the author may have expected a deletion.
  // Without "hd" a line appears only if entities were selected, as otherwise there is nothing to
  // keep.
  if (r.deletesSelection) {
    out += handed ? "hd: the host deletes the " +
                        Count(handed, "selected entity", "selected entities") + "\n"
                  : "hd: the host deletes the selected entities, but none were selected\n";
    if (!sent.picked.empty())
      out += "  (whether it deletes a picked entity as well is not known)\n";
  } else if (handed) {
    out += "no hd: the host keeps the " + Count(handed, "selected entity", "selected entities") +
           " and draws what the tool wrote beside them\n";
  }
  for (const auto& note : r.notes) out += "h#: the host shows the note \"" + Utf8(note) + "\"\n";
  for (const auto& error : r.errors)
    out += "he: the host shows the error message \"" + Utf8(error) + "\"\n";
  if (r.repeat) out += "hr: the host runs the file again\n";
  if (!r.chain.empty()) out += "h/: the host goes on with " + Utf8(r.chain) + "\n";
  return out;
}

// The first line where two exchange files differ, or empty when they are the same bytes.
std::string FirstDifference(const std::string& expected, const std::string& got) {
  if (expected == got) return "";
  const auto a = LinesOf(expected), b = LinesOf(got);
  // Each line is decoded by itself, strictly as UTF-8 first and as code page 932 only when that
  // fails. The other order would not do, because UTF-8 bytes can often be read as code page 932
  // and would come out as wrong characters.
  auto shown = [](std::string_view line) {
    std::u16string text;
    std::size_t bad = 0;
    if (!MyFunc::DecodeUtf8Strict(line, text, bad))
      text = MyFunc::DecodeCodePage(line, MyFunc::CodePage::Cp932);
    return "\"" + Utf8(text) + "\"";
  };
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
    return "line " + std::to_string(i + 1) + ": expected " +
           (i < a.size() ? shown(a[i]) : std::string("the end of the file")) + ", the run wrote " +
           (i < b.size() ? shown(b[i]) : std::string("the end of the file"));
  }
  // Reached only when the bytes differ though every line compares equal, so the difference lies in
  // something LinesOf does not hand back.
  return "the files differ in their bytes (line ends or a byte-order mark)";
}

// The description in c.what follows the signal or the exception code, and is told by itself only
// when neither is set. The code is padded to eight digits, so 5 reads 0x00000005.
std::string CrashText(const TCrash& c) {
  std::string s = c.program.empty() ? "the tool crashed" : "the tool crashed (" + c.program + ")";
  if (c.signal) s += ": signal " + std::to_string(c.signal) + ", " + c.what;
  if (c.code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", c.code);
    s += std::string(": exception ") + hex + (c.what.empty() ? "" : ", " + c.what);
  }
  if (!c.signal && !c.code && !c.what.empty()) s += ": " + c.what;
  return s;
}

}  // namespace

// The cases are tried from top to bottom and the first that fits is the verdict, so their order is
// the rule. A run that was not made, timed out or crashed is told as such even with --expect. An
// expectation, once given, settles everything after that, before the result is searched for errors
// or for "hq".
TVerdict Judge(const TRegistration& reg, const THostFile& sent, const TLaunched& run,
               const TResult& result, const std::optional<std::string>& expectation,
               double timeout) {
  if (!run.failure.empty())
    return {TOutcome::NotRun, "the run could not be made: " + run.failure, kNotRun};
  // run.native may be unset, so it is tested before each use here and below.
  if (run.native && !run.native->refused.empty())
    return {TOutcome::NotRun, "the run could not be made: " + run.native->refused, kNotRun};
  // Comes before the time-out and the crash, so a missing program is named as the cause even if
  // the batch file went on without it. Only the first one is named.
  if (!run.notFound.empty())
    return {TOutcome::NotRun,
            "the run could not be made: cmd found no program " + run.notFound.front() +
                ": build the tool, or put it where the call line names it",
            kNotRun};
  if (run.timedOut) {
    // %g drops needless zeros: 30.0 reads "30" and 2.5 reads "2.5".
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", timeout);
    return {TOutcome::TimedOut,
            std::string("time-out: the batch file did not end within ") + seconds +
                " s and was stopped; the host would still be waiting",
            kCrashed};
  }
  if (!run.crashes.empty()) return {TOutcome::Crashed, CrashText(run.crashes.front()), kCrashed};
  if (expectation) {
    // Empty means no difference. An expected file that itself holds "he" or still begins with "hq"
    // therefore gives kOk when the run wrote the same bytes.
    if (expectation->empty())
      return {TOutcome::AsExpected,
              "as expected: the exchange file after the run is the expected one", kOk};
    return {TOutcome::Differs, "differs from the expected file: " + *expectation, kDiffers};
  }
  // The tool's own message goes before the findings about its records: it says in the tool's words
  // what went wrong.
  if (!result.errors.empty())
    return {
        TOutcome::HostError,
        "error: the host shows the tool's error message \"" + Utf8(result.errors.front()) + "\"",
        kFails};
  if (HasErrors(result.findings)) {
    // The search relies on HasErrors having found an error in the same list, so first is used
    // without a test against the end. The text gives the count of all errors but the details of
    // the first alone.
    const auto first = std::find_if(result.findings.begin(), result.findings.end(),
                                    [](const TFinding& f) { return f.level() == TLevel::Error; });
    return {TOutcome::HostError,
            "error: the host cannot take " +
                Count(static_cast<std::size_t>(CountOf(result.findings, TLevel::Error)), "record",
                      "records") +
                " (line " + std::to_string(first->line) + ", " +
                std::string(InfoOf(first->code).id) + ": " + first->text + ")",
            kFails};
  }
  if (result.notExecuted) {
    std::string why;
    // An empty list for a run without native details, so that the search for started programs
    // needs no case of its own.
    static const std::vector<TProgramRun> kNone;
    const auto& programs = run.native ? run.native->programs : kNone;
    const std::string stopped = run.native ? run.native->stopped : std::string();
    const bool started = std::any_of(programs.begin(), programs.end(),
                                     [](const TProgramRun& p) { return p.result.started; });
    // From the surest cause to the least sure: the file is gone, cmd stopped early, no program
    // started, a program ran and wrote nothing. Without native details the last two cannot be told
    // apart, and the final text names both.
    if (!result.exists) {
      why = "there is no exchange file after the run (the tool deleted it)";
    } else if (!stopped.empty()) {
      why = "cmd ended the batch file early, " + stopped;
    } else if (run.native && !started) {
      why = "no program started";
    } else if (run.native) {
      // Searched from the back for the last program that started, since its status is the one to
      // tell. The branch above has dealt with the case that none did, so the search finds one.
      const auto last = std::find_if(programs.rbegin(), programs.rend(),
                                     [](const TProgramRun& p) { return p.result.started; });
      why = "the tool wrote nothing: \"hq\" is still the first line (it ended with status " +
            std::to_string(last->result.status) + ")";
    } else {
      why =
          "\"hq\" is still the first line: the tool wrote nothing, or the batch file did not "
          "call it";
    }
    // Hints at why no program was reached, added only when the file is there and cmd did not stop
    // early. started is false without native details as well, so the hints appear in that case
    // too.
    if (!started && result.exists && stopped.empty()) {
      if (sent.emptyValue) why += "; a typed value was empty (--type \"\")";
      const auto jump = std::find_if(reg.findings.begin(), reg.findings.end(),
                                     [](const TFinding& f) { return f.code == TCode::B05; });
      if (jump != reg.findings.end())
        why += "; line " + std::to_string(jump->line) + " jumps to a label that is not there";
    }
    return {TOutcome::NotExecuted, "not executed: " + why, kNotExecuted};
  }
  return {TOutcome::Drawn, "drawn", kOk};
}

namespace {

// Parse: the registration file as check reads it, the drawing, and the exchange file that the host
// writes from them and the answers. A reason when the run cannot be asked so.
Cli::Expected<THostFile> Prepare(const TRunRequest& request, TRegistration& reg,
                                 JwwGaibu::TJGdata& drawing, TPlayReport& report) {
  using Cli::Reason;
  // What is stored in reg and report before a return stays there, so a refused request can still
  // show its check findings.
  const fs::path batPath = MyFunc::FsPath(request.bat);
  const auto batBytes = Cli::ReadBytes(batPath);
  if (!batBytes) return Reason("cannot read " + Shown(request.bat));
  reg = ReadRegistration(MyFunc::PathForDisplay(MyFunc::PathText(batPath.filename())), *batBytes);
  report.checkFindings = reg.findings;
  // The text of check is made only for a file that fails, and the search below counts on such a
  // file having at least one finding of level Error.
  if (!reg.Passes()) {
    report.registrationText = DescribeRegistration(reg);
    const auto first = std::find_if(reg.findings.begin(), reg.findings.end(),
                                    [](const TFinding& f) { return f.level() == TLevel::Error; });
    return Reason(reg.name + " does not pass check (line " + std::to_string(first->line) + ", " +
                  std::string(InfoOf(first->code).id) + ": " + first->text +
                  "); the host would not run it so");
  }
  std::u16string drawingPath;
  if (request.drawing) {
    std::error_code ec;
    // Made absolute so that the path handed to WriteHostFile does not depend on the working
    // folder. Without a drawing it stays empty.
    drawingPath = MyFunc::PathText(fs::absolute(MyFunc::FsPath(*request.drawing), ec));
    if (!drawing.OpenTempFile(drawingPath))
      return Reason("cannot read the drawing " + Shown(*request.drawing));
  }
  return WriteHostFile(reg, request.menu, drawing, drawingPath, request.answers, request.state);
}

// --out: the exchange file before and after, and the picture of the run: the drawing as the host
// then shows it, with the range and the points the user gave and the result over it; what "hd"
// deletes stays in sight, grey and dashed, so that an edit in place shows as one.
void KeepRun(const fs::path& out, const std::string& before,
             const std::optional<std::string>& after, const JwwGaibu::TJGdata& drawing,
             const THostFile& sent, const JwwGaibu::TJGdata& drawn, TPlayReport& report) {
  std::error_code ec;
  fs::create_directories(out, ec);
  bool written = Cli::WriteBytes(out / "before.txt", before);
  // The write stands before "&& written" so that it is tried even after an earlier one failed; the
  // other way round the rest would be skipped.
  if (after) written = Cli::WriteBytes(out / "after.txt", *after) && written;
  JwwGaibu::TJGdata shown, deleted;
  std::vector<int32_t> kept, gone;
  // Sorts the indices of the drawing's entities into two lists. Of 4 entities with 1 and 2
  // selected, "hd" gives kept 0 and 3 and gone 1 and 2; without "hd" all four are kept and gone is
  // empty.
  for (int32_t i = 0; i < drawing.EntN; ++i) {
    const bool selected =
        std::find(sent.selected.begin(), sent.selected.end(), i) != sent.selected.end();
    (report.result.deletesSelection && selected ? gone : kept).push_back(i);
  }
  JwwGaibu::CopyEnts(drawing, kept, shown);
  JwwGaibu::CopyEnts(drawing, gone, deleted);
  JwwGaibu::TJGdata hostFile;
  // Reads back the before.txt written above, since IPoints and Jikukaku are taken from what the
  // host sent and not from the drawing. The file must therefore be written before this point.
  hostFile.OpenTempFile(MyFunc::PathText(out / "before.txt"));
  shown.IPoints = hostFile.IPoints;
  shown.Jikukaku = hostFile.Jikukaku;
  Picture::TPictureInput in;
  // The input holds only pointers, so shown, deleted and drawn have to live until DrawSvg has
  // returned.
  in.sent = &shown;
  // A result that was not executed leaves drawn empty, and the picture then shows only what was
  // sent.
  if (after && !report.result.notExecuted) in.written = &drawn;
  if (!gone.empty()) in.deleted = &deleted;
  if (sent.hasRange) {
    Picture::TBox range;
    range.Add({sent.rangeX1, sent.rangeY1});
    range.Add({sent.rangeX2, sent.rangeY2});
    in.selection = range;
  }
  in.title = report.call;
  in.width = 640;
  in.maxHeight = 480;
  written = Cli::WriteBytes(out / "picture.svg", Picture::DrawSvg(in)) && written;
  // A failed write becomes a note in the report; the verdict on the run does not change.
  if (!written) report.notes.push_back("cannot write into " + Shown(MyFunc::PathText(out)));
  // Only the first name carries the folder. ReportText joins the names with commas, so the line
  // reads like "kept: out/before.txt, after.txt, picture.svg".
  report.kept = {Shown(MyFunc::PathText(out / "before.txt"))};
  if (after) report.kept.push_back("after.txt");
  report.kept.push_back("picture.svg");
}

// What a result that the host takes comes to, for the verdict.
std::string DrawnText(const JwwGaibu::TJGdata& drawn, const TResult& result, const THostFile& sent,
                      const TLaunched& run) {
  const std::string kinds = Kinds(drawn);
  // Two ways of drawing nothing are kept apart: the file held no record at all, or it held records
  // but no entity came of them.
  std::string text = !kinds.empty()        ? "drawn: " + kinds
                     : result.records == 0 ? "taken: the exchange file after the run holds no "
                                             "record; the host draws nothing"
                                           : "taken: the host draws nothing";
  // Nothing to draw after a failed program (a script that stopped with an error behind "> file")
  // is most often that failure: say so where the author looks.
  if (kinds.empty() && run.statusKnown && run.status != 0)
    text += " (the batch file ended with status " + std::to_string(run.status) + ")";
  if (result.deletesSelection)
    text +=
        "; hd deletes the " + Count(sent.selected.size(), "selected entity", "selected entities");
  if (!result.notes.empty()) text += "; the host shows a note";
  return text;
}

}  // namespace

TPlayReport Play(const TRunRequest& request) {
  TPlayReport report;
  // Gives back a copy of the report as filled so far, with the verdict set, so an early end keeps
  // what Prepare has stored.
  auto stop = [&report](TOutcome outcome, std::string why, int status) {
    report.verdict = {outcome, std::move(why), status};
    return report;
  };
  TRegistration reg;
  JwwGaibu::TJGdata drawing;
  const auto sent = Prepare(request, reg, drawing, report);
  if (!sent) return stop(TOutcome::BadRequest, "not run: " + sent.reason(), kUsage);
  std::optional<std::string> expected;
  if (request.expect) {
    // Read before anything is written or started, so a wrong path for the expected file ends the
    // request without a run.
    expected = Cli::ReadBytes(MyFunc::FsPath(*request.expect));
    if (!expected)
      return stop(TOutcome::BadRequest,
                  "not run: cannot read the expected file " + Shown(*request.expect), kUsage);
  }

  // Play: where the host puts the exchange file (beside the batch file with #cd, else in its
  // program folder, which this run stands in for with a temporary one), and the run.
  Cli::TempFolder temp;
  if (!temp.Make("tovrin-host-"))
    return stop(TOutcome::NotRun, "the run could not be made: no temporary folder", kNotRun);
  const fs::path batPath = MyFunc::FsPath(request.bat);
  // Kept apart from the folder of the exchange file, so that taken.txt does not turn up beside the
  // files the batch file works on.
  const fs::path scratch = temp.path() / "run";
  // With #cd the exchange file goes into the author's own folder; otherwise it stays inside the
  // temporary one.
  const fs::path folder = reg.cd ? batPath.parent_path() : temp.path() / "host";
  // Neither result is tested: a folder that is missing shows when the exchange file cannot be
  // written.
  std::error_code ec;
  fs::create_directories(scratch, ec);
  fs::create_directories(folder, ec);
  const fs::path exchange = folder / "JWC_TEMP.TXT";
  report.exchange = MyFunc::PathText(exchange);
  report.sentRecords = sent->records.size();
  report.selected = sent->selected.size();
  report.notes = sent->notes;
  // Filled only once Prepare has succeeded. ReportText takes an empty call to mean that there was
  // no run to describe.
  report.call = MyFunc::PathForDisplay(MyFunc::PathText(batPath.filename()));
  for (const auto& a : sent->args) report.call += " " + Utf8(a);
  const std::string before = HostFileBytes(*sent);
  if (!Cli::WriteBytes(exchange, before))
    return stop(TOutcome::NotRun,
                "the run could not be made: cannot write " + Shown(report.exchange), kNotRun);
  // A copy, because the request is const and these two paths are known only now.
  TLaunchOptions launch = request.launch;
  launch.scratch = MyFunc::PathText(scratch);
  launch.exchange = report.exchange;
  report.run = RunBatchFile(request.bat, sent->args, MyFunc::PathText(folder), launch);
  // Set whatever came of the launch. A run that failed to start is told by Judge from report.run,
  // not by this flag.
  report.launched = true;

  // Report: what the host takes back, and what it draws, read from the records that it takes.
  const auto after = Cli::ReadBytes(exchange);
  report.result = ReadResult(after);
  JwwGaibu::TJGdata drawn;
  if (after && !report.result.notExecuted) {
    // The taken records go through a file so that OpenTempFile, which also reads the user's
    // drawing, turns them into entities. The counts and the list then rest on the records taken,
    // not on all that the tool wrote.
    const std::u16string taken = MyFunc::PathText(scratch / "taken.txt");
    MyFunc::WriteTextFile(taken, report.result.drawn, true);
    drawn.OpenTempFile(taken);
    report.drawnText = DescribeDrawn(report.result, drawn, *sent);
  }
  // Has three states: unset without --expect, empty when the files are the same, and otherwise the
  // text of the difference. A missing exchange file counts as a difference.
  std::optional<std::string> expectation;
  if (expected) {
    expectation = after ? FirstDifference(*expected, *after)
                        : std::string("there is no exchange file after the run");
    report.expectation = *expectation;
  }
  // Comes before the verdict and does not depend on it, so the files of a crashed or timed-out run
  // are kept as well.
  if (request.out)
    KeepRun(MyFunc::FsPath(*request.out), before, after, drawing, *sent, drawn, report);
  report.verdict =
      Judge(reg, *sent, report.run, report.result, expectation, request.launch.timeout);
  // Judge says just "drawn", as it does not see the entities; the full text is put in here. Other
  // outcomes keep the text that Judge gave.
  if (report.verdict.outcome == TOutcome::Drawn)
    report.verdict.text = DrawnText(drawn, report.result, *sent, report.run);
  return report;
}

std::string ReportText(const TPlayReport& r) {
  std::string out;
  // registrationText is set only when check fails, and Play then stops before call is filled, so a
  // report prints at most one of these two blocks.
  if (!r.registrationText.empty()) out += r.registrationText;
  if (!r.call.empty()) {
    out += "run: " + r.call + "\n";
    std::vector<TFinding> advice;
    for (const TFinding& f : r.checkFindings) advice.push_back(f);
    out += FindingsText(advice);
    out += "  exchange file: " + Shown(r.exchange) + " (" +
           Count(r.sentRecords, "record", "records") + " from the host" +
           (r.selected ? ", " + std::to_string(r.selected) + " selected" : "") + ")\n";
  }
  for (const auto& n : r.notes) out += "  note: " + n + "\n";
  if (r.launched) {
    for (const auto& n : r.run.notes) out += "  note: " + n + "\n";
    // Stands in for the list of programs when there are no native details, so that the loop runs
    // zero times.
    const std::vector<TProgramRun> none;
    for (const TProgramRun& p : r.run.native ? r.run.native->programs : none) {
      if (!p.found) continue;
      out +=
          "  started natively (line " + std::to_string(p.line) + "): " + Utf8(p.commandLine) + "\n";
    }
    if (!r.run.output.empty()) {
      out += "  the batch file printed:\n";
      for (const std::string_view line : LinesOf(r.run.output))
        out.append("    | ").append(line) += '\n';
    }
    // Only a batch file that ended by itself has an exit status to tell.
    if (r.run.ran && r.run.statusKnown && !r.run.timedOut &&
        !(r.run.native && !r.run.native->refused.empty()))
      out += "  the batch file ended with status " + std::to_string(r.run.status) + "\n";
    // drawnText is filled only for a result that was executed, so this branch has to bring its own
    // line, one for a file still there and one for a file that is gone.
    if (r.result.notExecuted) {
      out += r.result.exists ? "the exchange file still begins with \"hq\": the host says \"not "
                               "executed\" (未実行) and changes nothing\n"
                             : "no exchange file is left to read back\n";
    } else {
      out += r.drawnText;
    }
    out += FindingsText(r.result.findings);
  }
  // The first name opens the line and the last one ends it; a single name does both, and an empty
  // list prints nothing.
  for (std::size_t i = 0; i < r.kept.size(); ++i)
    out += (i == 0 ? "  kept: " : ", ") + r.kept[i] + (i + 1 == r.kept.size() ? "\n" : "");
  out += "verdict: " + r.verdict.text + "\n";
  return out;
}

}  // namespace Host
