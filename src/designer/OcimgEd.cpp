/*
 * Edits the pictures of an image list in a modal form opened from the list's design-time verb. The
 * form works on Images, its own copy of the list, and only Apply writes that copy back, so
 * cancelling drops whatever was not applied. Added pictures get a TOcImageInfo that keeps the
 * source bitmap and renders it, with its colours and fit option, into Images. The property editors
 * act on the info of the selected item, and its change event enables Apply. The view's items and
 * the images of Images must keep the same order, and FUpdating holds back selection handling while
 * the two are being changed.
 */
#include "designer/OcimgEd.h"

#include <algorithm>
#include <unordered_set>

#include "designer/DesignerDialogs.h"
#include "foundation/OCGenSettings.h"
#include "foundation/occonst.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pictures.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsList.h"
#include "platform/widgets/ExtDlgs.h"
#include "platform/widgets/ImgList.h"
#include "platform/widgets/StdCtrls.h"

// The form's property editors find these properties by name, so the strings here and those given
// to SetPropName in the TFrmImageEdit constructor have to change together.
CORVANE_PUBLISHED(TOcImageInfo, C)
{
  C.Property("Bitmap", &TOcImageInfo::Bitmap, &TOcImageInfo::SetBitmap);
  C.Property("TransparentColor", &TOcImageInfo::TransparentColor, &TOcImageInfo::SetTransparentColor);
  C.Property("FillColor", &TOcImageInfo::FillColor, &TOcImageInfo::SetFillColor);
  C.Property("Options", &TOcImageInfo::Options, &TOcImageInfo::SetOptions);
}
CORVANE_PUBLISHED(TFrmImageEdit, C) {}

namespace {

void Fill(TBitmap& Bitmap, TColor Color)
{
  Bitmap.Canvas()->Brush()->SetColor(Color);
  Bitmap.Canvas()->FillRect(TRect(0, 0, Bitmap.Width(), Bitmap.Height()));
}

// Graphic drawn over Back on a 32-bit bitmap of its size.
std::unique_ptr<TBitmap> DrawnOver(TGraphic* Graphic, TColor Back)
{
  auto Result = std::make_unique<TBitmap>();
  Result->SetPixelFormat(pf32bit);
  Result->SetSize(Graphic->Width(), Graphic->Height());
  Fill(*Result, Back);
  Result->Canvas()->Draw(0, 0, Graphic);
  return Result;
}

}  // namespace

// A picture that already is a bitmap is copied as it stands. Any other graphic is drawn over a
// background colour it does not use itself, and that colour becomes the transparent one. A picture
// without a graphic, or with no width or height, gives an empty bitmap, which callers have to
// expect.
std::unique_ptr<TBitmap> LoadPictureAsBitmap(const String& FileName)
{
  TPicture Picture;
  Picture.LoadFromFile(FileName);
  auto Result = std::make_unique<TBitmap>();
  TGraphic* Graphic = Picture.Graphic();
  if (auto* Bitmap = dynamic_cast<TBitmap*>(Graphic)) {
    Result->Assign(Bitmap);
    return Result;
  }
  if (!Graphic || Graphic->Width() <= 0 || Graphic->Height() <= 0) return Result;
  // The colours the picture paints itself are those that come out the same over black and over white;
  // the background is one of none of them.
  auto Black = DrawnOver(Graphic, clBlack), White = DrawnOver(Graphic, clWhite);
  // Holds the colours as 24-bit scan line values; the top byte is masked off because it is no part
  // of the colour.
  std::unordered_set<Cardinal> Used;
  for (Integer Y = 0; Y < Black->Height(); ++Y) {
    const auto* A = static_cast<const Cardinal*>(Black->ScanLine(Y));
    const auto* B = static_cast<const Cardinal*>(White->ScanLine(Y));
    for (Integer X = 0; X < Black->Width(); ++X)
      if ((A[X] & 0xFFFFFF) == (B[X] & 0xFFFFFF)) Used.insert(A[X] & 0xFFFFFF);
  }
  // If fuchsia is taken, the search steps on by 0x010203 and wraps at 24 bits: 0xFF00FF is
  // followed by 0x000302. The step is odd, so all 2^24 values come up before one repeats.
  Cardinal Back = 0xFF00FF;  // fuchsia, as scan lines hold it (the same either way round)
  while (Used.count(Back)) Back = (Back + 0x010203) & 0xFFFFFF;
  // Scan lines hold red in the high byte and blue in the low one, TColor the other way round, so
  // the two are swapped: 0x000302 becomes 0x020300.
  const TColor BackColor = TColor(((Back & 0xFF) << 16) | (Back & 0xFF00) | ((Back >> 16) & 0xFF));
  Result = DrawnOver(Graphic, BackColor);
  Result->SetTransparentColor(BackColor);
  return Result;
}

