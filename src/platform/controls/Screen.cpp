// TScreen: the forms in activation order, the active form and control, the cursors and the fonts.
#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysConst.h"
#include "platform/win/WinUtils.h"

// Keeps the program-wide lists of forms and data modules, records which form and control are
// active, and hands out cursors and font names. Forms join at the back of FCustomForms, and
// activation moves one to the front. FormActivated records the new form and control silently;
// UpdateLastActive later compares them with the ones last reported and fires the change events.
// RemoveForm and ControlDestroyed clear the pointers to objects that are going. The cursor list
// and the font list are built at the first request and then kept.
CORVANE_PUBLISHED(TScreen, C) {}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FPixelsPerInch(ScreenLogPixels()) {}

TScreen::~TScreen()
{
  // The screen owns the handles given to SetCursors. Those that CreateCursors loads are shared,
  // and DestroyCursor is not meant for shared cursors.
  for (const TCursorRec& Rec : FCursorList)
    if (Rec.Owned) DestroyCursor(Rec.Handle);
}

namespace {
template <class T>
T* At(const std::vector<T*>& List, Integer Index)
{
  // The size is made signed for the comparison. With three items, 0 to 2 pass, while -1 and 3
  // raise an EListError that carries the index.
  if (Index < 0 || Index >= Integer(List.size())) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  return List[size_t(Index)];
}

template <class T>
void MoveToFront(std::vector<T*>& List, T* Item)
{
  // Erasing first keeps the item in the list once: A, B, C with C moved becomes C, A, B. An item
  // that was not there is inserted all the same, so FormActivated checks for membership before
  // calling.
  std::erase(List, Item);
  List.insert(List.begin(), Item);
}
}  // namespace

// The forms of class TForm among the custom forms, in the same order. Worked out when asked: a form joins
// the screen from TCustomForm's constructor, before it is a TForm.
std::vector<TForm*> TScreen::FormList() const
{
  std::vector<TForm*> Result;
  for (TCustomForm* Custom : FCustomForms)
    if (auto* Form = dynamic_cast<TForm*>(Custom)) Result.push_back(Form);
  return Result;
}

Integer TScreen::FormCount() const { return Integer(FormList().size()); }
// The index counts forms of class TForm alone, so it can differ from the same form's index in
// CustomForms. The list is built anew for each call, and activating a form between two calls
// shifts the indexes.
TForm* TScreen::Forms(Integer Index) const { return At(FormList(), Index); }
TCustomForm* TScreen::CustomForms(Integer Index) const { return At(FCustomForms, Index); }
TDataModule* TScreen::DataModules(Integer Index) const { return At(FDataModules, Index); }

void TScreen::AddForm(TCustomForm* AForm)
{
  FCustomForms.push_back(AForm);
}

void TScreen::RemoveForm(TCustomForm* AForm)
{
  // The form must still be alive here, since ContainsControl is called on it below.
  std::erase(FCustomForms, AForm);
  std::erase(FSaveFocusedList, AForm);
  if (FFocusedForm == AForm) FFocusedForm = nullptr;
  if (FActiveCustomForm == AForm) {
    FActiveCustomForm = nullptr;
    FActiveForm = nullptr;
    FActiveControl = nullptr;
  }
  // When the form was also the last one reported, both pointers are now null, so UpdateLastActive
  // sees no change until another form becomes active.
  if (FLastActiveCustomForm == AForm) FLastActiveCustomForm = nullptr;
  // The recorded control may lie in this form even when another form is the active one; left
  // alone, the pointer would outlive the control.
  if (FActiveControl && AForm->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FLastActiveControl && AForm->ContainsControl(FLastActiveControl)) FLastActiveControl = nullptr;
}

void TScreen::AddDataModule(TDataModule* ADataModule) { FDataModules.push_back(ADataModule); }

void TScreen::RemoveDataModule(TDataModule* ADataModule) { std::erase(FDataModules, ADataModule); }

void TScreen::FormActivated(TCustomForm* AForm, TWinControl* Control)
{
  // A form that left the list is going: it must not come back into it, nor be the active one.
  if (std::find(FCustomForms.begin(), FCustomForms.end(), AForm) == FCustomForms.end()) return;
  FActiveControl = Control;
  FActiveCustomForm = AForm;
  MoveToFront(FCustomForms, AForm);
  // For a custom form that is not a TForm this is null, while FActiveCustomForm still names the
  // form.
  FActiveForm = dynamic_cast<TForm*>(AForm);
}

void TScreen::UpdateLastActive()
{
  if (FLastActiveCustomForm != FActiveCustomForm) {
    // The pointer is brought up to date before the event, so a handler that leads back here does
    // not fire the same change again.
    FLastActiveCustomForm = FActiveCustomForm;
    FOnActiveFormChange(this);
  }
  if (FLastActiveControl != FActiveControl) {
    FLastActiveControl = FActiveControl;
    FOnActiveControlChange(this);
  }
}

