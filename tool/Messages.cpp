// The texts of Messages.h. A line run's text goes into the host's error dialog, so it is one short
// sentence: what was not done and why. The dialog's message box has room to say what to do.
#include "Messages.h"

#include "MyFunc.h"

namespace Unit1 {

namespace {

using MyFunc::FileProblem;

// What stands in a log for each problem.
const char* InEnglish(FileProblem why) {
  switch (why) {
    case FileProblem::NotThere:
      return "a folder stands in its place, or its folder is missing";
    case FileProblem::Held:
      return "another program holds it";
    case FileProblem::ReadOnly:
      return "it is marked read-only";
    case FileProblem::Denied:
      return "access is denied: a protected folder or no permission";
    case FileProblem::NotAFile:
      return "it is no ordinary file: a pipe, a device, a socket or a link";
    case FileProblem::None:
    case FileProblem::Other:
      break;
  }
  return "an error of the disk or the system";
}

// The reason in a line run's error record, in brackets after what was not done.
std::u16string Briefly(FileProblem why) {
  switch (why) {
    case FileProblem::NotThere:
      return u"同じ名前のフォルダーがあるか、フォルダーがありません";
    case FileProblem::Held:
      return u"ほかのプログラムが使用中です";
    case FileProblem::ReadOnly:
      return u"読み取り専用です";
    case FileProblem::Denied:
      return u"フォルダーが保護されているか、アクセスが許可されていません";
    case FileProblem::NotAFile:
      return u"通常のファイルではありません（パイプ、デバイス、リンクなど）";
    case FileProblem::None:
    case FileProblem::Other:
      break;
  }
  return u"ディスクの空きなどを確かめてください";
}

// Why, and what the user can do, for the dialog's message box when the settings cannot be saved.
std::u16string SaveAdvice(FileProblem why) {
  switch (why) {
    case FileProblem::ReadOnly:
      return u"このファイルは読み取り専用になっています。"
             u"エクスプローラーでファイルを右クリックし、"
             u"［プロパティ］で［読み取り専用］のチェックを外してから、"
             u"もう一度設定してください。";
    case FileProblem::Denied:
      return u"このフォルダーにはファイルを書き込めません。"
             u"Windows セキュリティの「コントロールされたフォルダー アクセス」や"
             u"ウイルス対策ソフトのフォルダー保護で守られているか、"
             u"書き込む権限がありません。"
             u"tovrin.exe を許可するか、Tovrin のフォルダーを"
             u"C:\\Tools などの保護されていない場所へ移してください。";
    case FileProblem::Held:
      return u"ほかのプログラム（ウイルス対策ソフト、OneDrive、バックアップなど）が"
             u"このファイルを使用しています。"
             u"しばらくしてから、もう一度設定してください。";
    case FileProblem::NotThere:
      return u"同じ名前のフォルダーがあるか、フォルダーが見つかりません。";
    case FileProblem::NotAFile:
      return u"この名前のものは通常のファイルではありません（パイプ、デバイス、リンクなど）。"
             u"それを削除してから、もう一度設定してください。";
    case FileProblem::None:
    case FileProblem::Other:
      break;
  }
  return u"ディスクがいっぱいでないか確かめてください。";
}

std::u16string ReadAdvice(FileProblem why) {
  switch (why) {
    case FileProblem::Held:
      return u"ほかのプログラム（ウイルス対策ソフト、OneDrive、バックアップなど）がこのファイルを"
             u"使用しています。しばらくしてから、もう一度開いてください。";
    case FileProblem::Denied:
      return u"このファイルを読む権限がありません。OneDrive のオンライン専用のファイルなら、"
             u"先にダウンロードしてから、もう一度開いてください。";
    case FileProblem::NotAFile:
      // A pipe or a device holds no presets: removing it loses nothing.
      return u"この名前のものは通常のファイルではありません（パイプ、デバイス、リンクなど）。"
             u"それを削除してから、もう一度開いてください。";
    default:
      return u"読み込み中にエラーが起きました。しばらくしてから、もう一度開いてください。";
  }
}

// The last component of a path: the settings file's name as the user sees it in the folder.
std::u16string_view NameOf(std::u16string_view path) {
  const std::size_t at = path.find_last_of(u"\\/");
  return at == path.npos ? path : path.substr(at + 1);
}

// A path as a message names it: on one line, whatever its name holds (a POSIX name may hold a CR
// LF, and the text of an error record must not become a second record, "0 0 500 500" a line).
std::u16string Named(std::u16string_view path) {
  return MyFunc::OneLine(path);
}

std::string Narrow(std::u16string_view text) {
  return MyFunc::Utf16ToUtf8(MyFunc::OneLine(text));
}

// A complaint as standard error gets it: one line, ended by a line break. (In UTF-8 every byte
// below a blank is a control character of its own.)
std::string LogLine(const std::string& text) {
  std::string line;
  line.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x20) {
      line.push_back(text[i]);
      continue;
    }
    line.push_back(' ');
    while (i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x20) ++i;
  }
  return line + "\n";
}

}  // namespace

TTrouble ExchangeUnreadable(FileProblem why) {
  return {
      LogLine(std::string("tovrin: the exchange file JWC_TEMP.TXT is there but cannot be read (") +
              InEnglish(why) + "); nothing drawn"),
      u"Tovrin: JWC_TEMP.TXT を読めないため作図しませんでした（" + Briefly(why) +
          u"）。もう一度実行してください。"};
}