// ---------------------------------------------------------------------------------------------------

TOcImageInfo::TOcImageInfo(TComponent* AOwner)
    : TComponent(AOwner), FBitmap(std::make_unique<TBitmap>()), FSource(std::make_unique<TBitmap>())
{
}

TOcImageInfo::~TOcImageInfo() = default;

// Replaces the source, not the rendered bitmap that Bitmap shows: FBitmap is drawn anew from
// FSource at each Render, so anything put straight into it would be lost.
void TOcImageInfo::SetBitmap(TBitmap* Value)
{
  FSource->Assign(Value);
  Render();
  OnChange(this);
}

// Takes the image size from List and both colours from Value. OnChange is not raised, so showing
// an image in the editors does not count as an edit.
void TOcImageInfo::SetSource(TBitmap* Value, TCustomImageList* List)
{
  FImageList = List;
  FWidth = List->Width();
  FHeight = List->Height();
  FSource->Assign(Value);
  FTransparentColor = FSource->Empty() ? clNone : FSource->TransparentColor();
  // With the fill equal to the transparent colour, the parts the source leaves uncovered are
  // masked out as well, until the user picks another fill.
  FFillColor = FTransparentColor;
  Render();
}

// The palette-relative flag is no colour a user picks.
TColor TOcImageInfo::TransparentColor() const { return TColor(Cardinal(FTransparentColor) & ~0x02000000u); }

// The source gets the colour too, since it is drawn with its own transparency; Render then builds
// the list's mask from the same colour.
void TOcImageInfo::SetTransparentColor(TColor Value)
{
  FTransparentColor = Value;
  if (!FSource->Empty()) FSource->SetTransparentColor(Value);
  Render();
  OnChange(this);
}

void TOcImageInfo::SetFillColor(TColor Value)
{
  FFillColor = Value;
  Render();
  OnChange(this);
}

void TOcImageInfo::SetOptions(TImageOption Value)
{
  if (Value == FOptions) return;
  FOptions = Value;
  Render();
  OnChange(this);
}

// Rebuilds FBitmap at the list's image size, from the fill colour and the source, then replaces
// the item's image in FImageList. Without an item, or with an image index outside the list, only
// FBitmap changes; this is how an info can be prepared or shown without touching the list.
void TOcImageInfo::Render()
{
  FBitmap->SetSize(FWidth, FHeight);
  Fill(*FBitmap, FFillColor == clNone ? clWhite : FFillColor);
  if (!FSource->Empty()) {
    switch (FOptions) {
      case ioCrop: FBitmap->Canvas()->Draw(0, 0, FSource.get()); break;
      case ioStrech: FBitmap->Canvas()->StretchDraw(TRect(0, 0, FWidth, FHeight), FSource.get()); break;
      case ioCenter: {
        // The middle part of the source is taken: for a source 48 wide and images 16 wide, X is 16
        // and columns 16 to 31 are copied.
        const Integer X = (FSource->Width() - FWidth) / 2, Y = (FSource->Height() - FHeight) / 2;
        FBitmap->Canvas()->CopyRect(TRect(0, 0, FWidth, FHeight), FSource->Canvas(),
                                    TRect(X, Y, X + FWidth, Y + FHeight));
        break;
      }
    }
  }
  // The index is read from the item at each call and not stored, so it stays right after Renumber
  // has moved the images.
  if (!FItem || !FImageList || FItem->ImageIndex() < 0 || FItem->ImageIndex() >= FImageList->Count()) return;
  TBitmap Mask;
  Mask.Assign(FBitmap.get());
  Mask.Mask(TransparentColor());
  FImageList->Replace(FItem->ImageIndex(), FBitmap.get(), &Mask);
  if (TCustomListView* View = FItem->ListView()) View->Invalidate();
}

