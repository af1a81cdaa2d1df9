/*
 * Builds the palette's buttons from registered classes and ActiveX controls, and keeps track of
 * which one is chosen. Additions look up or create their page and then lay out all pages again;
 * removals go through RemoveButtons, which also frees pages left without a class. FButtons lists
 * the buttons of all pages, and an empty ClassName_ marks an arrow throughout. A choice takes two
 * steps: the mouse press records name and shift state, then the click broadcasts them, so
 * ButtonPressed has to run before ButtonClicked. The choice ends through SelectArrow, a double
 * click or an insertion.
 */
#include "designer/ocpalet.h"

#include <algorithm>
#include <functional>

#include "foundation/OCGen.h"
#include "foundation/OCGenAx.h"
#include "foundation/OCGenHooks.h"
#include "foundation/OCGenServices.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysGuid.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TOCPaletteSheet, C) {}
CORVANE_PUBLISHED(TPaletteButton, C) {}
// The message entries let Dispatch reach the handlers; LoadKnownActiveX relies on the one for
// OCM_ACTIVEXADDED.
CORVANE_PUBLISHED(TOCCompPalette, C)
{
  C.Method<&TOCCompPalette::SelectArrow>("SelectArrow");
  C.Message(OCM_COMPONENTINSERTED, &TOCCompPalette::OCMComponentInserted);
  C.Message(OCM_ACTIVEXADDED, &TOCCompPalette::OCMActiveXAdded);
  C.Message(OCM_ACTIVEXREMOVED, &TOCCompPalette::OCMActiveXRemoved);
  C.Message(OCM_PACKAGELOADED, &TOCCompPalette::OCMPackageLoaded);
  C.Message(OCM_PACKAGEUNLOADING, &TOCCompPalette::OCMPackageUnloading);
}

