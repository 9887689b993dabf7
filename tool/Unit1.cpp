// The run cycle of the line tool: one start is one run, from FormShow to FormClose.
#include "Unit1.h"

#include <bit>
#include <utility>

#include "ExePath.h"
#include "Messages.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Unit1 {

namespace {

// What the host reads when it reads nothing to draw.
constexpr char kEmptyOutput[] = "hq";

// The text as the ANSI code page gives it back, so that an error record that it cannot hold (a
// system whose code page has no Japanese) is written in English instead of question marks.
bool AnsiHolds(std::u16string_view text) {
  return MyFunc::DecodeText(MyFunc::EncodeAnsi(text), MyFunc::TextEncoding::Ansi) == text;
}

}  // namespace

void TForm1::TRunDeadline::Begin() {
  began_ = MyFunc::FileClock::now();
  held_ = true;
  MyFunc::SetHeldFileDeadline(began_ + kHeldWait);
}

void TForm1::TRunDeadline::ForLastSteps() {
  // Whatever the run waited for before, these may wait a moment more: the file that they replace
  // was often just written, and a virus scanner may be looking at it.
  held_ = true;
  MyFunc::SetHeldFileDeadline(began_ + kLastWait);
}

void TForm1::TRunDeadline::ForOwnSave() {
  held_ = true;
  MyFunc::SetHeldFileDeadline(MyFunc::FileClock::now() + kHeldWait);
}

void TForm1::TRunDeadline::End() {
  if (held_) MyFunc::ClearHeldFileDeadline();
  held_ = false;
}

TForm1::TForm1(std::u16string exePath, std::vector<std::u16string> params)
    : ExePath_(std::move(exePath)), Params(std::move(params)) {}

TForm1::~TForm1() = default;

std::u16string TForm1::Param(std::size_t k) const {
  if (k == 0 || k > Params.size()) return {};
  return Params[k - 1];
}

void TForm1::Trouble(const TTrouble& trouble) {
  Failed_ = true;
  // The first trouble is the one to tell: what follows from it says less.
  if (Complaint_.empty()) Complaint_ = trouble.Complaint;
  if (Notice_.empty()) Notice_ = trouble.Notice;
}

bool TForm1::EndPointMoved() const {
  return std::bit_cast<std::uint64_t>(LastPx) != std::bit_cast<std::uint64_t>(Read_.LastPx) ||
         std::bit_cast<std::uint64_t>(LastPy) != std::bit_cast<std::uint64_t>(Read_.LastPy);
}

void TForm1::TakeBackExchange(bool utf8) {
  Deadline_.ForLastSteps();
  std::u16string message = Notice_;
  if (!utf8 && !AnsiHolds(message)) {
    message = MyFunc::Utf8ToUtf16(Complaint_);
    while (!message.empty() && message.back() == u'\n') message.pop_back();
  }
  JwwGaibu::DiscardTempFile(ExchangePathOf(ExePath_), message, utf8);
}

TTrouble TForm1::SaveTrouble(bool lineRun) const {
  const MyFunc::FileProblem why = MyFunc::LastFileProblem();
  if (!LockRefused_) return SettingsNotSaved(why, DatFile, lineRun);
  const std::u16string lockFile = MyFunc::SaveLock::FileOf(DatFile);
  return LockNotTaken(why, lockFile, MyFunc::FileThere(lockFile), lineRun);
}