// ---------------------------------------------------------------------------------------------------

TFrmImageEdit::TFrmImageEdit(TComponent* AOwner) : TForm(AOwner)
{
  SetName("FrmImageEdit");
  SetBounds(0, 0, 488, 352);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);

  Images = new TImageList(this);
  WorkInfo = new TOcImageInfo(this);
  OpenDialog = new TOpenPictureDialog(this);
  OpenDialog->SetOptions(TOpenOptions{ofAllowMultiSelect, ofFileMustExist, ofHideReadOnly});

  SelectedGroup = new TGroupBox(this);
  SelectedGroup->SetParent(this);
  SelectedGroup->SetBounds(8, 8, 380, 112);
  SelectedGroup->SetCaption("&Selected Image");
  // The other property editors are linked to this one, so SetComponent on PropImage is all that is
  // needed to switch the whole group to another info.
  PropImage = new TOCPropEditor(this);
  PropImage->SetParent(SelectedGroup);
  PropImage->SetBounds(10, 20, 80, 80);
  PropImage->SetPropName("Bitmap");
  TranspLabel = new TLabel(this);
  TranspLabel->SetParent(SelectedGroup);
  TranspLabel->SetBounds(100, 20, 100, 14);
  TranspLabel->SetCaption("&Transparent  Color");
  PropTranspCl = new TOCPropEditor(this);
  PropTranspCl->SetParent(SelectedGroup);
  PropTranspCl->SetBounds(100, 36, 130, 22);
  PropTranspCl->SetLinkedEditor(PropImage);
  PropTranspCl->SetPropName("TransparentColor");
  TranspLabel->SetFocusControl(PropTranspCl);
  FillLabel = new TLabel(this);
  FillLabel->SetParent(SelectedGroup);
  FillLabel->SetBounds(100, 62, 100, 14);
  FillLabel->SetCaption("&Fill  Color");
  PropFillCl = new TOCPropEditor(this);
  PropFillCl->SetParent(SelectedGroup);
  PropFillCl->SetBounds(100, 78, 130, 22);
  PropFillCl->SetLinkedEditor(PropImage);
  PropFillCl->SetPropName("FillColor");
  FillLabel->SetFocusControl(PropFillCl);
  OptionsGroup = new TGroupBox(this);
  OptionsGroup->SetParent(SelectedGroup);
  OptionsGroup->SetBounds(240, 14, 130, 90);
  OptionsGroup->SetCaption("Options");
  // Value is the name of a TImageOption enumerator, as the Options property reads in text, so it
  // must match the enumerator's spelling exactly.
  auto NewRadio = [&](const char* Caption, const char* Value, Integer Top) {
    auto* Radio = new TOCPropRadioButton(this);
    Radio->SetParent(OptionsGroup);
    Radio->SetBounds(10, Top, 110, 18);
    Radio->SetCaption(Caption);
    Radio->SetLinkedEditor(PropImage);
    Radio->SetPropName("Options");
    Radio->SetCheckedValue(Value);
    return Radio;
  };
  CropRadio = NewRadio("Cr&op", "ioCrop", 18);
  StrechRadio = NewRadio("St&rech", "ioStrech", 40);
  CenterRadio = NewRadio("C&enter", "ioCenter", 62);

  ImageView = new TListView(this);
  ImageView->SetParent(this);
  ImageView->SetBounds(8, 128, 380, 184);
  ImageView->SetViewStyle(vsIcon);
  ImageView->SetMultiSelect(true);
  ImageView->SetReadOnly(true);
  ImageView->SetDragMode(dmAutomatic);
  ImageView->SetHideSelection(false);
  ImageView->SetLargeImages(Images);
  ImageView->SetSmallImages(Images);
  ImageView->OnChange = Bind<&TFrmImageEdit::ViewChange>(this);

  using DesignerDialogs::NewButton;
  // No modal result of its own: OkClick applies the changes first and then closes the form.
  OkButton = NewButton(this, "Ok", mrNone, 400, 8);
  OkButton->SetDefault(true);
  OkButton->FOnClick = Bind<&TFrmImageEdit::OkClick>(this);
  CancelButton = NewButton(this, "Cancel", mrCancel, 400, 40);
  CancelButton->SetCancel(true);
  ApplyButton = NewButton(this, "A&pply", mrNone, 400, 72);
  ApplyButton->SetEnabled(false);
  ApplyButton->FOnClick = Bind<&TFrmImageEdit::ApplyClick>(this);
  HelpButton = NewButton(this, "&Help", mrNone, 400, 104);
  AddButton = NewButton(this, "&Add", mrNone, 400, 160);
  AddButton->FOnClick = Bind<&TFrmImageEdit::AddClick>(this);
  DeleteButton = NewButton(this, "&Delete", mrNone, 400, 192);
  DeleteButton->FOnClick = Bind<&TFrmImageEdit::DeleteClick>(this);
  ClearButton = NewButton(this, "&Clear", mrNone, 400, 224);
  ClearButton->FOnClick = Bind<&TFrmImageEdit::ClearClick>(this);

  RestoreFormPlacement(this, "OcImageEdit");
  // Starts with nothing selected, which disables Delete and the property group.
  SelectionChanged();
}

