// The run cycle of the line tool: one start is one run, from FormShow to FormClose.
#include "Unit1.h"

#include <utility>

#include "ExePath.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Unit1 {

namespace {

// What the host reads when it reads nothing to draw.
constexpr char kEmptyOutput[] = "hq";

}  // namespace

TForm1::TForm1(std::u16string exePath, std::vector<std::u16string> params)
    : ExePath_(std::move(exePath)), Params(std::move(params)) {}

TForm1::~TForm1() = default;

std::u16string TForm1::Param(std::size_t k) const {
  if (k == 0 || k > Params.size()) return {};
  return Params[k - 1];
}

void TForm1::FormShow() {
  // No window exists at this point: a line run never creates one, and the Windows dialog is
  // created by its own layer after FormShow has loaded everything it shows.
  AppPath = FolderOf(ExePath_);
  DatFile = SettingsPathOf(ExePath_);
  const std::u16string exchange = ExchangePathOf(ExePath_);

  // A tool renamed after one of its files ("tovrin.dat", "JWC_TEMP.TXT") would read itself as
  // that file and replace itself with it at the end of the run. Such a file is neither read nor
  // written, and the run fails.
  DatIsExe_ = MyFunc::SameFile(DatFile, ExePath_);
  ExchangeIsExe_ = MyFunc::SameFile(exchange, ExePath_);
  if (DatIsExe_ || ExchangeIsExe_) {
    Failed_ = true;
    Complaint_ = std::string("tovrin: the ") +
                 (DatIsExe_ ? "settings file" : "exchange file JWC_TEMP.TXT") +
                 " would be this executable itself; rename the executable\n";
  }
  // Ended by a signal from here on, a line run leaves no exchange file that the host would read
  // back as its own input (a dialog run never writes it).
  MyFunc::SetFileToClearOnSignal(IsLineRun() && !ExchangeIsExe_ ? exchange : std::u16string(),
                                 kEmptyOutput);
  // Temporary files of runs that were killed while writing.
  MyFunc::RemoveLeftoverTemporaryFiles(AppPath);

  OpenDatFile();

  JG = std::make_unique<JwwGaibu::TJGdata>();
  // Read in both kinds of run; a dialog run only looks and never writes it back.
  if (!ExchangeIsExe_) JG->OpenTempFile(exchange);
  JG->S_Init();

  if (!IsLineRun()) return;
  LineRun();
  FormClose();
}

void TForm1::FormClose() {
  if (Closed_) return;
  Closed_ = true;
  // The dialog run never writes the exchange file: the host would read its own input back as
  // drawing commands.
  if (IsLineRun() && JG && !ExchangeIsExe_) {
    const std::u16string exchange = ExchangePathOf(ExePath_);
    ExchangeWritten_ = JG->SaveTempFile(exchange);
    if (!ExchangeWritten_) {
      // SaveTempFile has taken the host's file out of its way, unless even that failed for want
      // of memory: once more with the memory of the exchange object given back.
      Failed_ = true;
      JG.reset();
      JwwGaibu::DiscardTempFile(exchange);
    }
    MyFunc::SetFileToClearOnSignal({}, {});
  }
  JG.reset();
  SaveDatFile();
}

void TForm1::Fail() noexcept {
  Failed_ = true;
  Closed_ = true;
  // What the run held goes back first, so that the steps below find the little memory they need.
  JG.reset();
  std::vector<std::u16string>().swap(ListBox1);
  if (IsLineRun() && !ExchangeWritten_ && !ExchangeIsExe_) {
    try {
      JwwGaibu::DiscardTempFile(ExchangePathOf(ExePath_));
    } catch (...) {
      // Not even the path could be made: nothing more can be done.
    }
  }
  MyFunc::SetFileToClearOnSignal({}, {});
}

}  // namespace Unit1