TTrouble ExchangeNotWritten(FileProblem why) {
  return {LogLine(std::string("tovrin: the exchange file JWC_TEMP.TXT cannot be written (") +
                  InEnglish(why) + "); nothing drawn"),
          u"Tovrin: JWC_TEMP.TXT に書き込めないため作図しませんでした（" + Briefly(why) + u"）。"};
}

TTrouble SettingsUnreadable(FileProblem why, std::u16string_view datFile, bool lineRun) {
  TTrouble t;
  t.Complaint =
      LogLine("tovrin: the settings file " + Narrow(datFile) + " is there but cannot be read (" +
              InEnglish(why) + (lineRun ? "); nothing drawn" : "); the dialog does not open"));
  if (lineRun) {
    t.Notice = u"Tovrin: 設定ファイル " + Named(NameOf(datFile)) +
               u" を読めないため作図しませんでした（" + Briefly(why) + u"）。";
  } else {
    t.Notice = u"設定ファイルを読めないため、設定画面を開けません。\n\n" + Named(datFile) +
               u"\n\n" + ReadAdvice(why);
  }
  return t;
}

TTrouble SettingsNotSaved(FileProblem why, std::u16string_view datFile, bool lineRun) {
  TTrouble t;
  t.Complaint = LogLine("tovrin: the settings file " + Narrow(datFile) + " cannot be saved (" +
                        InEnglish(why) +
                        (lineRun ? "); the line is taken back, the last end point kept"
                                 : "); the settings are not saved"));
  if (lineRun) {
    t.Notice = u"Tovrin: 設定ファイル " + Named(NameOf(datFile)) +
               u" に保存できないため作図しませんでした（" + Briefly(why) + u"）。";
  } else {
    t.Notice = u"設定を保存できませんでした。\n\n" + Named(datFile) + u"\n\n" + SaveAdvice(why);
  }
  return t;
}

TTrouble LockNotTaken(FileProblem why, std::u16string_view lockFile, bool lockFileThere,
                      bool lineRun) {
  // Refused with "no permission" while a file of the lock's name is there: another user's lock
  // file, left by a run that could not remove it. Without one, the folder refuses new files.
  const bool othersLock = why == FileProblem::Denied && lockFileThere;
  std::string reason;
  std::u16string brief, advice;
  switch (why) {
    case FileProblem::NotAFile:
      reason = "is a folder or a link, not a lock file; delete it";
      brief = u"ロックファイルの名前のフォルダーかリンクがあります。削除してください";
      advice =
          u"設定の保存に使うロックファイルと同じ名前のフォルダーかリンクがあります。"
          u"エクスプローラーでこれを削除してから、もう一度設定してください。";
      break;
    case FileProblem::Held:
      reason = "is held by another save that did not end (another Tovrin, maybe another user's)";
      brief = u"ほかの Tovrin が保存中です";
      advice =
          u"ほかの Tovrin（ほかのユーザーのものを含む）が設定を保存したまま終わりません。"
          u"しばらくしてから、もう一度設定してください。続くときは、Tovrin をすべて"
          u"終了してから、このロックファイルを削除してください。";
      break;
    default:
      if (othersLock) {
        reason = "belongs to another user and may not be opened; delete it";
        brief = u"ほかのユーザーのロックファイルが残っています。削除してください";
        advice =
            u"このロックファイルはほかのユーザーのもので、開けません。Tovrin をすべて"
            u"終了してから、このファイルを削除してください（管理者の権限が要ることが"
            u"あります）。";
      } else {
        reason = std::string("cannot be created (") + InEnglish(why) + ")";
        brief = Briefly(why);
        advice = SaveAdvice(why);
      }
      break;
  }
  TTrouble t;
  t.Complaint = LogLine("tovrin: the settings cannot be saved: the lock file " + Narrow(lockFile) +
                        " " + reason +
                        (lineRun ? "; the line is taken back, the last end point kept"
                                 : "; the settings are not saved"));
  if (lineRun) {
    t.Notice = u"Tovrin: 設定ファイルのロック " + Named(NameOf(lockFile)) +
               u" を使えないため作図しませんでした（" + brief + u"）。";
  } else {
    t.Notice = u"設定を保存できませんでした。\n\n" + Named(lockFile) + u"\n\n" + advice;
  }
  return t;
}

TTrouble LineNotFinite() {
  return {LogLine("tovrin: the line's coordinates lie beyond the range of a double; nothing drawn"),
          u"Tovrin: 座標が大きすぎて線を計算できないため、作図しませんでした。"};
}

TTrouble NamedAfterOwnFile(bool settingsFile, bool lineRun) {
  TTrouble t;
  t.Complaint = LogLine(std::string("tovrin: the ") +
                        (settingsFile ? "settings file" : "exchange file JWC_TEMP.TXT") +
                        " would be this executable itself; rename the executable");
  t.Notice = lineRun ? u"Tovrin: 実行ファイルの名前が使うファイルと同じため作図しませんでした。"
                       u"tovrin.exe などに名前を変えてください。"
                     : u"実行ファイルの名前が設定ファイルと同じため、設定を保存できません。\n\n"
                       u"実行ファイルの名前を tovrin.exe などに変えてください。";
  return t;
}

}  // namespace Unit1
