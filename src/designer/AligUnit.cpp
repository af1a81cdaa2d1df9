/*
 * Builds the alignment palette from one table, drawing each button's picture in code instead of
 * loading it. The table row drives everything: the constructor takes name, hint and glyph code
 * from it and stores the row's index in the button's Tag, and a click uses that Tag to find the
 * row again and broadcasts its two codes. ShowAlignPalette creates the window and sets the global
 * pointer. The destructor clears that pointer, so a later call can build a new palette.
 */
#include "platform/classes/TypInfo.h"
#include "designer/AligUnit.h"

#include <memory>

#include "foundation/OCGen.h"
#include "foundation/OCGenSettings.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Menus.h"

TAlignForm* AlignForm = nullptr;

// Routes the bus's question whether this is a tool window to the handler that answers 1.
CORVANE_PUBLISHED(TAlignForm, C) { C.Message(OCM_ISTOOLWINDOW, &TAlignForm::CMIsToolWindow); }

namespace {
struct TAlignButton {
  const char* Name;
  const char* Hint;
  // In each row exactly one of the two is nonzero: LeftEdges is 1, 0 and BottomEdges is 0, 5. The
  // constructor relies on this to pick both the glyph's code and its direction.
  Byte H, V;
};

// In their rows, left to right.
constexpr TAlignButton ButtonTable[10] = {
    {"LeftEdges", "Align left edges", 1, 0},
    {"HorzCenters", "Align horizontal centers", 3, 0},
    {"CenterHinWindow", "Center horizontally in window", 7, 0},
    {"SpaceEquallyHor", "Space equally, horizontally", 6, 0},
    {"RightEdges", "Align right edges", 4, 0},
    {"TopEdges", "Align tops", 0, 2},
    {"VertCenters", "Align vertical centers", 0, 3},
    {"CenterVertinForm", "Center vertically in window", 0, 7},
    {"VSpaceequal", "Space equally, vertically ", 0, 6},
    {"BottomEdges", "Align bottoms", 0, 5},
};

constexpr Integer ButtonWidth = 36, ButtonHeight = 35, GlyphSize = 20;

// A button's picture: three boxes as the alignment leaves them, with the line they are aligned on (the
// window's frame for centring in the window). Drawn for the horizontal codes and turned for the vertical.
void DrawGlyph(TBitmap& Bitmap, Byte Code, bool Vertical)
{
  Bitmap.SetSize(GlyphSize, GlyphSize);
  TCanvas* C = Bitmap.Canvas();
  C->Brush()->SetColor(clOlive);  // the transparent colour: the bottom-left pixel
  C->FillRect(Rect(0, 0, GlyphSize, GlyphSize));
  // Boxes along the other axis: position along the aligned axis, extent.
  struct TBox {
    Integer At, Size;
  };
  // At plus Size shows the alignment: for right edges 5 + 12, 9 + 8 and 3 + 14 all end at 17,
  // where Line stands. For centres 4 + 6, 6 + 4 and 3 + 7 all meet at 10.
  TBox Boxes[3];
  Integer Line = -1;
  bool Frame = false;
  switch (Code) {
    case 1: case 2: Boxes[0] = {3, 12}; Boxes[1] = {3, 8}; Boxes[2] = {3, 14}; Line = 2; break;
    case 3: Boxes[0] = {4, 12}; Boxes[1] = {6, 8}; Boxes[2] = {3, 14}; Line = 10; break;
    case 4: case 5: Boxes[0] = {5, 12}; Boxes[1] = {9, 8}; Boxes[2] = {3, 14}; Line = 17; break;
    case 7: Boxes[0] = {6, 8}; Boxes[1] = {6, 8}; Boxes[2] = {6, 8}; Frame = true; break;
    default: break;  // 6: side by side below
  }
  auto Box = [&](Integer X, Integer Y, Integer W, Integer H) {
    // Turning swaps x with y and width with height, so one set of numbers serves both directions:
    // (3, 2, 12, 4) fills from 3, 2 to 15, 6, or turned from 2, 3 to 6, 15.
    TRect R = Vertical ? Rect(Y, X, Y + H, X + W) : Rect(X, Y, X + W, Y + H);
    C->Brush()->SetColor(clNavy);
    C->FillRect(R);
    C->Brush()->SetColor(clAqua);
    C->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
  };
  if (Code == 6) {
    // The boxes cover 1 to 4, 8 to 11 and 15 to 18, leaving gaps of three pixels; the lines at 6
    // and 13 run through the middle of each gap.
    for (Integer I = 0; I < 3; ++I) Box(1 + I * 7, 4 + I * 3, 4, 8);
    C->Pen()->SetColor(clBlack);
    for (Integer I = 0; I < 2; ++I) {
      Integer X = 5 + I * 7;
      if (Vertical) {
        C->MoveTo(2, X + 1);
        C->LineTo(18, X + 1);
      } else {
        C->MoveTo(X + 1, 2);
        C->LineTo(X + 1, 18);
      }
    }
    return;
  }
  for (Integer I = 0; I < 3; ++I) Box(Boxes[I].At, 2 + I * 6, Boxes[I].Size, 4);
  C->Pen()->SetColor(clBlack);
  if (Frame) {
    // A clear brush keeps the rectangle from painting over the boxes. Its height is one short so
    // that the bottom row, and with it the pixel that gives the transparent colour, stays olive.
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(0, 0, GlyphSize, GlyphSize - 1);
  } else if (Line >= 0) {
    if (Vertical) {
      C->MoveTo(0, Line);
      C->LineTo(GlyphSize, Line);
    } else {
      C->MoveTo(Line, 0);
      C->LineTo(Line, GlyphSize);
    }
  }
}
}  // namespace

