// The image and rich edit controls over a field.
#include "platform/db/DBCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/Dialogs.h"
#include "platform/db/DBCtrlsDetail.h"
#include "platform/db/DBDetail.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

using namespace DBConsts;
using namespace DBCtrlsDetail;

// ---------------------------------------------------------------------------------------------------
// Bitmaps as a graphic field's bytes

void LoadBitmapBytes(TBitmap& Bitmap, const String& Bytes)
{
  // Field bytes come in two forms, a whole bitmap file starting with "BM" or a bare DIB as the
  // clipboard supplies it. The bare form is turned into the file form, because the stream is read
  // as a file. Bytes too short for an info header go to LoadFromStream unchanged.
  String File = Bytes;
  // A DIB without its file header: one is put in front.
  if (File.size() >= sizeof(BITMAPINFOHEADER) && File.compare(0, 2, "BM") != 0) {
    BITMAPINFOHEADER Info;
    // Copied out rather than cast, since the string's bytes need not be aligned for the struct.
    std::memcpy(&Info, File.data(), sizeof Info);
    if (Info.biSize >= sizeof(BITMAPINFOHEADER) && Info.biSize < File.size()) {
      // The pixel offset has to step over the colour table. A zero biClrUsed means a full table
      // for the bit depth: 8 bits give 256 entries of 4 bytes, so bfOffBits is 14 + 40 + 1024 =
      // 1078. Above 8 bits with no count given there is no table, and the offset is 54.
      DWORD Colors = Info.biClrUsed ? Info.biClrUsed : Info.biBitCount <= 8 ? (1u << Info.biBitCount) : 0;
      // With the plain 40-byte header, BI_BITFIELDS puts three DWORD colour masks in front of the
      // pixels, so the offset is 14 + 40 + 12 = 66. Longer headers hold the masks themselves, so
      // they are not counted for those.
      if (Info.biCompression == BI_BITFIELDS && Info.biSize == sizeof(BITMAPINFOHEADER)) Colors = 3;
      BITMAPFILEHEADER Head{};
      Head.bfType = 0x4D42;
      Head.bfSize = DWORD(sizeof Head + File.size());
      Head.bfOffBits = DWORD(sizeof Head + Info.biSize + Colors * 4);
      File = String(reinterpret_cast<const char*>(&Head), sizeof Head) + File;
    }
  }
  TMemoryStream Stream;
  if (!File.empty()) Stream.WriteBuffer(File.data(), Integer(File.size()));
  // Writing left the position at the end, and loading starts from the current position.
  Stream.SetPosition(0);
  Bitmap.LoadFromStream(Stream);
}

// The result begins with the BITMAPFILEHEADER; CopyToClipboard relies on that when it cuts the
// header off.
String SaveBitmapBytes(TBitmap& Bitmap)
{
  TMemoryStream Stream;
  Bitmap.SaveToStream(Stream);
  return String(static_cast<const char*>(Stream.Memory()), std::size_t(Stream.Size()));
}

// ---------------------------------------------------------------------------------------------------
// TDBImage

CORVANE_PUBLISHED(TDBImage, C)
{
  CORVANE_DB_PUBLISH_WIN(CorvaneSelf, C);
  C.Property("Align", &TDBImage::Align, &TDBImage::SetAlign).Default(alNone);
  C.Property("AutoDisplay", &TDBImage::AutoDisplay, &TDBImage::SetAutoDisplay).Default(true);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBImage::BorderStyle, &TDBImage::SetBorderStyle).Default(bsSingle);
  C.Property("Center", &TDBImage::Center, &TDBImage::SetCenter).Default(true);
  C.Property("QuickDraw", &TDBImage::QuickDraw, &TDBImage::SetQuickDraw).Default(true);
  C.Property("Stretch", &TDBImage::Stretch, &TDBImage::SetStretch).Default(false);
}

// FPicture is a cached view of the field reached through FDataLink. FPictureLoaded tells whether
// that view stands for the current record, and FChanging marks changes the control makes itself,
// which PictureChanged must not take for the user's edits.
TDBImage::TDBImage(TComponent* AOwner) : TCustomControl(AOwner), FDataLink(NewFieldLink(this)), FPicture(std::make_unique<TPicture>())
{
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  SetBounds(Left(), Top(), 105, 105);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FPicture->SetOnChange(TNotifyEvent(Bind<&TDBImage::PictureChanged>(this)));
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBImage::DataChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBImage::UpdateData>(this));
}

