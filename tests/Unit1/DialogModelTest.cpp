// The settings dialog without its window: the lists it shows, how it is filled from the stored
// choice, and what OK, Cancel, the close box, 登録→, 削除← and selecting a preset do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogModel.h"
#include "Unit1.h"

namespace {

using Unit1::TDialogModel;
using Unit1::TForm1;

// A dialog run's form as the settings file left it, and the dialog filled from it.
class DialogModelTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and the dialog is built on the form, so form
  // must stay above dialog.
  TForm1 form{u"/tmp/tovrin-dialog-test/tovrin", {}};
  TDialogModel dialog{form};

  // Writes the stored choice straight into the form and then lets the dialog read it. The preset
  // list is replaced on each call, with an empty one by default, so a loop can call this at the
  // top of every case without entries from the case before.
  void Fill(int32_t col, int32_t ltp, int32_t wid, std::vector<std::u16string> presets = {}) {
    form.col = col;
    form.ltp = ltp;
    form.wid = wid;
    form.ListBox1 = std::move(presets);
    dialog.Fill();
  }
  // Plays the user's part by setting the control fields directly. The form keeps its stored
  // choice, so a test can tell values read from the controls from values read from the form.
  void SetControls(int32_t colour, int32_t lineType, std::u16string width) {
    dialog.ComboBox1Index = colour;
    dialog.ComboBox2Index = lineType;
    dialog.ComboBox3Text = std::move(width);
  }
};

// ---- The lists ---------------------------------------------------------------------------------

