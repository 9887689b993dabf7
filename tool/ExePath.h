// Where the line tool finds its files: the exchange file lies in the folder of the running
// executable, and the settings file sits beside the executable under its name with ".dat".
#pragma once

#include <string>
#include <string_view>

namespace Unit1 {

// The full path of the running executable, or the empty text when the platform cannot tell.
// One half per platform: ExePath_posix.cpp, ExePath_win.cpp.
std::u16string ExecutablePath();

// The folder of a full path, with its trailing separator ("C:\Tools\lines.exe" gives
// "C:\Tools\"). A path that begins with "/" is a POSIX path, in which only "/" separates (a
// backslash is an ordinary character of a file name there); in any other path "\" and "/" both
// separate. A path without a separator gives the empty text.
std::u16string FolderOf(std::u16string_view path);

// The path with the extension of its last component replaced by ".dat" ("C:\Tools\lines.exe"
// gives "C:\Tools\lines.dat"). A last component without a dot gets ".dat" appended; a dot in a
// folder name is no extension, and neither is a dot that begins the name (".tovrin" gives
// ".tovrin.dat", so that it does not become the bare ".dat").
std::u16string SettingsPathOf(std::u16string_view path);

// The exchange file beside the executable: the host writes JWC_TEMP.TXT into the folder of the
// tool before starting it and reads it back after the tool has ended.
std::u16string ExchangePathOf(std::u16string_view exePath);

}  // namespace Unit1
