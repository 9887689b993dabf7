// The settings dialog of the line tool without its window: what the dialog shows and what its
// buttons and its preset list do.
//
// The model holds the state of the controls (the entries of the three drop-down lists, which entry
// of each is selected, the text of the width box, which preset is selected) and works on the form's
// stored choice (TForm1::col, ltp, wid) and preset list (TForm1::ListBox1). The Windows view
// (DialogView_win.cpp) only copies control state into the model before a handler runs and back into
// the controls after it, so every decision of the dialog is made, and tested, here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"

namespace Unit1 {

class TDialogModel {
 public:
  explicit TDialogModel(TForm1& form) : Form(form) {}

  // Number of entries of the colour list and of the line-type list.
  static constexpr int32_t ColourCount = 266;
  static constexpr int32_t LineTypeCount = 51;

  // The entries of the colour list (ComboBox1), the line-type list (ComboBox2) and the width list
  // (ComboBox3), in index order.
  std::vector<std::u16string> ComboBox1Items;
  std::vector<std::u16string> ComboBox2Items;
  std::vector<std::u16string> ComboBox3Items;

  // Control state. -1: nothing selected.
  int32_t ComboBox1Index = -1;   // selected colour entry
  int32_t ComboBox2Index = -1;   // selected line-type entry
  std::u16string ComboBox3Text;  // text of the width box, as typed or chosen
  int32_t ListBox1Index = -1;    // selected preset entry (the entries are TForm1::ListBox1)

  // Set when a button or the close box has asked for the dialog to close; the view then closes
  // the window, and the run ends with the form's close event.
  bool CloseRequested = false;

  // Builds the lists and sets the controls from the form's stored choice.
  void Fill();

  // OK: stores the controls' choice in the form, then closes.
  void Button1Click();
  // Cancel: closes; the stored choice stays as it was.
  void Button2Click();
  // The window's close box (and Alt+F4 or the system menu's Close): the same as Cancel.
  void CloseBoxClick();
  // 登録→: appends the controls' current choice to the preset list.
  void Button3Click();
  // 削除←: deletes the selected preset, if any.
  void Button4Click();
  // A preset was selected (by mouse or keyboard): sets the three controls from its text.
  void ListBox1Click();

  // The entry texts of the lists, for the view and the tests.
  static std::vector<std::u16string> ColourEntries();
  static std::vector<std::u16string> LineTypeEntries();
  static std::vector<std::u16string> WidthEntries();

  // The preset entry text for the given control state.
  static std::u16string PresetText(int32_t colourIndex, int32_t lineTypeIndex,
                                   std::u16string_view widthText);

 private:
  // Selecting an index that is not in the list selects nothing, as a list control does.
  static int32_t Selectable(int32_t index, const std::vector<std::u16string>& items);

  TForm1& Form;
};

}  // namespace Unit1