void TScreen::ControlDestroyed(TControl* Control)
{
  // Only addresses are compared and nothing is called on the control, so this works while the
  // control is being destroyed.
  if (static_cast<TControl*>(FActiveControl) == Control) FActiveControl = nullptr;
  if (static_cast<TControl*>(FLastActiveControl) == Control) FLastActiveControl = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Cursors

void TScreen::CreateCursors()
{
  FCursorsMade = true;
  FDefaultCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The system's shapes, and the class library's own ones from the program's resources (Cursors.rc);
  // a program built without those shows the nearest system shape.
  struct TShape {
    TCursor Index;
    const wchar_t* Program;
    const wchar_t* System;
  };
  static const TShape Shapes[] = {
      {crArrow, nullptr, IDC_ARROW},         {crCross, nullptr, IDC_CROSS},
      {crIBeam, nullptr, IDC_IBEAM},         {crSize, nullptr, IDC_SIZEALL},
      {crSizeNESW, nullptr, IDC_SIZENESW},   {crSizeNS, nullptr, IDC_SIZENS},
      {crSizeNWSE, nullptr, IDC_SIZENWSE},   {crSizeWE, nullptr, IDC_SIZEWE},
      {crUpArrow, nullptr, IDC_UPARROW},     {crHourGlass, nullptr, IDC_WAIT},
      {crDrag, L"DRAG", IDC_ARROW},          {crNoDrop, L"NODROP", IDC_NO},
      {crHSplit, L"HSPLIT", IDC_SIZEWE},     {crVSplit, L"VSPLIT", IDC_SIZENS},
      {crMultiDrag, L"MULTIDRAG", IDC_ARROW}, {crSQLWait, L"SQLWAIT", IDC_WAIT},
      {crNo, nullptr, IDC_NO},               {crAppStart, nullptr, IDC_APPSTARTING},
      {crHelp, nullptr, IDC_HELP},           {crHandPoint, L"HANDPOINT", IDC_HAND},
      {crSizeAll, nullptr, IDC_SIZEALL},
  };
  HMODULE Module = GetModuleHandleW(nullptr);
  for (const TShape& Shape : Shapes) {
    HCURSOR Handle = Shape.Program ? LoadCursorW(Module, Shape.Program) : nullptr;
    if (!Handle) Handle = LoadCursorW(nullptr, Shape.System);
    FCursorList.push_back({Shape.Index, Handle, false});  // shared cursors: never destroyed
  }
}

HCURSOR TScreen::Cursors(Integer Index)
{
  if (!FCursorsMade) CreateCursors();
  // A null handle passed to ::SetCursor hides the pointer. crDefault has no entry in the list and,
  // like an unknown index, ends at FDefaultCursor.
  if (Index == crNone) return nullptr;
  for (const TCursorRec& Rec : FCursorList)
    if (Rec.Index == Index) return Rec.Handle;
  return FDefaultCursor;
}

void TScreen::DeleteCursor(Integer Index)
{
  auto It = std::find_if(FCursorList.begin(), FCursorList.end(), [Index](const TCursorRec& R) { return R.Index == Index; });
  if (It == FCursorList.end()) return;
  // A shared cursor is merely forgotten. After the erase, Cursors answers this index with the
  // default cursor.
  if (It->Owned) DestroyCursor(It->Handle);
  FCursorList.erase(It);
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle)
{
  // The built-in shapes go in first. Otherwise a default cursor set here would be overwritten when
  // CreateCursors ran later, and a replaced shape would end up with two entries.
  if (!FCursorsMade) CreateCursors();
  if (Index == crDefault) {
    // A null handle brings the arrow back. The screen does not destroy a handle set as the
    // default, unlike the ones stored in the list below.
    FDefaultCursor = Handle ? Handle : LoadCursorW(nullptr, IDC_ARROW);
    return;
  }
  DeleteCursor(Index);
  if (Handle) FCursorList.push_back({Index, Handle, true});
}

void TScreen::SetCursor(TCursor Value)
{
  if (Value != FCursor) {
    // Stored before the window under the mouse is asked for its cursor, so that its WM_SETCURSOR
    // handling can already see the new value.
    FCursor = Value;
    if (Value == crDefault) {
      // The window under the mouse sets its own cursor again.
      POINT P{};
      GetCursorPos(&P);
      HWND Wnd = WindowFromPoint(P);
      // Only a window of this thread is asked, because SendMessageW to another thread's window
      // would wait for that thread. In the other cases the default cursor is set directly below.
      if (Wnd && GetWindowThreadProcessId(Wnd, nullptr) == GetCurrentThreadId()) {
        LRESULT HitTest = SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y));
        SendMessageW(Wnd, WM_SETCURSOR, WPARAM(Wnd), MAKELPARAM(HitTest, WM_MOUSEMOVE));
        ++FCursorCount;
        return;
      }
    }
    ::SetCursor(Cursors(Value));
  }
  // Counts calls, including those that leave the cursor as it was.
  ++FCursorCount;
}

// ---------------------------------------------------------------------------------------------------
// Fonts and metrics

namespace {
int CALLBACK AddFontName(const LOGFONTW* Font, const TEXTMETRICW*, DWORD, LPARAM List)
{
  // A face name starting with @ is the variant of a font for vertical writing, so it is left out.
  if (Font->lfFaceName[0] != L'@') reinterpret_cast<TStringList*>(List)->Add(FromWide(Font->lfFaceName));
  return 1;
}
}  // namespace

TStrings* TScreen::Fonts()
{
  if (!FFonts) {
    auto List = std::make_unique<TStringList>();
    // One family can be reported once for each character set it supports. Ignoring duplicates
    // works on a sorted list, so both settings are needed to keep one entry per name.
    List->SetSorted(true);
    List->SetDuplicates(dupIgnore);
    HDC DC = GetDC(nullptr);
    LOGFONTW Filter{};
    Filter.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(DC, &Filter, AddFontName, LPARAM(List.get()), 0);
    ReleaseDC(nullptr, DC);
    // The screen keeps the list and owns it; callers get a plain pointer. Fonts installed
    // afterwards do not appear in it.
    FFonts = std::move(List);
  }
  return FFonts.get();
}

Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
