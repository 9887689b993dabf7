#include "DialogModel.h"

#include "MyFunc.h"

namespace Unit1 {

using MyFunc::FindIn;
using MyFunc::IntToText;
using MyFunc::TextFrom;
using MyFunc::TextMid;
using MyFunc::ToInt;

namespace {

void AddNumbered(std::vector<std::u16string>& items, std::u16string_view prefix, int32_t first,
                 int32_t last) {
  for (int32_t n = first; n <= last; ++n) items.push_back(std::u16string(prefix) + IntToText(n));
}

}  // namespace

std::vector<std::u16string> TDialogModel::ColourEntries() {
  std::vector<std::u16string> items;
  items.reserve(ColourCount);
  items.push_back(u"現在線色");  // the host's current colour
  AddNumbered(items, u"線色", 1, 9);
  AddNumbered(items, u"SXF-", 1, 256);
  return items;
}

std::vector<std::u16string> TDialogModel::LineTypeEntries() {
  std::vector<std::u16string> items;
  items.reserve(LineTypeCount);
  items.push_back(u"現在線種");  // the host's current line type
  AddNumbered(items, u"線種", 1, 9);
  AddNumbered(items, u"ランダム線", 1, 5);
  AddNumbered(items, u"倍長線種", 1, 4);
  AddNumbered(items, u"SXF-", 1, 32);
  return items;
}

std::vector<std::u16string> TDialogModel::WidthEntries() {
  // The empty first entry lets the user go back to "no width chosen" from the list.
  return {u"", u"10", u"15", u"20", u"25", u"30", u"35", u"40", u"45", u"50", u"80", u"100"};
}

std::u16string TDialogModel::PresetText(int32_t colourIndex, int32_t lineTypeIndex,
                                        std::u16string_view widthText) {
  std::u16string s = u"C=";
  s += IntToText(colourIndex);
  s += u" L=";
  s += IntToText(lineTypeIndex);
  s += u" W=";
  s += widthText;
  return s;
}

int32_t TDialogModel::Selectable(int32_t index, const std::vector<std::u16string>& items) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? index : -1;
}

void TDialogModel::Fill() {
  ComboBox1Items = ColourEntries();
  ComboBox2Items = LineTypeEntries();
  ComboBox3Items = WidthEntries();
  ComboBox3Text.clear();
  ComboBox1Index = Selectable(Form.col, ComboBox1Items);
  ComboBox2Index = Selectable(Form.ltp, ComboBox2Items);
  if (Form.wid >= 0) ComboBox3Text = IntToText(Form.wid);
  ListBox1Index = -1;
  CloseRequested = false;
}

void TDialogModel::Button1Click() {
  // An empty box means "no width"; any other text is a number, and one that is none reads as 0.
  Form.StoreChoice(ComboBox1Index, ComboBox2Index,
                   ComboBox3Text.empty() ? -1 : ToInt(ComboBox3Text));
  CloseRequested = true;
}

void TDialogModel::Button2Click() {
  CloseRequested = true;
}

void TDialogModel::CloseBoxClick() {
  Button2Click();
}

void TDialogModel::Button3Click() {
  Form.ListBox1.push_back(PresetText(ComboBox1Index, ComboBox2Index, ComboBox3Text));
}

void TDialogModel::Button4Click() {
  auto& list = Form.ListBox1;
  if (list.empty() || ListBox1Index < 0 || static_cast<std::size_t>(ListBox1Index) >= list.size())
    return;
  list.erase(list.begin() + ListBox1Index);
  // Like a list box whose selected item goes away: nothing is selected afterwards.
  ListBox1Index = -1;
}

void TDialogModel::ListBox1Click() {
  const auto& list = Form.ListBox1;
  if (list.empty() || ListBox1Index < 0 || static_cast<std::size_t>(ListBox1Index) >= list.size())
    return;
  // An entry reads "C=<colour> L=<line type> W=<width text>". The same steps run on any text, also
  // on one edited by hand in the settings file: the first two units are skipped unseen, a missing
  // separator cuts at -1, and what is no number selects the first entry.
  std::u16string s = list[ListBox1Index];
  const int32_t a = FindIn(u" L=", s);
  const std::u16string colourText = TextMid(s, 2, a - 2);
  s = TextFrom(s, a + 3);
  ComboBox1Index = Selectable(ToInt(colourText), ComboBox1Items);
  const int32_t b = FindIn(u" W=", s);
  const std::u16string lineTypeText = TextMid(s, 0, b);
  s = TextFrom(s, b + 3);
  ComboBox2Index = Selectable(ToInt(lineTypeText), ComboBox2Items);
  ComboBox3Text = s;
}

}  // namespace Unit1
