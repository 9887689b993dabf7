// What the line tool says when a run cannot do what it should: one line for standard error, in
// English, for whoever reads the logs, and a text for the user in Japanese. A line run hands that
// text to the host as its error record, which the host shows instead of a bare "not executed"; the
// dialog shows it in a message box.
#pragma once

#include <string>
#include <string_view>

#include "TextFile.h"

namespace Unit1 {

struct TTrouble {
  std::string Complaint;  // one line, ending in a line break
  std::u16string Notice;  // for the user
};

// The exchange file is there but could not be read: nothing is drawn from what was not read.
TTrouble ExchangeUnreadable(MyFunc::FileProblem why);
// The new exchange file could not be put in place.
TTrouble ExchangeNotWritten(MyFunc::FileProblem why);
// The settings file is there but could not be read: a line run draws nothing with made-up
// settings, the dialog does not open on defaults that would be saved over the presets.
TTrouble SettingsUnreadable(MyFunc::FileProblem why, std::u16string_view datFile, bool lineRun);
// The settings could not be saved: a line run takes its drawing back (the end point could not
// follow it), the dialog's changes are lost.
TTrouble SettingsNotSaved(MyFunc::FileProblem why, std::u16string_view datFile, bool lineRun);
// The lock that keeps two saves of the settings file apart could not be taken: another save held
// it past the deadline, or the lock file lockFile stands in the way (a folder or a link of its
// name, another user's file that may not be opened; lockFileThere: a file of that name exists).
// Said like SettingsNotSaved, naming the lock file and what to do about it.
TTrouble LockNotTaken(MyFunc::FileProblem why, std::u16string_view lockFile, bool lockFileThere,
                      bool lineRun);
// A computed line has an end that no double holds.
TTrouble LineNotFinite();
// The executable is named after one of its files ("tovrin.dat", "JWC_TEMP.TXT").
TTrouble NamedAfterOwnFile(bool settingsFile, bool lineRun);

}  // namespace Unit1