TDBImage::~TDBImage()
{
  // The handlers are cut before the members go, so that neither the picture nor the link can call
  // into a half-destroyed control.
  Destroying();
  FPicture->SetOnChange({});
  FDataLink->OnDataChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBImage)

void TDBImage::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  // The link is tested because a removal notice may arrive while the member does not exist.
  // Dropping the source here keeps the link from pointing at a freed component.
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBImage::Loaded() { TCustomControl::Loaded(); }

void TDBImage::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TDBImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TDBImage::SetAutoDisplay(bool Value)
{
  if (Value == FAutoDisplay) return;
  FAutoDisplay = Value;
  // Turning the property on loads the current record at once. Turning it off leaves a loaded
  // picture on view until the next DataChange.
  if (Value) LoadPicture();
}

void TDBImage::SetCenter(bool Value)
{
  FCenter = Value;
  Invalidate();
}

void TDBImage::SetStretch(bool Value)
{
  FStretch = Value;
  Invalidate();
}

void TDBImage::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is chosen in CreateParams, so a new style takes effect only with a new window.
  RecreateWnd();
}

void TDBImage::LoadPicture()
{
  TField* F = FDataLink->Field();
  // Repeated calls cost nothing once the record's picture is loaded, which lets Enter, a double
  // click and SetAutoDisplay all call this freely.
  if (FPictureLoaded || !F) return;
  FChanging = true;
  try {
    String Bytes = F->AsString();
    if (Bytes.empty()) {
      FPicture->SetGraphic(nullptr);
    } else {
      TBitmap Bitmap;
      LoadBitmapBytes(Bitmap, Bytes);
      FPicture->SetGraphic(&Bitmap);
    }
  } catch (...) {
    FChanging = false;
    FPicture->SetGraphic(nullptr);
    throw;
  }
  FChanging = false;
  // Set only after decoding succeeded. After a failure it stays false, so Paint shows the field's
  // name and a later call tries again.
  FPictureLoaded = true;
  Invalidate();
}

void TDBImage::DataChange(TObject*)
{
  // Emptying the old record's picture is no edit; without the flag PictureChanged would put the
  // data set into edit mode on a mere move between records.
  FChanging = true;
  FPicture->SetGraphic(nullptr);
  FChanging = false;
  FPictureLoaded = false;
  if (FAutoDisplay) {
    try {
      LoadPicture();
    } catch (const Exception&) {
      // A damaged picture shows as none; the field keeps its bytes.
    }
  }
  Invalidate();
}

void TDBImage::UpdateData(TObject*)
{
  TField* F = FDataLink->Field();
  TBitmap* Bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  // An empty picture is stored as a null field, not as the bytes of an empty bitmap.
  if (!Bitmap || Bitmap->Empty()) F->Clear();
  else F->SetValue(SaveBitmapBytes(*Bitmap));
}

void TDBImage::PictureChanged(TObject*)
{
  if (FChanging) return;
  // Reached for changes from outside, such as SetPicture, paste and cut. Modified follows only
  // when Edit succeeds, and it is what marks the link as having something to write in UpdateData.
  if (FDataLink->Field() && FDataLink->Edit()) {
    FPictureLoaded = true;
    FDataLink->Modified();
  }
  Invalidate();
}

void TDBImage::Paint()
{
  TCanvas* Canvas = this->Canvas();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color());
  TRect R = ClientRect();
  Canvas->FillRect(R);
  TGraphic* G = FPicture->Graphic();
  if (FPictureLoaded && G && !G->Empty()) {
    TRect Dest = R;
    if (!FStretch) {
      Integer W = G->Width(), H = G->Height();
      // A picture larger than the client gets a negative offset and is cropped evenly: 100 wide
      // with a picture of 140 gives L = -20. Without FCenter it sits at the top left.
      Integer L = FCenter ? (R.Width() - W) / 2 : 0, T = FCenter ? (R.Height() - H) / 2 : 0;
      Dest = TRect(L, T, L + W, T + H);
    }
    Canvas->StretchDraw(Dest, G);
  } else if (TField* F = FDataLink->Field(); F && !FPictureLoaded && !F->IsNull()) {
    // The field has a value that is not on view, because AutoDisplay is off or decoding failed.
    // Its bracketed name tells that apart from a null field, which leaves just the background.
    String Text = "(" + F->DisplayName() + ")";
    Canvas->Font()->Assign(Font());
    Canvas->TextOut((R.Width() - Canvas->TextWidth(Text)) / 2, (R.Height() - Canvas->TextHeight(Text)) / 2, Text);
  }
  if (Focused()) {
    RECT Focus{R.Left, R.Top, R.Right, R.Bottom};
    DrawFocusRect(Canvas->Handle(), &Focus);
  }
}