void TForm1::FormShow() {
  // One deadline for every wait of the run (a file that another program holds for a moment).
  Deadline_.Begin();
  // No window exists at this point: a line run never creates one, and the Windows dialog is
  // created by its own layer after FormShow has loaded everything it shows.
  AppPath = FolderOf(ExePath_);
  DatFile = SettingsPathOf(ExePath_);
  const std::u16string exchange = ExchangePathOf(ExePath_);

  // A tool renamed after one of its files ("tovrin.dat", "JWC_TEMP.TXT") would read itself as
  // that file and replace itself with it at the end of the run. Such a file is neither read nor
  // written, and the run fails: without its settings file it could not keep its end point, and
  // without its exchange file it has nothing to draw into.
  DatIsExe_ = MyFunc::SameFile(DatFile, ExePath_);
  ExchangeIsExe_ = MyFunc::SameFile(exchange, ExePath_);
  // (The dialog never writes the exchange file, so only its settings file matters to it.)
  if (DatIsExe_ || (ExchangeIsExe_ && IsLineRun()))
    Trouble(NamedAfterOwnFile(DatIsExe_, IsLineRun()));
  // Ended by a signal from here on, a line run leaves no exchange file that the host would read
  // back as its own input (a dialog run never writes it): nothing is drawn, and the end point
  // stays. Once the settings file holds the new end point, the drawing is committed: the moment
  // its replacement is in place, in the same step, a signal leaves the exchange file alone.
  MyFunc::SetFileToClearOnSignal(IsLineRun() && !ExchangeIsExe_ ? exchange : std::u16string(),
                                 kEmptyOutput, DatFile);
  // Temporary files of runs that were killed while writing.
  MyFunc::RemoveLeftoverTemporaryFiles(AppPath);

  OpenDatFile();
  if (DatUnreadable_) Trouble(SettingsUnreadable(MyFunc::LastFileProblem(), DatFile, IsLineRun()));

  JG = std::make_unique<JwwGaibu::TJGdata>();
  // Read in both kinds of run; a dialog run only looks and never writes it back. A missing file
  // is no trouble (nothing to draw from, but nothing made up either); one that is there and cannot
  // be read is.
  if (!ExchangeIsExe_ && !JG->OpenTempFile(exchange) &&
      MyFunc::LastFileProblem() != MyFunc::FileProblem::NotThere && IsLineRun())
    Trouble(ExchangeUnreadable(MyFunc::LastFileProblem()));
  JG->S_Init();

  if (!IsLineRun()) return;
  if (!Failed_) LineRun();
  FormClose();
}

void TForm1::FormClose() {
  if (Closed_) return;
  Closed_ = true;
  CloseFiles();
  Deadline_.End();  // (should CloseFiles throw, Fail ends it)
}

void TForm1::CloseFiles() {
  // The dialog run never writes the exchange file: the host would read its own input back as
  // drawing commands.
  if (IsLineRun() && !ExchangeIsExe_) {
    if (Failed_) {
      // Nothing to draw: the host gets nothing (and why), the settings file stays as it was.
      const bool utf8 = JG && JG->MojiCode;
      JG.reset();
      TakeBackExchange(utf8);
      MyFunc::SetFileToClearOnSignal({}, {});
      return;
    }
    ExchangeWritten_ = JG->SaveTempFile(ExchangePathOf(ExePath_));
    const MyFunc::FileProblem why = MyFunc::LastFileProblem();
    const bool utf8 = JG->MojiCode;
    JG.reset();  // its memory back before the settings are read again
    if (!ExchangeWritten_) {
      // SaveTempFile has taken the host's file out of its way, unless even that failed for want
      // of memory: once more with the memory of the exchange object given back, and the reason.
      Trouble(ExchangeNotWritten(why));
      TakeBackExchange(utf8);
    } else if (!SaveDatFile() && EndPointMoved()) {
      // The host would draw a line whose end the next run would not start from.
      Trouble(SaveTrouble(true));
      TakeBackExchange(utf8);
    } else {
      Finished_ = true;
    }
    MyFunc::SetFileToClearOnSignal({}, {});
    return;
  }
  JG.reset();
  if (IsLineRun()) {
    // The exchange path is the executable: nothing was drawn, and the settings keep their end
    // point (SaveDatFile writes what changed, which is nothing).
    SaveDatFile();
    return;
  }
  // The dialog: its changes reach the file, or the user is told that they did not.
  if (!Failed_) {
    // A save of its own, a while after the run began.
    Deadline_.ForOwnSave();
    if (!SaveDatFile()) Trouble(SaveTrouble(false));
  }
}

void TForm1::Fail() noexcept {
  Failed_ = true;
  Closed_ = true;
  // What the run held goes back first, so that the steps below find the little memory they need.
  JG.reset();
  std::vector<std::u16string>().swap(ListBox1);
  // A drawing whose end point did not reach the settings file goes too.
  if (IsLineRun() && !Finished_ && !ExchangeIsExe_) {
    try {
      Deadline_.ForLastSteps();
      JwwGaibu::DiscardTempFile(ExchangePathOf(ExePath_));
    } catch (...) {
      // Not even the path could be made: nothing more can be done.
    }
  }
  MyFunc::SetFileToClearOnSignal({}, {});
  Deadline_.End();
}

}  // namespace Unit1