TFrmImageEdit::~TFrmImageEdit()
{
  if (HandleAllocated()) SaveFormPlacement(this, "OcImageEdit");
  // Detached so that items going away with the view cannot call ViewChange on a form that is
  // already being destroyed.
  ImageView->OnChange = {};
}

// The edited list belongs to someone else and may be freed while the form is open. The pointer is
// then dropped, which makes Apply do nothing, and the form closes as cancelled.
void TFrmImageEdit::Notification(TComponent* AComponent, TOperation Operation)
{
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImageList) {
    FImageList = nullptr;
    SetModalResult(mrCancel);
  }
}

void TFrmImageEdit::SetImageList(TCustomImageList* Value)
{
  FImageList = Value;
  if (Value) {
    // Asks for the opRemove notice that Notification relies on.
    Value->FreeNotification(this);
    SetCaption(occonst::LoadStr(occonst::SEditing) + Value->Name());
  }
  LoadImages();
}

// Items made here carry no info in Data, unlike those of AddFile; SelectionChanged takes that as
// the sign of an image that can be viewed and deleted but not edited.
void TFrmImageEdit::LoadImages()
{
  ImageView->Items()->Clear();
  if (FImageList) Images->Assign(FImageList);
  for (Integer I = 0; I < Images->Count(); ++I) {
    TListItem* Item = ImageView->Items()->Add();
    Item->SetCaption(IntToStr(I));
    Item->SetImageIndex(I);
  }
  ClearButton->SetEnabled(Images->Count() > 0);
}

void TFrmImageEdit::Changed() { ApplyButton->SetEnabled(true); }

void TFrmImageEdit::Renumber()
{
  for (Integer I = 0; I < ImageView->Items()->Count(); ++I) {
    TListItem* Item = ImageView->Items()->Item(I);
    Item->SetCaption(IntToStr(I));
    Item->SetImageIndex(I);
  }
}