void TDBImage::CopyToClipboard()
{
  TBitmap* Bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (!Bitmap || Bitmap->Empty()) return;
  String Bytes = SaveBitmapBytes(*Bitmap);
  if (Bytes.size() <= sizeof(BITMAPFILEHEADER)) return;
  // CF_DIB is a bitmap file without its leading BITMAPFILEHEADER, so the copy starts 14 bytes in.
  std::size_t Size = Bytes.size() - sizeof(BITMAPFILEHEADER);
  // The clipboard takes movable global memory only.
  HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!Memory) RaiseLastOSError();
  std::memcpy(GlobalLock(Memory), Bytes.data() + sizeof(BITMAPFILEHEADER), Size);
  GlobalUnlock(Memory);
  if (!OpenClipboard(Handle())) {
    GlobalFree(Memory);
    throw Exception("Cannot open clipboard");
  }
  EmptyClipboard();
  // On success the system owns the block and it must not be freed here. Only a refused block is
  // still ours.
  if (!SetClipboardData(CF_DIB, Memory)) GlobalFree(Memory);
  CloseClipboard();
}

void TDBImage::CutToClipboard()
{
  // Edit comes before anything is touched, so a field that can't be edited keeps its picture and
  // the clipboard its content.
  if (!FDataLink->Field() || !FDataLink->Edit()) return;
  CopyToClipboard();
  // FChanging is not set, so PictureChanged treats this as the user's edit and marks the link
  // modified.
  FPicture->SetGraphic(nullptr);
}

void TDBImage::PasteFromClipboard()
{
  // The cheap tests come first, so that the data set enters edit mode only when there is a DIB to
  // paste.
  if (!FDataLink->Field() || !IsClipboardFormatAvailable(CF_DIB) || !FDataLink->Edit()) return;
  if (!OpenClipboard(Handle())) throw Exception("Cannot open clipboard");
  String Bytes;
  if (HANDLE Data = GetClipboardData(CF_DIB)) {
    if (const void* P = GlobalLock(Data)) {
      Bytes.assign(static_cast<const char*>(P), GlobalSize(Data));
      GlobalUnlock(Data);
    }
  }
  // Closed before decoding, because an exception from a damaged DIB would otherwise leave the
  // clipboard open for every program.
  CloseClipboard();
  if (Bytes.empty()) return;
  TBitmap Bitmap;
  LoadBitmapBytes(Bitmap, Bytes);
  FPicture->SetGraphic(&Bitmap);
}

void TDBImage::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomControl::KeyDown(Key, Shift);
  bool Ctrl = Shift.Contains(ssCtrl);
  // Both key conventions are served. Insert with Shift and Ctrl together pastes, since this test
  // comes first. Enter loads a picture held back by AutoDisplay, and Escape resets the link.
  if ((Key == VK_INSERT && Shift.Contains(ssShift)) || (Ctrl && Key == 'V')) PasteFromClipboard();
  else if ((Key == VK_INSERT && Ctrl) || (Ctrl && Key == 'C')) CopyToClipboard();
  else if ((Key == VK_DELETE && Shift.Contains(ssShift)) || (Ctrl && Key == 'X')) CutToClipboard();
  else if (Key == VK_RETURN) LoadPicture();
  else if (Key == VK_ESCAPE) FDataLink->Reset();
}