TEST_F(DialogModelTest, ColourListHasTheHostsColoursThenSxfColours) {
  Fill(0, 0, -1);
  // 1 current colour + 9 host colours + 256 SXF colours = 266. SXF-n therefore sits at index n +
  // 9: SXF-100 at 109 and SXF-256 at 265, the last valid index.
  ASSERT_EQ(dialog.ComboBox1Items.size(), 266u);
  const struct {
    int32_t index;
    std::u16string text;
  } cases[] = {
      {0, u"現在線色"}, {1, u"線色1"},     {9, u"線色9"},     {10, u"SXF-1"},
      {11, u"SXF-2"},   {109, u"SXF-100"}, {264, u"SXF-255"}, {265, u"SXF-256"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialog.ComboBox1Items[c.index], c.text) << c.index;
}

TEST_F(DialogModelTest, LineTypeListHasItsFiveGroups) {
  Fill(0, 0, -1);
  // 1 + 9 + 5 + 4 + 32 = 51 entries. The table checks the first and last entry of each group,
  // where a wrong group length would shift the texts; SXF-n sits at n + 18, so SXF-32 is at 50.
  ASSERT_EQ(dialog.ComboBox2Items.size(), 51u);
  const struct {
    int32_t index;
    std::u16string text;
  } cases[] = {
      {0, u"現在線種"},     {1, u"線種1"},        {9, u"線種9"},
      {10, u"ランダム線1"}, {14, u"ランダム線5"}, {15, u"倍長線種1"},
      {18, u"倍長線種4"},   {19, u"SXF-1"},       {50, u"SXF-32"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialog.ComboBox2Items[c.index], c.text) << c.index;
}

TEST_F(DialogModelTest, WidthListStartsWithAnEmptyEntry) {
  Fill(0, 0, -1);
  // The order counts as well as the content: the empty entry at the front stands for no width, the
  // state that is stored as -1.
  const std::vector<std::u16string> expected = {u"",   u"10", u"15", u"20", u"25", u"30",
                                                u"35", u"40", u"45", u"50", u"80", u"100"};
  EXPECT_EQ(dialog.ComboBox3Items, expected);
}

TEST_F(DialogModelTest, FillingAgainDoesNotDuplicateTheLists) {
  Fill(0, 0, -1);
  // Called on the dialog itself, with the form unchanged. If filling appended to the lists instead
  // of rebuilding them, the sizes would double to 532, 102 and 24.
  dialog.Fill();
  EXPECT_EQ(dialog.ComboBox1Items.size(), 266u);
  EXPECT_EQ(dialog.ComboBox2Items.size(), 51u);
  EXPECT_EQ(dialog.ComboBox3Items.size(), 12u);
}

// ---- Filling from the stored choice ------------------------------------------------------------

TEST_F(DialogModelTest, FillSelectsTheStoredChoiceAndNothingOutsideTheLists) {
  // The first three fields are what the form has stored, the next three what the controls must
  // show. Index -1 means nothing selected, and the valid ranges are 0 to 265 for colours and 0 to
  // 50 for line types.
  const struct {
    int32_t col, ltp, wid;
    int32_t colour, lineType;
    std::u16string width;
    const char* why;
  } cases[] = {
      {0, 0, -1, 0, 0, u"", "first run: the host's current colour and line type, no width"},
      {3, 10, 25, 3, 10, u"25", "a stored width is shown as its number"},
      {265, 50, 0, 265, 50, u"0", "last entries; width 0 is a width, not 'none'"},
      {266, 51, -1, -1, -1, u"", "one past the end selects nothing"},
      {300, 0, -1, -1, 0, u"", "a colour far beyond the list selects nothing"},
      {-1, -1, -2, -1, -1, u"", "negative indexes select nothing; any negative width is 'none'"},
      {10, 10, 100, 10, 10, u"100", "a width that is also an item"},
      {1, 1, 7, 1, 1, u"7", "a width that is no item is shown as text"},
  };
  for (const auto& c : cases) {
    // The same dialog is refilled for each case, so a value left from the previous one would show:
    // 266 follows 265 and must give -1, not the old selection.
    Fill(c.col, c.ltp, c.wid);
    EXPECT_EQ(dialog.ComboBox1Index, c.colour) << c.why;
    EXPECT_EQ(dialog.ComboBox2Index, c.lineType) << c.why;
    EXPECT_EQ(dialog.ComboBox3Text, c.width) << c.why;
  }
}

TEST_F(DialogModelTest, FillStartsWithNoPresetSelectedAndTheFormsPresetsUntouched) {
  // Stale values are planted first, so the checks below prove that filling resets them. Index 1
  // would even be valid in the two-entry list about to be loaded, yet it must not survive.
  dialog.ListBox1Index = 1;
  dialog.ComboBox3Text = u"leftover";
  Fill(2, 2, -1, {u"C=1 L=1 W=", u"C=2 L=2 W=20"});
  EXPECT_EQ(dialog.ListBox1Index, -1);
  EXPECT_EQ(dialog.ComboBox3Text, u"");
  EXPECT_EQ(form.ListBox1, (std::vector<std::u16string>{u"C=1 L=1 W=", u"C=2 L=2 W=20"}));
  EXPECT_FALSE(dialog.CloseRequested);
}

// ---- OK, Cancel, close box ---------------------------------------------------------------------

TEST_F(DialogModelTest, OkStoresTheControlsAndCloses) {
  // Input comes first, expected storage second. An empty width and an unreadable one must stay
  // apart: u"" stores -1, no width, while u"abc" stores 0, which is a real width.
  const struct {
    int32_t colour, lineType;
    std::u16string width;
    int32_t col, ltp, wid;
    const char* why;
  } cases[] = {
      {0, 0, u"", 0, 0, -1, "first run confirmed as it stands"},
      {10, 10, u"15", 10, 10, 15, "a chosen width"},
      {3, 19, u"25", 3, 19, 25, "another choice"},
      {-1, -1, u"", -1, -1, -1, "nothing selected stores -1"},
      {1, 1, u"abc", 1, 1, 0, "a width that is no number stores 0, not -1"},
      {1, 1, u" 15", 1, 1, 15, "leading blanks are allowed in a number"},
      {1, 1, u"15 ", 1, 1, 0, "a trailing blank makes it no number"},
      {1, 1, u"$10", 1, 1, 16, "hexadecimal is a number"},
      {1, 1, u"1.5", 1, 1, 0, "a decimal point makes it no integer"},
      {1, 1, u"-1", 1, 1, -1, "typed -1 is 'none' again"},
      {1, 1, u"0", 1, 1, 0, "width 0"},
  };
  for (const auto& c : cases) {
    // No case expects 5, 5 or 50, so an OK that failed to store one of the three values would be
    // noticed.
    Fill(5, 5, 50);
    SetControls(c.colour, c.lineType, c.width);
    dialog.Button1Click();
    EXPECT_EQ(form.col, c.col) << c.why;
    EXPECT_EQ(form.ltp, c.ltp) << c.why;
    EXPECT_EQ(form.wid, c.wid) << c.why;
    EXPECT_TRUE(dialog.CloseRequested) << c.why;
  }
}

TEST_F(DialogModelTest, OkAfterAColourBeyondTheListStoresMinusOne) {
  // 300 lies outside 0 to 265, so filling selects nothing, and OK then stores that -1. Confirming
  // an untouched dialog can thus change the stored colour, while line type 2 and width 10 come
  // back unchanged.
  Fill(300, 2, 10);
  dialog.Button1Click();
  EXPECT_EQ(form.col, -1);
  EXPECT_EQ(form.ltp, 2);
  EXPECT_EQ(form.wid, 10);
}

TEST_F(DialogModelTest, CancelAndTheCloseBoxCloseWithoutStoringButKeepNewPresets) {
  // Both ways out must have the same effect. The refill in each round resets the preset list to
  // one entry, which is why both rounds expect exactly two at the end.
  for (bool closeBox : {false, true}) {
    Fill(4, 6, 20, {u"C=1 L=1 W="});
    SetControls(10, 10, u"15");
    dialog.Button3Click();  // 登録→ before leaving: the list changes at once
    if (closeBox)
      dialog.CloseBoxClick();
    else
      dialog.Button2Click();
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    EXPECT_TRUE(dialog.CloseRequested);
    EXPECT_EQ(form.col, 4);
    EXPECT_EQ(form.ltp, 6);
    EXPECT_EQ(form.wid, 20);
    EXPECT_EQ(form.ListBox1, (std::vector<std::u16string>{u"C=1 L=1 W=", u"C=10 L=10 W=15"}));
  }
}

// ---- 登録→ -------------------------------------------------------------------------------------

TEST_F(DialogModelTest, RegisterAppendsTheControlsAsAPresetEntry) {
  // An entry is "C=", the colour index, " L=", the line type index, " W=" and the width text.
  // Indexes are written as they are, -1 included, and the width is neither trimmed nor checked, so
  // u" 7 " keeps both blanks.
  const struct {
    int32_t colour, lineType;
    std::u16string width;
    std::u16string entry;
  } cases[] = {
      {10, 10, u"15", u"C=10 L=10 W=15"},  // SXF-1, ランダム線1, 15
      {3, 0, u"25", u"C=3 L=0 W=25"},
      {0, 0, u"", u"C=0 L=0 W="},              // an empty width box ends the entry in " W="
      {-1, -1, u"", u"C=-1 L=-1 W="},          // nothing selected
      {265, 50, u"abc", u"C=265 L=50 W=abc"},  // the width text exactly as it stands
      {1, 2, u" 7 ", u"C=1 L=2 W= 7 "},
  };
  for (const auto& c : cases) {
    // The entry already in the list shows that the new one goes behind it and replaces nothing.
    Fill(0, 0, -1, {u"first"});
    SetControls(c.colour, c.lineType, c.width);
    dialog.Button3Click();
    EXPECT_EQ(form.ListBox1, (std::vector<std::u16string>{u"first", c.entry}));
  }
}

TEST_F(DialogModelTest, RegisterUsesTheControlsNotTheStoredChoiceAndKeepsDuplicates) {
  // Stored choice and controls differ in all three values, so the entry C=1 L=2 W=10 can have come
  // from the controls alone.
  Fill(7, 8, 30);
  SetControls(1, 2, u"10");
  dialog.ListBox1Index = -1;
  dialog.Button3Click();
  dialog.Button3Click();
  EXPECT_EQ(form.ListBox1, (std::vector<std::u16string>{u"C=1 L=2 W=10", u"C=1 L=2 W=10"}));
  EXPECT_EQ(form.col, 7);  // the stored choice changes only with OK
  EXPECT_EQ(form.ltp, 8);
  EXPECT_EQ(form.wid, 30);
  EXPECT_FALSE(dialog.CloseRequested);
}

TEST_F(DialogModelTest, RegisterKeepsTheSelectedPreset) {
  // The new entry lands at index 2, but the selection stays on index 0 and does not move to it.
  Fill(0, 0, -1, {u"a", u"b"});
  dialog.ListBox1Index = 0;
  dialog.Button3Click();
  EXPECT_EQ(dialog.ListBox1Index, 0);
  EXPECT_EQ(form.ListBox1.back(), u"C=0 L=0 W=");
}

// ---- 削除← -------------------------------------------------------------------------------------

TEST_F(DialogModelTest, DeleteRemovesOnlyTheSelectedEntry) {
  // Entries are removed by position, not by text: with two equal entries and index 1 selected, one
  // must remain. The last three rows cover indexes that match no entry, which must leave the list
  // alone.
  const struct {
    std::vector<std::u16string> before;
    int32_t selected;
    std::vector<std::u16string> after;
    const char* why;
  } cases[] = {
      {{u"a", u"b", u"c"}, 1, {u"a", u"c"}, "middle entry"},
      {{u"a", u"b", u"c"}, 0, {u"b", u"c"}, "first entry"},
      {{u"a", u"b", u"c"}, 2, {u"a", u"b"}, "last entry"},
      {{u"a", u"a"}, 1, {u"a"}, "one of two equal entries"},
      {{u"a", u"b"}, -1, {u"a", u"b"}, "nothing selected: nothing happens"},
      {{u"a", u"b"}, 2, {u"a", u"b"}, "a selection past the end: nothing happens"},
      {{}, 0, {}, "empty list: nothing happens"},
  };
  for (const auto& c : cases) {
    Fill(3, 4, 25, c.before);
    dialog.ListBox1Index = c.selected;
    dialog.Button4Click();
    EXPECT_EQ(form.ListBox1, c.after) << c.why;
    // The controls and the stored choice stay as they were.
    EXPECT_EQ(dialog.ComboBox1Index, 3) << c.why;
    EXPECT_EQ(dialog.ComboBox2Index, 4) << c.why;
    EXPECT_EQ(dialog.ComboBox3Text, u"25") << c.why;
    EXPECT_EQ(form.col, 3) << c.why;
    EXPECT_FALSE(dialog.CloseRequested) << c.why;
  }
}

TEST_F(DialogModelTest, AfterDeletingNothingIsSelectedSoASecondDeleteDoesNothing) {
  Fill(0, 0, -1, {u"a", u"b", u"c"});
  // Deleting index 0 moves "b" into its place. If the selection stayed at 0, the second click
  // would remove "b" too; with -1 it finds nothing to delete.
  dialog.ListBox1Index = 0;
  dialog.Button4Click();
  EXPECT_EQ(dialog.ListBox1Index, -1);
  dialog.Button4Click();
  EXPECT_EQ(form.ListBox1, (std::vector<std::u16string>{u"b", u"c"}));
}

// ---- Selecting a preset ------------------------------------------------------------------------

TEST_F(DialogModelTest, SelectingAPresetSetsTheControlsFromItsText) {
  // The two ways of going wrong differ. Text that is no number reads as 0 and selects the first
  // entry, while a number outside the list selects nothing, -1. In "C=3 W=5 L=2" the text up to "
  // L=" is "3 W=5", so the colour becomes 0.
  const struct {
    std::u16string entry;
    int32_t colour, lineType;
    std::u16string width;
    const char* why;
  } cases[] = {
      {u"C=10 L=10 W=15", 10, 10, u"15", "SXF-1, ランダム線1, 15"},
      {u"C=3 L=0 W=25", 3, 0, u"25", "the example entry"},
      {u"C=0 L=0 W=", 0, 0, u"", "an entry ending in ' W=' empties the width box"},
      {u"C=265 L=50 W=abc", 265, 50, u"abc", "the width text is taken as it stands"},
      {u"C=-1 L=-1 W=", -1, -1, u"", "registered with nothing selected: selects nothing"},
      {u"C=300 L=51 W=7", -1, -1, u"7", "indexes beyond the lists select nothing"},
      {u"abc", 0, 0, u"", "no separators: first entries, empty width"},
      {u"", 0, 0, u"", "an empty entry (an empty line of the settings file)"},
      {u"X:5 L=2 W=3", 5, 2, u"3", "the first two units are skipped without a look"},
      {u"C=3 L=5", 3, 0, u"", "no ' W=': the line type reads as 0 and the width is empty"},
      {u"C=1 L=2 W=3 W=4", 1, 2, u"3 W=4", "only the first ' W=' separates"},
      {u"C=1 L=2 W= W=4", 1, 2, u" W=4", "a width text that itself holds ' W='"},
      {u"C= 7 L= 8 W= 9", 7, 8, u" 9", "leading blanks of a number are allowed"},
      {u"C=7  L=8 W=9", 0, 8, u"9", "a trailing blank makes the colour no number"},
      {u"C=$A L=x1 W=", 10, 1, u"", "hexadecimal indexes"},
      {u"C=3 W=5 L=2", 0, 0, u"", "separators in the wrong order read as no numbers"},
  };
  for (const auto& c : cases) {
    // The controls start at 9, 9 and 45, which no case expects, so a control the click failed to
    // set would show. The tested entry comes second, so that reading the first one by mistake
    // would give 1, 1 and "1".
    Fill(9, 9, 45, {u"C=1 L=1 W=1", c.entry});
    // The selection has to be set before the click, because the click handler takes the entry from
    // it.
    dialog.ListBox1Index = 1;
    dialog.ListBox1Click();
    EXPECT_EQ(dialog.ComboBox1Index, c.colour) << c.why;
    EXPECT_EQ(dialog.ComboBox2Index, c.lineType) << c.why;
    EXPECT_EQ(dialog.ComboBox3Text, c.width) << c.why;
    // Selecting changes only the controls.
    EXPECT_EQ(form.col, 9) << c.why;
    EXPECT_EQ(form.ltp, 9) << c.why;
    EXPECT_EQ(form.wid, 45) << c.why;
    EXPECT_EQ(form.ListBox1.size(), 2u) << c.why;
    EXPECT_EQ(dialog.ListBox1Index, 1) << c.why;
  }
}

TEST_F(DialogModelTest, SelectingWithoutAValidSelectionLeavesTheControls) {
  // None selected, one past the end of the two entries, and far beyond it. The controls start at
  // 4, 5 and 30, which neither preset holds.
  for (int32_t selected : {-1, 2, 99}) {
    Fill(4, 5, 30, {u"C=1 L=1 W=", u"C=2 L=2 W=20"});
    dialog.ListBox1Index = selected;
    dialog.ListBox1Click();
    EXPECT_EQ(dialog.ComboBox1Index, 4) << selected;
    EXPECT_EQ(dialog.ComboBox2Index, 5) << selected;
    EXPECT_EQ(dialog.ComboBox3Text, u"30") << selected;
  }
}

// Whatever the controls show, registering it and selecting the entry later brings it back.
TEST_F(DialogModelTest, RegisteredPresetsSelectBackToTheSameControls) {
  // The values sit at the edges of the groups: nothing selected, the first entry, 9 and 10 on
  // either side of the step to the SXF colours, and the last entry.
  const int32_t colours[] = {-1, 0, 9, 10, 265};
  const int32_t lineTypes[] = {-1, 0, 14, 18, 50};
  // The width is free text, so it must also survive when it is no number, contains the separator "
  // W=" itself, or holds a blank and Japanese characters.
  const std::u16string widths[] = {u"", u"25", u"abc", u" W=1", u"線幅 10"};
  for (int32_t colour : colours)
    for (int32_t lineType : lineTypes)
      for (const auto& width : widths) {
        // Empties the preset list, so the entry registered next is at index 0.
        Fill(0, 0, -1);
        SetControls(colour, lineType, width);
        dialog.Button3Click();
        // Moves the controls to values found in none of the three arrays. Without this step the
        // checks would pass even if the click did nothing.
        SetControls(1, 1, u"other");
        dialog.ListBox1Index = 0;
        dialog.ListBox1Click();
        const std::string entry = ::testing::PrintToString(form.ListBox1[0]);
        EXPECT_EQ(dialog.ComboBox1Index, colour) << entry;
        EXPECT_EQ(dialog.ComboBox2Index, lineType) << entry;
        EXPECT_EQ(dialog.ComboBox3Text, width) << entry;
      }
}

}  // namespace
