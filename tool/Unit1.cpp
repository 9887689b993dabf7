// The run cycle of the line tool: one start is one run, from FormShow to FormClose.
#include "Unit1.h"

#include <utility>

#include "ExePath.h"

namespace Unit1 {

namespace {

// The exchange file: the host writes it into the folder of the tool before starting it and reads
// it back after the tool has ended.
constexpr char16_t kExchangeFileName[] = u"JWC_TEMP.TXT";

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
  OpenDatFile();

  JG = std::make_unique<JwwGaibu::TJGdata>();
  // Read in both kinds of run; a dialog run only looks and never writes it back.
  JG->OpenTempFile(AppPath + kExchangeFileName);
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
  if (IsLineRun() && JG) JG->SaveTempFile(AppPath + kExchangeFileName);
  JG.reset();
  SaveDatFile();
}

}  // namespace Unit1