void TFrmImageEdit::AddImages()
{
  OpenDialog->SetFileName("");
  if (!OpenDialog->Execute()) return;
  // Shared by the files of one run: once the user answers All, the remaining files are split
  // without asking.
  bool All = false;
  const TCursor Cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  ImageView->Items()->BeginUpdate();
  ++FUpdating;
  {
    // Runs on an exception too, such as a file that cannot be loaded; otherwise FUpdating would
    // stay raised and SelectionChanged would ignore every later selection.
    TScopeExit Restore([&] {
      --FUpdating;
      ImageView->Items()->EndUpdate();
      Screen->SetCursor(Cursor);
    });
    TStrings* Files = OpenDialog->Files();
    if (Files->Count() == 0) AddFile(OpenDialog->FileName(), All);
    for (Integer I = 0; I < Files->Count(); ++I) AddFile(Files->Strings(I), All);
  }
  Renumber();
  if (Integer Count = ImageView->Items()->Count(); Count > 0) {
    // The old selection is dropped first, as the view allows several selected items and only the
    // last added one is to remain.
    ImageView->SetSelected(nullptr);
    ImageView->SetSelected(ImageView->Items()->Item(Count - 1));
  }
  if (Showing() && ImageView->CanFocus()) ImageView->SetFocus();
  ClearButton->SetEnabled(Images->Count() > 0);
  Changed();
}

// A picture larger than the list's images may be cut into whole images, counted both ways and taken row
// by row, left to right; otherwise it is shrunk into one.
void TFrmImageEdit::AddFile(const String& FileName, bool& All)
{
  std::unique_ptr<TBitmap> Work = LoadPictureAsBitmap(FileName);
  // Work may be shrunk below; this copy keeps the full picture, both as the source of that
  // shrinking and for the info, so that crop, stretch and centre can still start from the
  // original.
  TBitmap Untouched;
  Untouched.Assign(Work.get());
  // The picture's own transparent colour, whatever a shrinking does to its corner.
  const TColor Transparent = Work->Empty() ? clWhite : Work->TransparentColor();
  const Integer W = Images->Width(), H = Images->Height();
  // At least 1 each, so a picture smaller than an image still gives one piece and the division by
  // Columns below is valid. With 16 x 16 images, 48 x 32 gives 3 columns and 2 rows, while 40 x 16
  // gives 2 columns and drops the last 8 pixels.
  const Integer Columns = std::max(Work->Width() / W, 1), Rows = std::max(Work->Height() / H, 1);
  bool Separate = All;
  if (!All && (Columns >= 2 || Rows >= 2)) {
    const Integer Answer = MessageDlg(Format(occonst::LoadStr(occonst::SSplitBitmap),
                                             {ExtractFileName(FileName), Columns * Rows}),
                                      mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbAll}, 0);
    if (Answer == mrAll) All = true;
    Separate = Answer == mrYes || Answer == mrAll;
    if (!Separate) {
      // Each side is limited on its own and never enlarged: 48 x 8 becomes 16 x 8 for 16 x 16
      // images, and Whole fills the rest with the transparent colour.
      Work->SetSize(std::min(Work->Width(), W), std::min(Work->Height(), H));
      Work->Canvas()->StretchDraw(TRect(0, 0, Work->Width(), Work->Height()), &Untouched);
    }
  }

  // At least the image size, over the transparent colour.
  TBitmap Whole;
  Whole.SetSize(std::max(Work->Width(), W), std::max(Work->Height(), H));
  Fill(Whole, Transparent);
  Whole.Canvas()->Draw(0, 0, Work.get());
  std::vector<std::unique_ptr<TBitmap>> Pieces;
  const Integer Count = Separate ? Columns * Rows : 1;
  for (Integer I = 0; I < Count; ++I) {
    // With 3 columns of 16 x 16 images, piece 4 starts at X = 4 % 3 * 16 = 16 and Y = 4 / 3 * 16 =
    // 16, the middle of the second row.
    const Integer X = I % Columns * W, Y = I / Columns * H;
    auto Piece = std::make_unique<TBitmap>();
    Piece->SetSize(W, H);
    Piece->Canvas()->CopyRect(TRect(0, 0, W, H), Whole.Canvas(), TRect(X, Y, X + W, Y + H));
    Pieces.push_back(std::move(Piece));
  }
  for (auto& Piece : Pieces) {
    const Integer Index = Images->AddMasked(Piece.get(), Transparent);
    // Owned by the form, so an info still there at the end goes with it; DeleteSelected and
    // ClearImages free theirs earlier.
    auto* Info = new TOcImageInfo(this);
    Info->OnChange = Bind<&TFrmImageEdit::PanelChange>(this);
    TListItem* Item = ImageView->Items()->Add();
    Item->SetCaption(IntToStr(Index));
    Item->SetImageIndex(Index);
    Item->SetData(Info);
    // A split piece has its own image, read back from the list, as its source, and needs the
    // transparent colour set again. The item is given last, so the renders before it leave the
    // list alone and the final one writes the image once.
    if (Separate) {
      TBitmap Own;
      Images->GetBitmap(Index, &Own);
      Own.SetTransparentColor(Transparent);
      Info->SetSource(&Own, Images);
      Info->SetOptions(ioStrech);
      Info->SetItem(Item);
      Info->Render();
    } else {
      // No item is set yet, so the image added above stays in the list until the item is selected;
      // SelectionChanged links the two, and later property changes are rendered into the list.
      Info->SetSource(&Untouched, Images);
      Info->SetOptions(ioStrech);
    }
  }
}