void TDBImage::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (!ComponentState().Contains(csDesigning) && CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDBImage::DblClick()
{
  LoadPicture();
  TCustomControl::DblClick();
}

void TDBImage::DoExit()
{
  // Written back before the inherited exit; if this throws, the inherited exit does not run. The
  // repaint afterwards removes the focus rectangle.
  UpdateRecordOrKeepFocus(*FDataLink, this);
  Invalidate();
  TCustomControl::DoExit();
}

// ---------------------------------------------------------------------------------------------------
// TDBRichEdit

CORVANE_PUBLISHED(TDBRichEdit, C)
{
  CORVANE_DB_PUBLISH_WIN(CorvaneSelf, C);
  C.Property("Align", &TDBRichEdit::Align, &TDBRichEdit::SetAlign).Default(alNone);
  C.Property("AutoDisplay", &TDBRichEdit::AutoDisplay, &TDBRichEdit::SetAutoDisplay).Default(true);
  C.Property<Named::TBorderStyle>("BorderStyle", &TDBRichEdit::BorderStyle, &TDBRichEdit::SetBorderStyle).Default(bsSingle);
  C.Property("MaxLength", &TDBRichEdit::MaxLength, &TDBRichEdit::SetMaxLength).Default(0);
  C.Property("ScrollBars", &TDBRichEdit::ScrollBars, &TDBRichEdit::SetScrollBars).Default(ssNone);
  C.Property("WantReturns", &TDBRichEdit::WantReturns, &TDBRichEdit::SetWantReturns).Default(true);
  C.Property("WantTabs", &TDBRichEdit::WantTabs, &TDBRichEdit::SetWantTabs).Default(false);
  C.Property("WordWrap", &TDBRichEdit::WordWrap, &TDBRichEdit::SetWordWrap).Default(true);
  C.Property("OnChange", &TDBRichEdit::FOnChange, &TDBRichEdit::FOnChange);
}

TDBRichEdit::TDBRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner), FDataLink(NewFieldLink(this))
{
  // Read-only until EditingChange finds both an editing data set and a loaded memo.
  TCustomEdit::SetReadOnly(true);
  FDataLink->OnDataChange = TNotifyEvent(Bind<&TDBRichEdit::DataChange>(this));
  FDataLink->OnEditingChange = TNotifyEvent(Bind<&TDBRichEdit::EditingChange>(this));
  FDataLink->OnUpdateData = TNotifyEvent(Bind<&TDBRichEdit::UpdateData>(this));
}

TDBRichEdit::~TDBRichEdit()
{
  Destroying();
  FDataLink->OnDataChange = {};
  FDataLink->OnEditingChange = {};
  FDataLink->OnUpdateData = {};
}

CORVANE_DB_LINK_SOURCE(TDBRichEdit)

void TDBRichEdit::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomRichEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBRichEdit::Loaded() { TCustomRichEdit::Loaded(); }

void TDBRichEdit::SetAutoDisplay(bool Value)
{
  if (Value == FAutoDisplay) return;
  FAutoDisplay = Value;
  if (Value) LoadMemo();
}

void TDBRichEdit::LoadMemo()
{
  TField* F = FDataLink->Field();
  if (FMemoLoaded || !F) return;
  // The field holds rich text (or plain text, which the control takes as it is).
  String Data = F->IsBlob() ? F->AsString() : F->Text();
  TStringStream Stream(Data);
  Lines()->LoadFromStream(Stream);
  // Set after the lines are in, since Change reports an edit only when this is true; loading would
  // otherwise mark the record as modified.
  FMemoLoaded = true;
  // FMemoLoaded is half of the read-only condition, so the condition is worked out again.
  EditingChange(this);
}

void TDBRichEdit::DataChange(TObject*)
{
  // Cleared before any text is set below, so that the placeholder or the design-time name does not
  // reach Modified through Change.
  FMemoLoaded = false;
  if (!FDataLink->Field()) {
    SetText(ComponentState().Contains(csDesigning) ? Name() : String());
    return;
  }
  if (FAutoDisplay) LoadMemo();
  else SetText("(" + FDataLink->Field()->DisplayName() + ")");
}

void TDBRichEdit::EditingChange(TObject*) { TCustomEdit::SetReadOnly(!(FDataLink->Editing() && FMemoLoaded)); }

void TDBRichEdit::UpdateData(TObject*)
{
  TStringStream Stream("");
  Lines()->SaveToStream(Stream);
  // The field is used without a test: the link must have one when it calls this.
  FDataLink->Field()->SetValue(Stream.DataString());
}

void TDBRichEdit::Change()
{
  if (FMemoLoaded) FDataLink->Modified();
  TCustomRichEdit::Change();
}

void TDBRichEdit::KeyDown(Word& Key, TShiftState Shift)
{
  TCustomRichEdit::KeyDown(Key, Shift);
  MemoKeyDown(*FDataLink, FMemoLoaded, Key, Shift);
}

void TDBRichEdit::KeyPress(Char& Key)
{
  TCustomRichEdit::KeyPress(Key);
  // The loader is passed along so that the shared key handling can fetch a memo AutoDisplay has
  // held back.
  MemoKeyPress(*FDataLink, FMemoLoaded, Key, [this] { LoadMemo(); });
}

void TDBRichEdit::DoExit()
{
  UpdateRecordOrKeepFocus(*FDataLink, this);
  TCustomRichEdit::DoExit();
}