TAlignForm::TAlignForm(TComponent* AOwner) : TForm(AOwner)
{
  SetName("AlignForm");
  SetCaption("Alignment palette");
  SetBorderStyle(bsToolWindow);
  // Follows from the button grid: 2 + 5 * 36 + 2 = 184 wide and 1 + 2 * 35 = 71 high. Change the
  // button size and both figures have to change too.
  SetClientWidth(184);
  SetClientHeight(71);
  std::vector<TSpeedButton*> Flat;
  for (Integer I = 0; I < 10; ++I) {
    const TAlignButton& Entry = ButtonTable[I];
    auto* Button = new TSpeedButton(this);
    Button->SetName(Entry.Name);
    Button->SetParent(this);
    Button->SetBounds(2 + (I % 5) * ButtonWidth, 1 + (I / 5) * ButtonHeight, ButtonWidth, ButtonHeight);
    Button->SetHint(Entry.Hint);
    Button->SetShowHint(true);
    // ButtonClick indexes ButtonTable with this value, so it has to stay the row number.
    Button->SetTag(I);
    TBitmap Glyph;
    DrawGlyph(Glyph, Entry.H ? Entry.H : Entry.V, Entry.V != 0);
    Button->SetGlyph(&Glyph);
    Button->FOnClick = Bind<&TAlignForm::ButtonClick>(this);
    FButtons[size_t(I)] = Button;
    Flat.push_back(Button);
  }
  SetButtonsFlat(Flat, true);

  FMenu = new TPopupMenu(this);
  FMenu->SetOnPopup(Bind<&TAlignForm::MenuPopup>(this));
  auto AddItem = [this](const String& Caption, TNotifyEvent Click) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(Caption);
    Item->SetOnClick(Click);
    FMenu->Items()->Add(Item);
    return Item;
  };
  FStayOnTop = AddItem("&Stay on top", Bind<&TAlignForm::StayOnTopClick>(this));
  AddItem("&Hide", Bind<&TAlignForm::HideClick>(this));
  AddItem("H&elp", TNotifyEvent());
  SetPopupMenuComponent(FMenu);
  RestoreFormPlacement(this, "AlignPalette");
}

TAlignForm::~TAlignForm()
{
  // An exception leaving a destructor would end the program, so a failed save is dropped. Without
  // a window handle nothing is saved.
  try {
    if (HandleAllocated()) SaveFormPlacement(this, "AlignPalette");
  } catch (...) {
  }
  if (AlignForm == this) AlignForm = nullptr;
}

void TAlignForm::ButtonClick(TObject* Sender)
{
  const TAlignButton& Entry = ButtonTable[static_cast<TComponent*>(Sender)->Tag()];
  ::Broadcast(this, OCM_ALIGNSELECTION, Entry.H, Entry.V);
}

void TAlignForm::MenuPopup(TObject*) { FStayOnTop->SetChecked(FormStyle() == fsStayOnTop); }

// The check mark needs no update here: MenuPopup sets it from the form style each time the menu
// opens.
void TAlignForm::StayOnTopClick(TObject*) { SetFormStyle(FormStyle() == fsStayOnTop ? fsNormal : fsStayOnTop); }

void TAlignForm::HideClick(TObject*) { Hide(); }

void TAlignForm::CMIsToolWindow(TMessage& Message) { Message.Result = 1; }

void ShowAlignPalette()
{
  if (!AlignForm) AlignForm = new TAlignForm(Application);
  AlignForm->Show();
}

// Does nothing when there is no palette, and can be called again, since the destructor resets the
// pointer.
void DestroyAlignPalette() { delete AlignForm; }
