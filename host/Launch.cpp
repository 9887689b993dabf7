// What the launchers of every system share: the names of the ways a program ends badly, and the
// batch file that wraps a run in cmd so that its exit status is known (cmd's own is cut to a byte
// under Wine, and an "exit" without /b in the tool's file would end the wrapper too).
#include <csignal>
#include <cstdio>
#include <string>

#include "Launch.h"
#include "MyFunc.h"
#include "TextFile.h"

namespace Host {

namespace detail {

std::string CmdWrapper(std::u16string_view statusPath) {
  // "> file echo N": a digit right before ">" would name a handle.
  return "@cmd /s /c \"%TOVRIN_HOST_CALL%\"\r\n@> \"" +
         MyFunc::EncodeCodePage(statusPath, MyFunc::CodePage::Cp932) + "\" echo %ERRORLEVEL%\r\n";
}

void TakeCmdResult(TLaunched& out, const std::optional<std::string>& status,
                   std::string_view output) {
  out.ran = true;
  if (status) {
    std::string s = *status;
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    int32_t level = 0;
    if (!s.empty()) {
      level = MyFunc::ToInt(std::string_view(s));
      out.status = level;
      out.statusKnown = true;
    }
    // An exception code as the error level: the last program crashed.
    const auto code = static_cast<uint32_t>(level);
    if (code >= 0xC0000000u) out.crashes.push_back({"", 0, code, ExceptionName(code)});
  }
  const std::u16string text = MyFunc::DecodeCodePage(output, MyFunc::CodePage::Cp932);
  out.output = MyFunc::Utf16ToUtf8(text);
  // cmd's message for a program it cannot find, in English and in Japanese, and Wine's report of
  // a crash.
  std::string wineSays;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(u'\n', from);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    for (const std::u16string_view says :
         {std::u16string_view(u" is not recognized as an internal or external command"),
          std::u16string_view(u" を内部または外部コマンド"),
          std::u16string_view(u"' は、内部コマンドまたは外部コマンド")}) {
      const std::size_t at = line.find(says);
      if (at == std::u16string::npos) continue;
      std::u16string name = line.substr(0, at);
      while (!name.empty() && (name.front() == u'\'' || name.front() == u'"')) name.erase(0, 1);
      while (!name.empty() && (name.back() == u'\'' || name.back() == u'"')) name.pop_back();
      out.notFound.push_back("\"" + MyFunc::Utf16ToUtf8(name) + "\"");
    }
    const std::u16string_view unhandled = u"wine: Unhandled ";
    if (line.rfind(unhandled, 0) == 0 && wineSays.empty()) {
      const std::u16string what = line.substr(unhandled.size());
      wineSays = MyFunc::Utf16ToUtf8(what.substr(0, what.find(u" at address")));
    }
  }
  if (!wineSays.empty()) {
    if (out.crashes.empty())
      out.crashes.push_back({"", 0, 0, wineSays});
    else
      out.crashes.front().what += (out.crashes.front().what.empty() ? "" : "; ") + wineSays;
  }
  if (out.statusKnown && out.status == 9009 && out.notFound.empty())
    out.notFound.push_back("\"(a program)\"");
}

}  // namespace detail

std::string ExceptionName(uint32_t code) {
  switch (code) {
    case 0xC0000005:
      return "access violation";
    case 0xC0000094:
      return "integer division by zero";
    case 0xC00000FD:
      return "stack overflow";
    case 0xC0000409:
      return "stack buffer overrun (or abort)";
    case 0xC000001D:
      return "illegal instruction";
    case 0xC0000135:
      return "a DLL was not found";
    case 0xC0000139:
      return "an entry point was not found in a DLL";
    case 0xC0000374:
      return "heap corruption";
    case 0x40000015:
      return "abort";
    case 0xC000013A:
      return "ended by Ctrl+C";
    default:
      return "";
  }
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
#ifdef SIGKILL
    case SIGKILL:
      return "SIGKILL";
#endif
#ifdef SIGBUS
    case SIGBUS:
      return "SIGBUS";
#endif
#ifdef SIGPIPE
    case SIGPIPE:
      return "SIGPIPE";
#endif
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace Host
