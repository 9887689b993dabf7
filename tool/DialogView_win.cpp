// The settings dialog in plain Win32: a top-level window with two panels and the standard
// STATIC, COMBOBOX, BUTTON and LISTBOX controls, laid out for the DPI of the screen that the window
// is on (kDialogLayout in DialogView.h gives the layout at 96 DPI). The decisions are the model's
// (DialogModel.h); this file only moves data between the controls and the model.
// windows.h comes first: the other Win32 headers rely on its definitions.
#include <windows.h>

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "DialogModel.h"
#include "DialogView.h"
#include "resource.h"

namespace Unit1 {

namespace {

constexpr COLORREF kMoneyGreen = RGB(192, 220, 192);
constexpr wchar_t kPanelClass[] = L"TovrinPanel";

// Owns a GDI object (a font, a brush) and deletes it when it goes, or when another takes its place.
template <typename Handle>
class TGdiObject {
 public:
  TGdiObject() = default;
  explicit TGdiObject(Handle h) : h_(h) {}
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  TGdiObject& operator=(TGdiObject&& other) noexcept {
    if (this != &other) {
      Delete();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  ~TGdiObject() { Delete(); }
  Handle Get() const { return h_; }

 private:
  void Delete() {
    if (h_) DeleteObject(h_);
    h_ = nullptr;
  }
  Handle h_ = nullptr;
};

// The device context of the whole screen, given back when it goes.
class TScreenDC {
 public:
  TScreenDC() : dc_(GetDC(nullptr)) {}
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  ~TScreenDC() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// The form's background, for the window classes and the labels. The classes stay registered as
// long as the process lives, and so does this brush: a brush of a view's own would be deleted with
// the view while the classes still hand it to the next window (a second dialog in one process).
HBRUSH BackgroundBrush() {
  static const HBRUSH brush = CreateSolidBrush(kMoneyGreen);
  return brush;
}

std::atomic<TNoticeHook> g_noticeHook{nullptr};
std::atomic<bool> g_noticeHooked{false};

// The message box of ShowNotice, over owner when there is one.
void ShowNoticeOver(HWND owner, const std::u16string& text) {
  if (g_noticeHooked.load()) {
    if (const TNoticeHook hook = g_noticeHook.load()) hook(text);
    return;
  }
  const std::wstring wide(text.begin(), text.end());
  MessageBoxW(owner, wide.c_str(), kDialogCaption, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

// Height of a combo box with its list open, at 96 DPI.
constexpr int kComboDroppedHeight = 300;
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// The DPI functions of Windows 8.1 and 10, looked up at run time: tovrin.exe also runs on
// Windows 7 SP1, which would refuse to start a program that imports them. Each has a fallback that
// Windows 7 has, which is also right there: a program that is aware of the system DPI gets one DPI
// for every screen, and frames drawn at that DPI.
struct TDpiFunctions {
  UINT(WINAPI* GetDpiForWindow)(HWND) = nullptr;                                      // 10, 1607
  BOOL(WINAPI* AdjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;  // 10, 1607
  BOOL(WINAPI* EnableNonClientDpiScaling)(HWND) = nullptr;                            // 10, 1607
  HRESULT(WINAPI* GetDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;           // 8.1, shcore
};

template <typename Function>
void LookUp(Function& function, HMODULE module, const char* name) {
  // Through void (*)(): the one function pointer type that any other converts to without a
  // warning about incompatible casts.
  if (module)
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const TDpiFunctions& DpiFunctions() {
  static const TDpiFunctions functions = [] {
    TDpiFunctions f;
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    LookUp(f.GetDpiForWindow, user32, "GetDpiForWindow");
    LookUp(f.AdjustWindowRectExForDpi, user32, "AdjustWindowRectExForDpi");
    LookUp(f.EnableNonClientDpiScaling, user32, "EnableNonClientDpiScaling");
    // Only from the system folder: the tool's own folder is one that the user can write to, and
    // a shcore.dll put there must not be loaded. (Windows 7 has no shcore.dll at all.)
    LookUp(f.GetDpiForMonitor, LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32),
           "GetDpiForMonitor");
    return f;
  }();
  return functions;
}

// The DPI of the whole system: the DPI of every screen for a program that is not per-monitor
// aware, and for any program on Windows 7 and 8.
int SystemDpi() {
  const TScreenDC screen;
  const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kLayoutDpi;
}

int MonitorDpi(HMONITOR monitor) {
  UINT x = 0, y = 0;
  const auto get = DpiFunctions().GetDpiForMonitor;
  if (get && monitor && SUCCEEDED(get(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && y > 0)
    return static_cast<int>(y);
  return SystemDpi();
}

int WindowDpi(HWND hwnd) {
  if (const auto get = DpiFunctions().GetDpiForWindow) {
    if (const UINT dpi = get(hwnd)) return static_cast<int>(dpi);
  }
  return MonitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// Where a window of the given outer size goes for a stored top-left corner: there, when it lies
// wholly in the work area of the monitor nearest to it; otherwise moved just far enough to lie in
// that work area (left and top edge first when it is larger). The arithmetic is wide enough for any
// stored position.
POINT OnScreen(int32_t left, int32_t top, SIZE size) {
  const auto edge = [](int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const RECT wanted{left, top, edge(int64_t{left} + size.cx), edge(int64_t{top} + size.cy)};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &mi)) return {left, top};
  const auto into = [](int64_t pos, int64_t length, LONG low, LONG high) {
    return static_cast<LONG>(std::max<int64_t>(low, std::min<int64_t>(pos, high - length)));
  };
  return {into(left, size.cx, mi.rcWork.left, mi.rcWork.right),
          into(top, size.cy, mi.rcWork.top, mi.rcWork.bottom)};
}

std::wstring Wide(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}
std::u16string Utf16(std::wstring_view s) {
  return std::u16string(s.begin(), s.end());
}

std::u16string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return Utf16(text);
}

class TDialogView {
 public:
  explicit TDialogView(TForm1& form) : Form(form), Model(form) {}
  // A window still open (a failure on the way) goes before the font that it shows.
  ~TDialogView() {
    if (Hwnd) DestroyWindow(Hwnd);
  }

  bool Create(int showCommand);
  void Run();

  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  int Scaled(int figure) const { return ScaledForDpi(figure, Dpi); }
  HWND Child(const TDialogLayoutRect& row) const;
  void UseFontForDpi();
  SIZE OuterSize() const;
  void FitClientArea();
  void KeepOnScreen();
  void ApplyDpi(int dpi, const RECT& suggested);
  void CreateControls();
  HWND Control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle,
               int id);
  void LayOut();
  void FitComboHeight(HWND combo, int height);
  void FillControls();
  void Pull();
  void Push();
  void SyncPresets();
  void OnCommand(int id, int code);
  void CloseIfRequested();
  void StorePosition();
  void SyncDefaultButton();

  TForm1& Form;
  TDialogModel Model;
  HWND Hwnd = nullptr;
  HWND Panel1 = nullptr, Panel2 = nullptr;
  HWND ComboBox1 = nullptr, ComboBox2 = nullptr, ComboBox3 = nullptr;
  HWND Button1 = nullptr, Button2 = nullptr, Button3 = nullptr, Button4 = nullptr;
  HWND ListBox1 = nullptr;
  HWND SavedFocus = nullptr;
  TGdiObject<HFONT> Font;
  int Dpi = kLayoutDpi;  // the DPI that the window is laid out for
  bool Closing = false;  // the form is being closed: its notice may be showing

 public:
  // What a handler threw (an allocation failure, say). It may not cross the system's code that
  // called the window procedure, so it is kept here, the window closes, and RunDialog throws it
  // again to the run's guard (TForm1::RunGuarded).
  std::exception_ptr Failure;
};

bool RegisterClasses(HINSTANCE instance) {
  const HBRUSH background = BackgroundBrush();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TDialogView::FormProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TOVRIN), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TOVRIN), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = kDialogWindowClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  WNDCLASSEXW pc{};
  pc.cbSize = sizeof pc;
  pc.lpfnWndProc = TDialogView::PanelProc;
  pc.hInstance = instance;
  pc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  pc.hbrBackground = background;
  pc.lpszClassName = kPanelClass;
  return RegisterClassExW(&pc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool TDialogView::Create(int showCommand) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  if (!RegisterClasses(instance)) return false;

  // The settings file keeps the outer window's left and top edge in screen pixels. The window
  // opens there at its size for the DPI of that screen, unless it would then reach out of the
  // screen's work area (a position kept at another scale, a screen since removed): then it is
  // moved into it. The form keeps the position as read until the window closes.
  Dpi = MonitorDpi(MonitorFromPoint(POINT{Form.Left, Form.Top}, MONITOR_DEFAULTTONEAREST));
  const SIZE size = OuterSize();
  const POINT at = OnScreen(Form.Left, Form.Top, size);
  Hwnd = CreateWindowExW(kFormExStyle, kDialogWindowClass, kDialogCaption, kFormStyle, at.x, at.y,
                         size.cx, size.cy, nullptr, nullptr, instance, this);
  if (!Hwnd) return false;
  // Windows gives the window the DPI of the screen that it is on, which need not be the one of
  // the stored corner's screen: from here on the window's own DPI counts.
  Dpi = WindowDpi(Hwnd);
  UseFontForDpi();
  FitClientArea();
  KeepOnScreen();
  CreateControls();
  LayOut();
  FillControls();
  SavedFocus = ComboBox1;
  ShowWindow(Hwnd, showCommand);
  UpdateWindow(Hwnd);
  if (GetActiveWindow() == Hwnd) SetFocus(ComboBox1);
  return true;
}

// The control of a row of the layout, once it exists.
HWND TDialogView::Child(const TDialogLayoutRect& row) const {
  HWND parent = row.ParentId == kIdPanel1 ? Panel1 : row.ParentId == kIdPanel2 ? Panel2 : Hwnd;
  return parent ? GetDlgItem(parent, row.Id) : nullptr;
}

// Tahoma at the layout's character height for the window's DPI (a negative height asks for the
// character height, not the cell height). The controls take the new font before the old one goes.
void TDialogView::UseFontForDpi() {
  TGdiObject<HFONT> font(CreateFontW(-Scaled(kFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
  for (const auto& row : kDialogLayout) {
    if (HWND hwnd = Child(row))
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
  }
  Font = std::move(font);  // the old one goes once no control uses it
}

// The window's outer size for a client area of the layout's size at the window's DPI. Before
// Windows 10 1607 the frame is measured at the system DPI, which is the DPI that those systems
// draw it at.
SIZE TDialogView::OuterSize() const {
  RECT outer{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
  if (const auto adjust = DpiFunctions().AdjustWindowRectExForDpi)
    adjust(&outer, kFormStyle, FALSE, kFormExStyle, static_cast<UINT>(Dpi));
  else
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

// Makes the client area exactly the layout's size. Where the frame is drawn at another DPI than
// the window's (Windows 8.1 and 10 before 1607 draw a per-monitor window's frame at the system
// DPI; so does Wine, which has one DPI for all), the outer size from OuterSize is off by the
// difference, which is made up here from the client area measured.
void TDialogView::FitClientArea() {
  const SIZE size = OuterSize();
  SetWindowPos(Hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  if (IsIconic(Hwnd) || !GetClientRect(Hwnd, &client)) return;
  const int dx = Scaled(kClientWidth) - client.right;
  const int dy = Scaled(kClientHeight) - client.bottom;
  if (dx != 0 || dy != 0)
    SetWindowPos(Hwnd, nullptr, 0, 0, size.cx + dx, size.cy + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Once more when the window has its final size, which a frame drawn at another DPI, or the DPI of
// another screen than the stored corner's, may have made larger.
void TDialogView::KeepOnScreen() {
  RECT r;
  if (!GetWindowRect(Hwnd, &r)) return;
  const POINT at = OnScreen(r.left, r.top, SIZE{r.right - r.left, r.bottom - r.top});
  if (at.x != r.left || at.y != r.top)
    SetWindowPos(Hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window was moved to a screen of another scale, or the scale of its screen was changed:
// Windows suggests the window's new rectangle (on the new screen, so that the window does not
// bounce between two screens), and everything inside is laid out again for the new DPI.
void TDialogView::ApplyDpi(int dpi, const RECT& suggested) {
  Dpi = dpi > 0 ? dpi : kLayoutDpi;
  UseFontForDpi();
  SetWindowPos(Hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  FitClientArea();
  LayOut();
  InvalidateRect(Hwnd, nullptr, TRUE);
}

HWND TDialogView::Control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style,
                          DWORD exStyle, int id) {
  HWND hwnd = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Get()), FALSE);
  return hwnd;
}

// Every control at its place for the window's DPI. Panel 2 is aligned to the bottom of the client
// area and panel 1 fills the rest.
void TDialogView::LayOut() {
  RECT client;
  GetClientRect(Hwnd, &client);
  const int panel2 = Scaled(kPanel2Height);
  MoveWindow(Panel1, 0, 0, client.right, client.bottom - panel2, TRUE);
  MoveWindow(Panel2, 0, client.bottom - panel2, client.right, panel2, TRUE);
  for (const auto& row : kDialogLayout) {
    if (row.ParentId == 0) continue;
    HWND hwnd = Child(row);
    const bool combo = hwnd == ComboBox1 || hwnd == ComboBox2 || hwnd == ComboBox3;
    MoveWindow(hwnd, Scaled(row.X), Scaled(row.Y), Scaled(row.Width),
               Scaled(combo ? kComboDroppedHeight : row.Height), TRUE);
    if (combo) FitComboHeight(hwnd, Scaled(row.Height));
  }
}

// A combo box takes the height given to it as the height of its open list; its closed height
// follows from the height of the selection field (which the box sets from its font), so that is
// set here for the closed box to be as tall as laid out.
void TDialogView::FitComboHeight(HWND combo, int height) {
  RECT r;
  GetWindowRect(combo, &r);
  const int closed = r.bottom - r.top;
  const LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field > 0 && closed != height)
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + (height - closed));
}

void TDialogView::CreateControls() {
  // Creation order is tab order: the panels are control parents, so Tab walks into them in turn.
  // Their places come from LayOut.
  const DWORD panelStyle = WS_CLIPSIBLINGS;
  Panel1 = Control(Hwnd, kPanelClass, L"", panelStyle, WS_EX_CONTROLPARENT, kIdPanel1);
  Panel2 = Control(Hwnd, kPanelClass, L"", panelStyle, WS_EX_CONTROLPARENT, kIdPanel2);

  Control(Panel1, L"STATIC", L"線色", SS_LEFT | SS_NOPREFIX, 0, kIdLabel1);
  Control(Panel1, L"STATIC", L"線種", SS_LEFT | SS_NOPREFIX, 0, kIdLabel2);
  Control(Panel1, L"STATIC", L"線幅", SS_LEFT | SS_NOPREFIX, 0, kIdLabel3);
  const DWORD list = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  ComboBox1 = Control(Panel1, WC_COMBOBOXW, L"", list, 0, kIdComboBox1);
  ComboBox2 = Control(Panel1, WC_COMBOBOXW, L"", list, 0, kIdComboBox2);
  ComboBox3 = Control(Panel1, WC_COMBOBOXW, L"",
                      WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, kIdComboBox3);
  for (HWND combo : {ComboBox1, ComboBox2, ComboBox3}) {
    // Colours, line types and widths are picked or typed as numbers: no input method, also not
    // in the edit field inside the width box.
    ImmAssociateContextEx(combo, nullptr, IACE_CHILDREN);
  }
  const DWORD push = WS_TABSTOP | BS_PUSHBUTTON;
  Button3 = Control(Panel1, WC_BUTTONW, L"登録→", push, 0, kIdButton3);
  Button4 = Control(Panel1, WC_BUTTONW, L"削除←", push, 0, kIdButton4);
  ListBox1 =
      Control(Panel1, WC_LISTBOXW, L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
              WS_EX_CLIENTEDGE, kIdListBox1);

  Button1 = Control(Panel2, WC_BUTTONW, L"ＯＫ (&Y)", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, kIdButton1);
  Button2 = Control(Panel2, WC_BUTTONW, L"キャンセル (&N)", push, 0, kIdButton2);
}

void TDialogView::FillControls() {
  Model.Fill();
  const struct {
    HWND combo;
    const std::vector<std::u16string>& items;
  } lists[] = {{ComboBox1, Model.ComboBox1Items},
               {ComboBox2, Model.ComboBox2Items},
               {ComboBox3, Model.ComboBox3Items}};
  for (const auto& l : lists) {
    SendMessageW(l.combo, CB_RESETCONTENT, 0, 0);
    SendMessageW(l.combo, CB_INITSTORAGE, l.items.size(), l.items.size() * 16);
    for (const auto& item : l.items) {
      const std::wstring text = Wide(item);
      SendMessageW(l.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  Push();
}

// Control state into the model, before a handler runs.
void TDialogView::Pull() {
  Model.ComboBox1Index = static_cast<int32_t>(SendMessageW(ComboBox1, CB_GETCURSEL, 0, 0));
  Model.ComboBox2Index = static_cast<int32_t>(SendMessageW(ComboBox2, CB_GETCURSEL, 0, 0));
  Model.ComboBox3Text = WindowText(ComboBox3);
  Model.ListBox1Index = static_cast<int32_t>(SendMessageW(ListBox1, LB_GETCURSEL, 0, 0));
}

// The model's state into the controls, after a handler has run. Index -1 clears a selection.
void TDialogView::Push() {
  SendMessageW(ComboBox1, CB_SETCURSEL, static_cast<WPARAM>(Model.ComboBox1Index), 0);
  SendMessageW(ComboBox2, CB_SETCURSEL, static_cast<WPARAM>(Model.ComboBox2Index), 0);
  if (WindowText(ComboBox3) != Model.ComboBox3Text)
    SetWindowTextW(ComboBox3, Wide(Model.ComboBox3Text).c_str());
  SyncPresets();
  SendMessageW(ListBox1, LB_SETCURSEL, static_cast<WPARAM>(Model.ListBox1Index), 0);
}

// The list box shows the form's preset list. Only an append or a deletion changes it, so the items
// are compared and rebuilt only when they differ, keeping the scroll position.
void TDialogView::SyncPresets() {
  const auto& presets = Form.ListBox1;
  const LRESULT count = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  bool same = count >= 0 && static_cast<std::size_t>(count) == presets.size();
  for (std::size_t i = 0; same && i < presets.size(); ++i) {
    const LRESULT length = SendMessageW(ListBox1, LB_GETTEXTLEN, i, 0);
    std::wstring text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, L'\0');
    const LRESULT got =
        SendMessageW(ListBox1, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    same = Utf16(text) == presets[i];
  }
  if (same) return;
  const LRESULT top = SendMessageW(ListBox1, LB_GETTOPINDEX, 0, 0);
  SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
  SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
  for (const auto& entry : presets) {
    const std::wstring text = Wide(entry);
    SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageW(ListBox1, LB_SETTOPINDEX, static_cast<WPARAM>(top > 0 ? top : 0), 0);
  SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(ListBox1, nullptr, TRUE);
}

void TDialogView::OnCommand(int id, int code) {
  switch (id) {
    case kIdButton1:  // also Enter, sent by the dialog manager with this identifier
      if (code != BN_CLICKED) return;
      Pull();
      Model.Button1Click();
      CloseIfRequested();
      return;
    case kIdButton2:  // also Escape
      if (code != BN_CLICKED) return;
      Pull();
      Model.Button2Click();
      CloseIfRequested();
      return;
    case kIdButton3:
    case kIdButton4:
      if (code != BN_CLICKED) return;
      Pull();
      if (id == kIdButton3)
        Model.Button3Click();
      else
        Model.Button4Click();
      Push();
      return;
    case kIdListBox1:
      // A selection by mouse or keyboard.
      if (code != LBN_SELCHANGE) return;
      Pull();
      Model.ListBox1Click();
      Push();
      return;
  }
}

// As in a dialog box, the push button that has the focus is the one that Enter presses, and it
// looks so; with the focus anywhere else, OK does. The dialog manager of Wine clears the look when
// the focus moves by Tab in a window that is no dialog box, so the loop asks for it after every
// message; only a change is sent to the buttons.
void TDialogView::SyncDefaultButton() {
  HWND focus = GetFocus();
  HWND button = Button1;
  for (HWND b : {Button2, Button3, Button4})
    if (focus == b) button = b;
  for (HWND b : {Button1, Button2, Button3, Button4}) {
    const LONG_PTR style = b == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongPtrW(b, GWL_STYLE) & BS_TYPEMASK) != style)
      SendMessageW(b, BM_SETSTYLE, static_cast<WPARAM>(style), TRUE);
  }
}

// The form closes (and saves the settings) while the window still shows: a save that fails is
// told over the dialog, which the message box keeps disabled meanwhile, and only then it goes.
void TDialogView::CloseIfRequested() {
  if (!Model.CloseRequested || !Hwnd || Closing) return;
  Closing = true;
  StorePosition();
  Form.FormClose();
  if (!Form.Notice().empty()) ShowNoticeOver(Hwnd, Form.Notice());
  DestroyWindow(Hwnd);
}

// The settings file keeps the position of the window in its normal state, also when it is
// minimised or was moved. GetWindowPlacement gives that rectangle in workspace coordinates, which
// are relative to the work area (the screen less the task bar); the settings file uses screen
// coordinates.
void TDialogView::StorePosition() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!GetWindowPlacement(Hwnd, &wp)) return;
  POINT topLeft{wp.rcNormalPosition.left, wp.rcNormalPosition.top};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(MonitorFromWindow(Hwnd, MONITOR_DEFAULTTONEAREST), &mi)) {
    topLeft.x += mi.rcWork.left - mi.rcMonitor.left;
    topLeft.y += mi.rcWork.top - mi.rcMonitor.top;
  }
  Form.Left = topLeft.x;
  Form.Top = topLeft.y;
}

LRESULT TDialogView::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND self = Hwnd;  // the last message clears Hwnd, and still goes to the default handler
  switch (msg) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case DM_GETDEFID: {
      // Asked by the dialog manager when Enter is pressed: the focused push button, else OK.
      HWND focus = GetFocus();
      for (HWND b : {Button2, Button3, Button4})
        if (focus == b) return MAKELRESULT(GetDlgCtrlID(b), DC_HASDEFID);
      return MAKELRESULT(kIdButton1, DC_HASDEFID);
    }
    case WM_NEXTDLGCTL: {
      // Sent by the dialog manager for mnemonics.
      HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(Hwnd, GetFocus(), wParam != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the window was last left.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Hwnd, focus)) SavedFocus = focus;
      } else if (SavedFocus && !HIWORD(wParam)) {
        SetFocus(SavedFocus);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels and the corners around the buttons show the form's background; anything else that
      // asks (a combo box's field) keeps the system's colours.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (msg == WM_CTLCOLORSTATIC && id != kIdLabel1 && id != kIdLabel2 && id != kIdLabel3) break;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetBkColor(dc, kMoneyGreen);
      return reinterpret_cast<LRESULT>(BackgroundBrush());
    }
    case WM_DPICHANGED:
      // The new DPI is in both halves of wParam (they are always the same).
      ApplyDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:  // the close box, Alt+F4, the system menu
      Pull();
      Model.CloseBoxClick();
      CloseIfRequested();
      return 0;
    case WM_DESTROY:
      StorePosition();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      Hwnd = nullptr;
      break;
  }
  return DefWindowProcW(self, msg, wParam, lParam);
}

LRESULT CALLBACK TDialogView::FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* view =
        static_cast<TDialogView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    view->Hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    // Windows 10 1607 draws the caption and frame of a per-monitor window at the window's DPI only
    // when asked, here; later versions always do so.
    if (const auto scaleFrame = DpiFunctions().EnableNonClientDpiScaling) scaleFrame(hwnd);
  }
  auto* view = reinterpret_cast<TDialogView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!view || !view->Hwnd) return DefWindowProcW(hwnd, msg, wParam, lParam);
  try {
    return view->Handle(msg, wParam, lParam);
  } catch (...) {
    if (!view->Failure) {
      view->Failure = std::current_exception();
      PostQuitMessage(0);
      DestroyWindow(hwnd);
    }
    return 0;
  }
}

// A panel is a plain child window with the form's background and a raised edge. Controls report
// to their parent, so the panel hands their notifications on to the form.
LRESULT CALLBACK TDialogView::PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void TDialogView::Run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The dialog manager gives Tab, Enter, Escape and the Alt mnemonics their dialog meaning.
    if (!Hwnd || !IsDialogMessageW(Hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (Hwnd) SyncDefaultButton();
  }
}

}  // namespace

bool RunDialog(TForm1& form, int showCommand) {
  TDialogView view(form);
  const bool created = view.Create(showCommand);
  if (created) view.Run();
  if (view.Failure) std::rethrow_exception(view.Failure);
  return created;
}

void ShowNotice(const std::u16string& text) {
  ShowNoticeOver(nullptr, text);
}

void SetNoticeHookForTesting(TNoticeHook hook) {
  g_noticeHook.store(hook);
  g_noticeHooked.store(true);
}

}  // namespace Unit1