void TFrmImageEdit::DeleteSelected()
{
  // The editors must let go of the info before it is deleted below.
  PropImage->SetComponent(nullptr);
  Integer Last = -1;
  {
    ++FUpdating;
    TScopeExit Done([this] { --FUpdating; });
  // From the end, so that deleting an image does not shift the indexes still to be visited. Of
  // five images with 1 and 3 selected, 3 goes first, then 1, and Last ends as 1, the lowest
  // position deleted.
  for (Integer I = ImageView->Items()->Count() - 1; I >= 0; --I) {
    TListItem* Item = ImageView->Items()->Item(I);
    if (!Item->Selected()) continue;
    delete static_cast<TOcImageInfo*>(Item->Data());
    Item->SetData(nullptr);
    Images->Delete(Item->ImageIndex());
    Item->Delete();
    Last = I;
  }
  }
  // Nothing was selected, so nothing changed; the call only brings the editors back in step with
  // the view.
  if (Last < 0) {
    SelectionChanged();
    return;
  }
  Renumber();
  if (Integer Count = ImageView->Items()->Count(); Count > 0)
    ImageView->SetSelected(ImageView->Items()->Item(std::min(Last, Count - 1)));
  ClearButton->SetEnabled(Images->Count() > 0);
  SelectionChanged();
  Changed();
}

// Frees the infos before their items, with the editors detached and FUpdating raised for the same
// reasons as in DeleteSelected.
void TFrmImageEdit::ClearImages()
{
  PropImage->SetComponent(nullptr);
  {
  ++FUpdating;
  TScopeExit Done([this] { --FUpdating; });
  for (Integer I = 0; I < ImageView->Items()->Count(); ++I) {
    delete static_cast<TOcImageInfo*>(ImageView->Items()->Item(I)->Data());
    ImageView->Items()->Item(I)->SetData(nullptr);
  }
  ImageView->Items()->Clear();
  Images->Clear();
  }
  ClearButton->SetEnabled(false);
  SelectionChanged();
  Changed();
}

// Copies all of Images over the edited list, then tells the designer of the owning form, if it has
// one, that the form was modified. What has been applied stays even if the dialog is cancelled
// afterwards.
void TFrmImageEdit::Apply()
{
  if (!FImageList) return;
  FImageList->Assign(Images);
  ApplyButton->SetEnabled(false);
  if (auto* Root = dynamic_cast<TCustomForm*>(FImageList->Owner()))
    if (auto* Designer = dynamic_cast<TFormDesigner*>(Root->Designer())) Designer->Modified();
}

