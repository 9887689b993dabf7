// The records through which a tool speaks to the host instead of drawing: an error message the
// host shows, and the deletion of what the user selected. (The note, S_Comment, belongs to the
// output buffer's own commands in ExchangeFile.cpp.)
#include <string>
#include <utility>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace JwwGaibu {

void TJGdata::S_Error(std::u16string_view s) {
  // Like the note: the key and the text with nothing between them, on one line.
  SendMem(u"he" + MyFunc::OneLine(s));
}

void TJGdata::S_Delete() {
  SendMem(u"hd");
}

}  // namespace JwwGaibu
