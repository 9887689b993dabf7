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

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "TextFile.h"

namespace Unit1 {

struct TTrouble;

// The values that the settings file keeps on its lines 1 to 7, with the defaults of a file that
// lacks them (line 8 counts the presets, which fill the lines from 9 on). The one list of them:
// the form holds them as its fields, and reading, writing and merging the file go through the
// table of lines in SettingsFile.cpp.
struct TSettingsValues {
  // Normal-state window position in screen pixels. The dialog updates it before the form closes;
  // a line run leaves it as read.
  int32_t Left = 50;
  int32_t Top = 50;
  double LastPx = 0.0;  // the last end point of the last line drawn
  double LastPy = 0.0;
  int32_t col = 0;   // colour as a dialog index
  int32_t ltp = 0;   // line type as a dialog index
  int32_t wid = -1;  // width; -1: the host's current width
};

class TForm1 : public TSettingsValues {
 public:
  // exePath: the full path of the running executable; params: the command-line parameters after it.
  TForm1(std::u16string exePath, std::vector<std::u16string> params);
  ~TForm1();

  std::u16string AppPath;  // folder of the executable, ending in a path separator
  std::u16string DatFile;  // the executable's path with the extension ".dat"
  std::unique_ptr<JwwGaibu::TJGdata> JG;
  // LastPx, LastPy, col, ltp, wid and the window's Left and Top: TSettingsValues.

  // The preset list (the items of the dialog's list box), in list order.
  std::vector<std::u16string> ListBox1;

  // The whole work of a run up to the point where the dialog would wait for the user: paths,
  // settings file, exchange object, exchange file. A line run goes on with the line modes and
  // then closes the form itself (FormClose), so after FormShow it is complete. A file that is
  // there but cannot be read (after waiting for another program that holds it) ends the run
  // without a line: no line is drawn from what was not read (Notice says why).
  void FormShow();
  // Writes the exchange file (line run only), frees the exchange object, writes the settings file.
  // A form is closed once: later calls do nothing. The last end point follows what the host will
  // draw: the exchange file is put in place first, and when the settings file cannot then take
  // the end point that moved, the drawing is taken back (the host gets nothing to draw, with
  // Notice as its error message). A run that gives the host nothing to draw leaves the settings
  // file as it is.
  void FormClose();
  // Defaults, then the settings file if there is one. A file that is there but cannot be read is
  // remembered, so that SaveDatFile leaves it alone: the user's presets are still in it.
  void OpenDatFile();
  // Saves what this run changed (its own fields that differ from what the settings file held when
  // the run began, the choice that OK stored, and the presets it added and removed) into the
  // settings file as it is now, under a lock that keeps two saves apart, so that a dialog and a
  // line run, or two dialogs, at the same moment never undo each other. The file is replaced
  // (its data on the disk before the move); on failure the previous one stays. Returns false on
  // failure (MyFunc::LastFileProblem says why), and when the file is not to be written: it could
  // not be read, or it is the executable itself.
  bool SaveDatFile();
  // OK in the dialog: the controls' choice becomes the stored one. It is saved as this run's own
  // change even where it equals what the run read: of two dialogs open at once, the one closed
  // last with OK decides the colour, line type and width.
  void StoreChoice(int32_t colour, int32_t lineType, int32_t width);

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
  // What went wrong, one line for a program that can tell someone (it is written to standard
  // error); empty when nothing did.
  const std::string& Complaint() const { return Complaint_; }
  // The same for the user, in Japanese, when a file could not be read or the settings could not
  // be saved; empty when nothing is to be told. A line run has handed it to the host as its error
  // record; the dialog shows it.
  const std::u16string& Notice() const { return Notice_; }

  bool IsLineRun() const { return !Params.empty(); }
  // Parameter k (1-based; parameter 1 is the switch), or the empty text when it is not there.
  std::u16string Param(std::size_t k) const;
  std::size_t ParamCount() const { return Params.size(); }

  const std::u16string& ExePath() const { return ExePath_; }

  // The line run: the attribute records of the lines, then the mode that parameter 1 selects.
  // Works on JG as it stands, so a caller (or a test) may fill JG itself and call it directly. A
  // line with an end beyond the range of a double is not drawn, and the run ends without a line.
  void LineRun();

  // How long a run waits for a file that another program holds: reads, replacements, lock and
  // deletions wait until kHeldWait after the start of the run, and what leaves the host nothing
  // to draw after a failure until kLastWait. A dialog's save has the same from the moment it
  // starts.
  static constexpr std::chrono::milliseconds kHeldWait{2500};
  static constexpr std::chrono::milliseconds kLastWait{3000};

 private:
  // The values of the settings file as this run found it (the defaults where it had none); the
  // preset list only by a fingerprint of each entry, so that a long one is not held twice.
  struct TSettingsRead : TSettingsValues {
    std::vector<std::uint64_t> Presets;
  };

  // The run's deadline for a file that another program holds (MyFunc::SetHeldFileDeadline): one
  // holder from FormShow until the form is closed (or the run fails), through which every wait of
  // the run is bounded and which lets go when the run ends, so that later file operations of the
  // process (a library user's, the next form's) wait as they would without one.
  class TRunDeadline {
   public:
    TRunDeadline() = default;
    TRunDeadline(const TRunDeadline&) = delete;
    TRunDeadline& operator=(const TRunDeadline&) = delete;
    ~TRunDeadline() { End(); }
    // The run begins: reads, replacements, the lock and deletions wait until kHeldWait from now.
    void Begin();
    // What leaves the host nothing to draw after a failure: until kLastWait from the beginning.
    void ForLastSteps();
    // A dialog's save, a while after the run began: kHeldWait from now.
    void ForOwnSave();
    void End();

   private:
    MyFunc::FileClock::time_point began_{};
    bool held_ = false;
  };

  // The run cannot do what it should: exit status 1, and what to say.
  void Trouble(const TTrouble& trouble);
  // Leaves the host nothing to draw (JwwGaibu::DiscardTempFile), with the notice as its error
  // message where the file can still take one.
  void TakeBackExchange(bool utf8);
  // FormClose's work with the files: the exchange file (line run), the exchange object, the
  // settings file.
  void CloseFiles();
  // What to say when SaveDatFile failed: the lock that it could not take, or the file.
  TTrouble SaveTrouble(bool lineRun) const;
  bool EndPointMoved() const;

  std::u16string ExePath_;
  std::vector<std::u16string> Params;
  TRunDeadline Deadline_;
  TSettingsRead Read_;
  bool Closed_ = false;
  bool Failed_ = false;           // the run did not end as it should (exit status 1)
  bool ExchangeWritten_ = false;  // the new exchange file is in place
  bool Finished_ = false;         // ... and the settings file follows it: nothing to take back
  bool DatUnreadable_ = false;    // a settings file is there, but it could not be read
  bool LockRefused_ = false;      // the last SaveDatFile could not take the save lock
  bool ChoiceStored_ = false;     // OK stored the dialog's choice (StoreChoice)
  bool DatIsExe_ = false;         // the settings path names the executable itself
  bool ExchangeIsExe_ = false;    // ... the exchange path does
  std::string Complaint_;
  std::u16string Notice_;
};

}  // namespace Unit1