// Points the property editors at the selected image. An added image is shown through its own info
// and can be edited; one that came with the list is shown through the shared WorkInfo with the
// controls disabled.
void TFrmImageEdit::SelectionChanged()
{
  if (FUpdating > 0) return;
  TListItem* Item = ImageView->Selected();
  // An index outside Images counts as no selection, which also keeps GetBitmap below within range.
  if (Item && (Item->ImageIndex() < 0 || Item->ImageIndex() >= Images->Count())) Item = nullptr;
  TOcImageInfo* Info = Item ? static_cast<TOcImageInfo*>(Item->Data()) : nullptr;
  if (Item && !Info) {
    TBitmap Shown;
    Images->GetBitmap(Item->ImageIndex(), &Shown);
    // The item has to be cleared before SetSource, which renders: with an item set, WorkInfo would
    // write into Images.
    WorkInfo->SetItem(nullptr);
    WorkInfo->SetSource(&Shown, Images);
  }
  if (Info) Info->SetItem(Item);
  PropImage->SetComponent(Item ? (Info ? Info : WorkInfo) : nullptr);
  DeleteButton->SetEnabled(Item != nullptr);
  const bool Editable = Info != nullptr;
  for (TControl* Control : std::initializer_list<TControl*>{SelectedGroup, OptionsGroup, PropImage, TranspLabel,
                                                            FillLabel, PropTranspCl, PropFillCl, CropRadio,
                                                            StrechRadio, CenterRadio})
    Control->SetEnabled(Editable);
}

void TFrmImageEdit::KeyDown(Word& Key, TShiftState Shift)
{
  if (Key == VK_INSERT && Shift.Empty()) {
    Key = 0;
    AddImages();
    return;
  }
  // Only with the view active, so that Delete still edits text in the property editors.
  if (Key == VK_DELETE && Shift.Empty() && ActiveControl() == ImageView) {
    Key = 0;
    DeleteSelected();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TFrmImageEdit::AddClick(TObject*) { AddImages(); }
void TFrmImageEdit::DeleteClick(TObject*) { DeleteSelected(); }
void TFrmImageEdit::ClearClick(TObject*) { ClearImages(); }
void TFrmImageEdit::ApplyClick(TObject*) { Apply(); }

void TFrmImageEdit::OkClick(TObject*)
{
  Apply();
  SetModalResult(mrOk);
}

// Other kinds of change, such as the captions and image indexes Renumber sets, do not affect the
// selection.
void TFrmImageEdit::ViewChange(TObject*, TListItem*, TItemChange Change)
{
  if (Change == ctState) SelectionChanged();
}

void TFrmImageEdit::PanelChange(TObject*) { Changed(); }

// Index selects the image to start with, and one out of range selects none. It receives the chosen
// position only when the result is true, that is after OK with an image selected. False does not
// mean that List is unchanged, as Apply may have been used or OK pressed with nothing selected.
bool EditImageList(TCustomImageList* List, Integer& Index)
{
  auto Form = std::make_unique<TFrmImageEdit>(Application);
  Form->SetImageList(List);
  if (Index >= 0 && Index < Form->ImageView->Items()->Count())
    Form->ImageView->SetSelected(Form->ImageView->Items()->Item(Index));
  if (Form->ShowModal() != mrOk) return false;
  TListItem* Selected = Form->ImageView->Selected();
  if (!Selected) return false;
  Index = Selected->Index();
  return true;
}

namespace {

// The single verb, also run by Edit, opens the dialog on the component; the chosen index is of no
// use here and is dropped.
class TImageListEdit : public TComponentEditor {
  CORVANE_CLASS(TImageListEdit, TComponentEditor, "OcimgEd")
public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 1; }
  String GetVerb(Integer) override { return occonst::LoadStr(occonst::SImageListEditor); }
  void ExecuteVerb(Integer) override
  {
    Integer Index = 0;
    EditImageList(static_cast<TCustomImageList*>(Component()), Index);
  }
  void Edit() override { ExecuteVerb(0); }
};

}  // namespace

CORVANE_PUBLISHED(TImageListEdit, C) {}

void RegisterImageEditors() { RegisterComponentEditor<TImageListEdit>(TCustomImageList::StaticClass()); }
