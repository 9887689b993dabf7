// Unit Unit1: the main form of the line tool — the run cycle, the settings file and the line modes.
//
// One start of the tool is one run. With parameters ("/R0" ... "/R9" and up to four values) it is a
// line run: read the exchange file, write the attribute and line records, write the exchange file
// back, save the settings, end. Without parameters it is a dialog run: the settings dialog (Windows
// build) lets the user choose colour, line type and width and keep presets.
//
// The form holds no toolkit objects: a line run never creates a window, and the Windows dialog maps
// its controls onto the fields below (see DialogModel.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JwwGaibu.h"

namespace Unit1 {

class TForm1 {
 public:
  // exePath: the full path of the running executable; params: the command-line parameters after it.
  TForm1(std::u16string exePath, std::vector<std::u16string> params);
  ~TForm1();

  std::u16string AppPath;  // folder of the executable, ending in a path separator
  std::u16string DatFile;  // the executable's path with the extension ".dat"
  std::unique_ptr<JwwGaibu::TJGdata> JG;
  double LastPx = 0.0;  // the last end point of the last line drawn
  double LastPy = 0.0;
  int32_t col = 0;   // colour as a dialog index
  int32_t ltp = 0;   // line type as a dialog index
  int32_t wid = -1;  // width; -1: the host's current width

  // The preset list (the items of the dialog's list box), in list order.
  std::vector<std::u16string> ListBox1;

  // Normal-state window position in screen pixels, read from and written to the settings file.
  // The dialog updates it before the form closes; a line run leaves it as read.
  int32_t Left = 50;
  int32_t Top = 50;

  // The whole work of a run up to the point where the dialog would wait for the user: paths,
  // settings file, exchange object, exchange file. A line run goes on with the line modes and
  // then closes the form itself (FormClose), so after FormShow it is complete.
  void FormShow();
  // Writes the exchange file (line run only), frees the exchange object, writes the settings file.
  // A form is closed once: later calls do nothing.
  void FormClose();
  // Defaults, then the settings file if there is one. A file that is there but cannot be read is
  // remembered, so that SaveDatFile leaves it alone: the user's presets are still in it.
  void OpenDatFile();
  // Replaces the settings file (its data on the disk before the move); on failure the previous
  // one stays. Returns false on failure, and when the file is not to be written: it could not be
  // read, or it is the executable itself.
  bool SaveDatFile();

  // Runs work, the whole of a run (FormShow; for a dialog run also the dialog and FormClose), and
  // returns the exit status of the process: 0 when the run ended as it should, 1 when it failed.
  // Whatever work throws, an allocation failure included, is caught here and ends the run on the
  // failure path (Fail).
  template <typename Work>
  int RunGuarded(Work&& work) noexcept {
    try {
      work();
    } catch (...) {
      Fail();
    }
    return Failed_ ? 1 : 0;
  }
  // The failure path of a run that cannot go on: the exchange object and the preset list are
  // freed (which gives back the memory that an allocation may have run out of); in a line run whose
  // exchange file has not been written, the host's exchange file is taken out of its way
  // (JwwGaibu::DiscardTempFile), so that the host never reads its own records back as drawing
  // commands; the settings file is left exactly as it is (FormClose does nothing afterwards).
  void Fail() noexcept;
  // What went wrong, for a program that can tell someone (the native build writes it to standard
  // error); empty when nothing did.
  const std::string& Complaint() const { return Complaint_; }

  bool IsLineRun() const { return !Params.empty(); }
  // Parameter k (1-based; parameter 1 is the switch), or the empty text when it is not there.
  std::u16string Param(std::size_t k) const;
  std::size_t ParamCount() const { return Params.size(); }

  const std::u16string& ExePath() const { return ExePath_; }

  // The line run: the attribute records of the lines, then the mode that parameter 1 selects.
  // Works on JG as it stands, so a caller (or a test) may fill JG itself and call it directly.
  void LineRun();

 private:
  std::u16string ExePath_;
  std::vector<std::u16string> Params;
  bool Closed_ = false;
  bool Failed_ = false;           // the run did not end as it should (exit status 1)
  bool ExchangeWritten_ = false;  // the new exchange file is in place
  bool DatUnreadable_ = false;    // a settings file is there, but it could not be read
  bool DatIsExe_ = false;         // the settings path names the executable itself
  bool ExchangeIsExe_ = false;    // ... the exchange path does
  std::string Complaint_;
};

}  // namespace Unit1