namespace {

// A 24 x 24 glyph: the resource Name of the program, or, when it has none, the drawing Draw makes.
TBitmap* Glyph(const char* Name, void (*Draw)(TCanvas& C))
{
  // The caller owns the returned bitmap; the palette deletes both of its glyphs in its destructor.
  auto* B = new TBitmap;
  if (HANDLE Image = LoadImageW(GetModuleHandleW(nullptr), ToWide(Name).c_str(), IMAGE_BITMAP, 0, 0,
                                LR_CREATEDIBSECTION)) {
    B->SetHandle(static_cast<HBITMAP>(Image));
    return B;
  }
  B->SetSize(24, 24);
  TCanvas& C = *B->Canvas();
  C.Brush()->SetColor(clBtnFace);
  C.FillRect(Rect(0, 0, 24, 24));
  Draw(C);
  return B;
}

void DrawArrow(TCanvas& C)
{
  C.Pen()->SetColor(clBlack);
  C.Brush()->SetColor(clWhite);
  const TPoint Points[] = {{7, 3}, {7, 19}, {11, 15}, {14, 21}, {16, 20}, {13, 14}, {18, 14}};
  C.Polygon(Points);
}

void DrawUnknown(TCanvas& C)
{
  C.Pen()->SetColor(clGray);
  C.Brush()->SetColor(clWhite);
  C.Rectangle(3, 3, 21, 21);
  C.Font()->SetColor(clNavy);
  C.Font()->SetStyle(TFontStyles{fsBold});
  C.TextOut(8, 4, "?");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPaletteButton

void TPaletteButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  // The choice is recorded before the inherited handler runs. Arrows are left to Click, and a
  // button whose owner is not a palette acts as a plain speed button.
  if (Button == mbLeft && !ClassName_.empty())
    if (auto* P = dynamic_cast<TOCCompPalette*>(Owner())) P->ButtonPressed(this, Shift);
  TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TPaletteButton::Click()
{
  TSpeedButton::Click();
  if (auto* P = dynamic_cast<TOCCompPalette*>(Owner())) {
    // An arrow returns to selection mode; a class button announces what MouseDown recorded.
    if (ClassName_.empty()) P->SelectArrow(this);
    else P->ButtonClicked(this);
  }
}

// ---------------------------------------------------------------------------------------------------
// TOCCompPalette

TOCCompPalette::TOCCompPalette(TComponent* AOwner) : TPageControl(AOwner)
{
  SetTabStop(false);
  FMouseGlyph = Glyph("PAL_MOUSEGLYPH", &DrawArrow);
  FUnknownGlyph = Glyph("PAL_UNKNOWNGLYPH", &DrawUnknown);
  // Registration comes last, so a bus message that adds buttons finds both glyphs ready; the
  // destructor unregisters first for the same reason.
  RegisterListener(this);
}

TOCCompPalette::~TOCCompPalette()
{
  UnregisterListener(this);
  delete FMouseGlyph;
  delete FUnknownGlyph;
}

// Captions match without regard to case. A new page gets its own arrow, already down, and the
// first page created becomes the active one.
TOCPaletteSheet* TOCCompPalette::FindOrAddPage(const String& Caption)
{
  for (Integer I = 0; I < PageCount(); ++I)
    if (SameText(Pages(I)->Caption(), Caption)) return static_cast<TOCPaletteSheet*>(Pages(I));
  auto* Page = new TOCPaletteSheet(this);
  Page->SetCaption(Caption);
  Page->SetPageControl(this);
  if (!ActivePage()) SetActivePage(Page);
  auto* Arrow = new TPaletteButton(this);
  Arrow->SetGlyph(FMouseGlyph);
  Arrow->SetFlat(true);
  // Speed buttons of one group under the same parent release each other, so the arrow and the
  // class buttons of a page share group 1. The group does not reach across pages.
  Arrow->SetGroupIndex(1);
  Arrow->SetBounds(0, 0, ArrowWidth, ArrowHeight);
  Arrow->SetParent(Page);
  Arrow->SetDown(true);
  FButtons.push_back(Arrow);
  OnPagesChanged(this);
  return Page;
}

void TOCCompPalette::AddModuleButtons(THandle Module)
{
  TClassItems* Items = OCApplication ? OCApplication->ClassItems() : nullptr;
  if (!Items) return;
  for (Integer I = 0; I < Items->Count(); ++I) {
    TClassItem* Item = Items->Items(I);
    if (Module != THandle(-1) && Item->Module() != Module) continue;
    // A class needs the palette flag and must not be marked as having no icon.
    if (!(Item->Flags() & cfPalette) || (Item->Flags() & cfNoIcon)) continue;
    TClass Class = Item->RegisteredClass();
    if (!Class || !Class->InheritsFrom(TComponent::StaticClass())) continue;
    const String Name = Class->ClassName();
    // The search covers all pages, so adding the same module again creates no second button, and
    // the first registration of a name wins.
    if (std::any_of(FButtons.begin(), FButtons.end(), [&](TPaletteButton* B) { return SameText(B->ClassName_, Name); }))
      continue;
    TOCPaletteSheet* Page = FindOrAddPage(Item->Page());
    auto* B = new TPaletteButton(this);
    B->ClassName_ = Name;
    B->Module = Item->Module();
    // The hint drops the first letter of the class name: TButton shows as Button.
    B->SetHint(Name.substr(1));
    B->SetShowHint(true);
    B->SetFlat(true);
    B->SetGroupIndex(1);
    B->SetBounds(0, 0, 26, 26);
    THandle GlyphModule = 0;
    String GlyphName;
    FindClassBitmapModule(Class, GlyphModule, GlyphName);
    // Without a module for the bitmap, or when the load fails, the button shows the unknown glyph.
    HANDLE Image = GlyphModule ? LoadImageW(HINSTANCE(GlyphModule), ToWide(UpperCase(GlyphName)).c_str(),
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                               : nullptr;
    if (Image) {
      TBitmap Bitmap;
      Bitmap.SetHandle(static_cast<HBITMAP>(Image));
      B->SetGlyph(&Bitmap);
    } else {
      B->SetGlyph(FUnknownGlyph);
    }
    B->SetParent(Page);
    FButtons.push_back(B);
  }
  // One layout after the loop serves all new buttons; it also scrolls each page back to its top
  // row.
  RelayoutAll();
}

void TOCCompPalette::AddActiveXButton(const TAxControlInfo* Info)
{
  // The class identifier serves as the button's name. An exact comparison is enough, since both
  // strings come from GUIDToString.
  const String Name = GUIDToString(Info->ClassID);
  if (std::any_of(FButtons.begin(), FButtons.end(), [&](TPaletteButton* B) { return B->ActiveX && B->ClassName_ == Name; }))
    return;
  TOCPaletteSheet* Page = FindOrAddPage("ActiveX");
  auto* B = new TPaletteButton(this);
  B->ClassName_ = Name;
  B->ActiveX = true;
  B->AxTypeLib = GUIDToString(Info->TypeLibID);
  B->SetTag(-2);
  B->SetHint(Info->ProgClassName);
  B->SetShowHint(true);
  B->SetFlat(true);
  B->SetGroupIndex(1);
  B->SetBounds(0, 0, 26, 26);
  TBitmap Bitmap;
  B->SetGlyph(LoadAxControlGlyph(Info, &Bitmap) ? &Bitmap : FUnknownGlyph);
  B->SetParent(Page);
  FButtons.push_back(B);
  RelayoutAll();
}

// Id may name one control or a whole type library; in the second case the buttons of all its
// controls go at once.
void TOCCompPalette::RemoveActiveXButtons(const TGUID& Id)
{
  const String Name = GUIDToString(Id);
  RemoveButtons([&](const TPaletteButton* B) { return B->ActiveX && (B->ClassName_ == Name || B->AxTypeLib == Name); });
}

void TOCCompPalette::RemoveModuleButtons(THandle Module)
{
  if (Module == 0) return;  // the program's own buttons stay
  RemoveButtons([&](const TPaletteButton* B) { return !B->ActiveX && !B->ClassName_.empty() && B->Module == Module; });
}

void TOCCompPalette::RemoveButtons(const std::function<bool(const TPaletteButton*)>& Which)
{
  std::vector<TOCPaletteSheet*> Pages;
  bool WasSelected = false;
  // Counting down keeps the remaining indexes valid after an erase. Parent and name are read
  // before the button is deleted.
  for (size_t I = FButtons.size(); I-- > 0;) {
    TPaletteButton* B = FButtons[I];
    if (!Which(B)) continue;
    auto* Page = static_cast<TOCPaletteSheet*>(B->Parent());
    if (std::find(Pages.begin(), Pages.end(), Page) == Pages.end()) Pages.push_back(Page);
    WasSelected = WasSelected || (!ArrowSelected && SameText(SelectedName, B->ClassName_));
    FButtons.erase(FButtons.begin() + std::ptrdiff_t(I));
    delete B;
  }
  if (Pages.empty()) return;
  bool PagesGone = false;
  for (TOCPaletteSheet* Page : Pages) {
    // A page goes when only arrows are left on it. They leave FButtons before the page is deleted,
    // so the list holds no dangling pointer.
    const std::vector<TPaletteButton*> Left = Buttons(Page);
    if (!std::all_of(Left.begin(), Left.end(), [](TPaletteButton* B) { return B->ClassName_.empty(); })) continue;
    for (TPaletteButton* Arrow : Left) {
      FButtons.erase(std::find(FButtons.begin(), FButtons.end(), Arrow));
      delete Arrow;
    }
    delete Page;
    PagesGone = true;
  }
  // Raised once, after all empty pages are gone.
  if (PagesGone) OnPagesChanged(this);
  RelayoutAll();
  // A class that is gone cannot be inserted any more.
  if (WasSelected) SelectArrow(this);
  else AllArrowsDown();
}

// Entries that are not valid identifiers, or that match no control found, are skipped. The rest go
// through the same message as a newly added control, so the handler can bring in the whole type
// library. Info belongs to the local collection and is valid only during this call; the buttons
// keep strings, not the pointer.
void TOCCompPalette::LoadKnownActiveX()
{
  if (!OCApplication) return;
  TAxControlCollection Controls;
  TStringList* Known = OCApplication->KnownActiveXs();
  for (Integer I = 0; I < Known->Count(); ++I) {
    TGUID Id;
    if (!TryStringToGUID(Known->Strings(I), Id)) continue;
    TAxControlInfo* Info = FindAxControl(&Controls, Id);
    if (!Info) continue;
    TMessage Message{};
    Message.Msg = OCM_ACTIVEXADDED;
    Message.WParam = reinterpret_cast<NativeUInt>(Info);
    Dispatch(Message);
  }
}

// A control with a type library brings in its siblings from the collection: if A and B share a
// library and C does not, announcing A adds A and B. Controls that already have a button are
// refused in AddActiveXButton.
void TOCCompPalette::OCMActiveXAdded(TMessage& Message)
{
  auto* Info = reinterpret_cast<TAxControlInfo*>(Message.WParam);
  if (!Info) return;
  if (Info->TypeLibID == TGUID{} || !Info->Collection()) {
    AddActiveXButton(Info);
    return;
  }
  auto* Controls = static_cast<TAxControlCollection*>(Info->Collection());
  for (Integer I = 0; I < Controls->Count(); ++I)
    if (Controls->Items(I)->TypeLibID == Info->TypeLibID) AddActiveXButton(Controls->Items(I));
}

void TOCCompPalette::OCMActiveXRemoved(TMessage& Message)
{
  auto* Info = reinterpret_cast<TAxControlInfo*>(Message.WParam);
  // A control without a type library is removed by its class, as the empty library identifier
  // would also match other such controls.
  if (Info) RemoveActiveXButtons(Info->TypeLibID == TGUID{} ? Info->ClassID : Info->TypeLibID);
}

// The page's arrow is included, and the creation order is also the order in which LayoutPage
// places the buttons.
std::vector<TPaletteButton*> TOCCompPalette::Buttons(TOCPaletteSheet* Page) const
{
  std::vector<TPaletteButton*> List;
  for (TPaletteButton* B : FButtons)
    if (B->Parent() == Page) List.push_back(B);
  return List;
}

void TOCCompPalette::LayoutPage(TOCPaletteSheet* Page)
{
  if (!ActivePage() || !Page) return;
  // The active page's size is used for every page, so nothing is laid out while no page is active.
  const Integer W = ActivePage()->ClientWidth(), H = ActivePage()->ClientHeight();
  // Scrolled rows start above the page at a negative Y. Unscrolled, with W = 100 and buttons 26
  // wide, two stand at 26 and 52; the third would end at 104 and wraps to X = 0, Y = 26.
  Integer Y = -(Page->ScrollRow * ArrowHeight), X = ArrowWidth;
  for (TPaletteButton* B : Buttons(Page)) {
    if (B->ClassName_.empty()) continue;  // the arrow stays at 0, 0
    if (X + B->Width() > W) {
      Y += B->Height();
      // The row at Y = 0 leaves room for the arrow, even when scrolling makes it a later row of
      // buttons.
      X = Y == 0 ? ArrowWidth : 0;
    }
    B->SetBounds(X, Y, B->Width(), B->Height());
    // Overwritten for each button, so the last one decides whether rows remain below.
    Page->MoreBelow = Y + B->Height() > H || X >= W;
    X += B->Width();
  }
}

void TOCCompPalette::RelayoutAll()
{
  for (Integer I = 0; I < PageCount(); ++I) {
    auto* Page = static_cast<TOCPaletteSheet*>(Pages(I));
    Page->ScrollRow = 0;
    LayoutPage(Page);
  }
}

// A new width changes how many buttons fit in a row, so the old scroll row is not kept.
void TOCCompPalette::Resize()
{
  TPageControl::Resize();
  RelayoutAll();
}

// WParam carries the module handle, here and in the unloading message.
void TOCCompPalette::OCMPackageLoaded(TMessage& Message) { AddModuleButtons(THandle(Message.WParam)); }

void TOCCompPalette::OCMPackageUnloading(TMessage& Message) { RemoveModuleButtons(THandle(Message.WParam)); }

void TOCCompPalette::AllArrowsDown()
{
  for (TPaletteButton* B : FButtons)
    if (B->ClassName_.empty()) B->SetDown(true);
}

// The state is reset before the broadcast, so a listener that asks the palette already sees the
// arrow. Listeners get a pointer to an empty string, not null.
void TOCCompPalette::SelectArrow(TObject*)
{
  ArrowSelected = true;
  SelectedName.clear();
  AllArrowsDown();
  PressShift = 0;
  const char* Empty = "";
  ::Broadcast(this, OCM_PALETTECLASSCHOSEN, reinterpret_cast<NativeUInt>(Empty), 0);
}

void TOCCompPalette::ButtonPressed(TPaletteButton* Button, TShiftState Shift)
{
  // Putting the arrows of the other pages down releases a class button still pressed there; the
  // button's own page is handled by its group.
  for (TPaletteButton* B : FButtons)
    if (B->ClassName_.empty() && B->Parent() != Button->Parent()) B->SetDown(true);
  ArrowSelected = false;
  SelectedName = Button->ClassName_;
  // Shift sets bit 1 and a double click bit 64, so both together give 65.
  PressShift = Byte(Shift.Contains(ssShift) ? 1 : 0) | Byte(Shift.Contains(ssDouble) ? 64 : 0);
  Sticky = Shift.Contains(ssShift);
}

// Listeners get a pointer into SelectedName, which is valid only until that string changes.
void TOCCompPalette::ButtonClicked(TPaletteButton*)
{
  ::Broadcast(this, OCM_PALETTECLASSCHOSEN, reinterpret_cast<NativeUInt>(SelectedName.c_str()), PressShift);
  OnSelectButton(this);
  // After a double click the palette returns to the arrow at once, without the empty announcement
  // that SelectArrow would send.
  if (PressShift & 64) {
    ArrowSelected = true;
    SelectedName.clear();
    AllArrowsDown();
  }
}

void TOCCompPalette::OCMComponentInserted(TMessage&)
{
  // A class pressed with Shift stays chosen for further insertions; otherwise the arrow returns
  // without a broadcast.
  if (Sticky) return;
  ArrowSelected = true;
  SelectedName.clear();
  AllArrowsDown();
  ChosenClass.clear();
}
