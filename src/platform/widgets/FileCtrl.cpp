// The FileCtrl controls over the list and combo boxes, reading folders and drives from the system.
#include "platform/widgets/FileCtrl.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// Four list and combo boxes browse drives, folders and files, and pass each choice on through
// links to one another. A drive box hands its letter to a directory list, which hands its folder
// to a file list and a label; a filter box hands its masks to the same kind of file list. Folders
// pass through CheckedFolder before they are kept, so a bad one raises an exception and the old
// one stays. Lists are read when the window is made or loading ends, and property setters hold
// back while a form loads. The links are plain pointers, cleared by Notification or, for the file
// list's FDirList, by the directory list.
constexpr const char* SDirNotFound = "Directory not found: '%s'";
constexpr const char* SInvalidDrive = "Drive %s: does not exist";
constexpr const char* SDefaultFilter = "All files (*.*)|*.*";
constexpr Integer GlyphWidth = 16;

// Value as a full folder name without a trailing delimiter, a root keeping its own ("C:\"); EInOutError
// when there is no such folder.
String CheckedFolder(const String& Value)
{
  // An empty Value means the current folder. A relative one is expanded first, so what is kept no
  // longer depends on a later change of the current folder.
  String Full = ExpandFileName(Value.empty() ? GetCurrentDir() : Value);
  if (!DirectoryExists(Full)) throw EInOutError(Format(SDirNotFound, {Value}), ERROR_PATH_NOT_FOUND);
  // Three characters is the length of "C:\", which must keep its delimiter; "C:\Docs\" is longer
  // and becomes "C:\Docs". Callers compare folders as text, so one folder must have one spelling.
  if (Full.size() > 3) Full = ExcludeTrailingPathDelimiter(Full);
  if (Full.size() == 2 && Full[1] == ':') Full += '\\';
  return Full;
}

// The delimiter is added only where it is lacking, so "C:\" and "C:\Docs" give "C:\a.txt" and
// "C:\Docs\a.txt".
String JoinPath(const String& Folder, const String& Name) { return IncludeTrailingPathDelimiter(Folder) + Name; }

bool HasWildcards(const String& S) { return S.find_first_of("*?") != String::npos; }

// Cuts a mask at its semicolons, trims the parts and drops empty ones: "*.txt; *.doc;" gives
// "*.txt" and "*.doc". An empty mask gives no parts, and so a list without files.
std::vector<String> SplitMasks(const String& Mask)
{
  std::vector<String> Result;
  size_t Start = 0;
  for (;;) {
    size_t End = Mask.find(';', Start);
    String Part = Trim(Mask.substr(Start, End == String::npos ? String::npos : End - Start));
    if (!Part.empty()) Result.push_back(Part);
    if (End == String::npos) break;
    Start = End + 1;
  }
  return Result;
}

// The entries of Folder matching Pattern, as Windows finds them.
template <class F>
void ForEachEntry(const String& Folder, const String& Pattern, F Visit)
{
  WIN32_FIND_DATAW Data{};
  HANDLE Find = FindFirstFileExW(ToWide(JoinPath(Folder, Pattern)).c_str(), FindExInfoBasic, &Data,
                                 FindExSearchNameMatch, nullptr, 0);
  // A folder that cannot be read and a pattern without a match look the same here: Visit is not
  // called and no error is raised.
  if (Find == INVALID_HANDLE_VALUE) return;
  // The first entry came with the handle, so it is visited before the next is asked for. Windows
  // reports "." and ".." as well, and the visitors must sort them out themselves.
  do Visit(FromWide(Data.cFileName), Data.dwFileAttributes);
  while (FindNextFileW(Find, &Data));
  ::FindClose(Find);
}

bool SortsBefore(const String& A, const String& B) { return CompareText(A, B) < 0; }

// Small pictures of the file controls: a folder (open or shut), a page, a drive.
void DrawFolderGlyph(TCanvas& C, Integer X, Integer Y, bool Open)
{
  // The glyph functions draw inside a 16 by 16 square at X, Y and leave their own pen and brush
  // colours on the canvas; DrawGlyphItem puts the brush back afterwards.
  C.Pen()->SetColor(clBlack);
  C.Brush()->SetColor(clYellow);
  TPoint Shape[] = {{X + 1, Y + 3}, {X + 6, Y + 3}, {X + 7, Y + 5}, {X + 14, Y + 5}, {X + 14, Y + 13}, {X + 1, Y + 13}};
  C.Polygon(Shape);
  if (Open) {
    // The lid is painted last because it covers the lower part of the folder's body.
    C.Brush()->SetColor(0x80FFFF);
    TPoint Lid[] = {{X + 1, Y + 13}, {X + 4, Y + 8}, {X + 15, Y + 8}, {X + 12, Y + 13}};
    C.Polygon(Lid);
  }
}

void DrawPageGlyph(TCanvas& C, Integer X, Integer Y)
{
  C.Pen()->SetColor(clBlack);
  C.Brush()->SetColor(clWhite);
  TPoint Page[] = {{X + 3, Y + 1}, {X + 10, Y + 1}, {X + 13, Y + 4}, {X + 13, Y + 14}, {X + 3, Y + 14}};
  C.Polygon(Page);
}

void DrawDriveGlyph(TCanvas& C, Integer X, Integer Y, TDriveType Kind)
{
  C.Pen()->SetColor(clBlack);
  switch (Kind) {
    case dtCDROM:
      C.Brush()->SetColor(clSilver);
      C.Ellipse(X + 2, Y + 2, X + 14, Y + 14);
      C.Brush()->SetColor(clWhite);
      C.Ellipse(X + 6, Y + 6, X + 10, Y + 10);
      break;
    case dtFloppy:
      C.Brush()->SetColor(clNavy);
      C.Rectangle(X + 2, Y + 2, X + 14, Y + 14);
      C.Brush()->SetColor(clWhite);
      C.Rectangle(X + 5, Y + 2, X + 11, Y + 7);
      break;
    // Fixed, RAM and unknown drives share this box with a small light; a network drive differs
    // only in its teal body.
    default:
      C.Brush()->SetColor(Kind == dtNetwork ? clTeal : clSilver);
      C.Rectangle(X + 1, Y + 5, X + 15, Y + 12);
      C.Brush()->SetColor(clLime);
      C.Rectangle(X + 11, Y + 8, X + 13, Y + 10);
      break;
  }
}

// Paints a list item on Canvas: the background in the state's colours, Glyph's picture and the text after it.
template <class G>
void DrawGlyphItem(TCanvas& C, const TRect& Rect, Integer Indent, const String& Text, G Glyph)
{
  // The brush must already hold the row's background, chosen by the caller or the control for the
  // item's state.
  C.FillRect(Rect);
  Integer X = Rect.Left + 2 + Indent;
  // Centres the 16 pixel picture: a row 20 pixels high puts it 2 below the top, a row of 16 at the
  // top itself.
  Integer GlyphTop = Rect.Top + (Rect.Height() - 16) / 2;
  // Glyph changes the brush, and TextRect below fills behind the text with it. Without saving the
  // colour, the text of a selected row would stand on the glyph's last colour.
  TColor SaveBrush = C.Brush()->Color();
  Glyph(X, GlyphTop);
  C.Brush()->SetColor(SaveBrush);
  C.Pen()->SetColor(clBlack);
  // The text begins 3 pixels after the picture, so without an indent it starts at Rect.Left + 21.
  X += GlyphWidth + 3;
  TSize Size = C.TextExtent(Text);
  C.TextRect(::Rect(X, Rect.Top, Rect.Right, Rect.Bottom), X, Rect.Top + (Rect.Height() - Size.cy) / 2, Text);
}

// Sets the text of Control (an edit or a label), whatever class it is.
void SetControlText(TControl* Control, const String& Text)
{
  // A missing link is allowed, which lets UpdateLinks call this without testing the label.
  if (Control) Control->SetTextBuf(Text.c_str());
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TFileListBox

CORVANE_PUBLISHED(TFileListBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TFileListBox::IsCtl3DStored);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("ExtendedSelect");
  C.Property("FileEdit", &TFileListBox::FileEdit, &TFileListBox::SetFileEdit);
  C.Property("FileType", &TFileListBox::FileType, &TFileListBox::SetFileType).Default(TFileType{ftNormal});
  C.Publish("Font");
  C.Publish("IntegralHeight");
  C.Publish("ItemHeight");
  C.Property("Mask", &TFileListBox::Mask, &TFileListBox::SetMask).Stored(&TFileListBox::IsMaskStored);
  C.Publish("MultiSelect");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("ShowGlyphs", &TFileListBox::ShowGlyphs, &TFileListBox::SetShowGlyphs).Default(false);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("OnChange", &TFileListBox::FOnChange, &TFileListBox::FOnChange);
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

TFileListBox::TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
  // DrawItem paints the rows, and 16 pixels is just the height of a glyph. Sorting is left to the
  // list box, so ReadFileNames may add names in the order the masks found them.
  SetStyle(lbOwnerDrawFixed);
  SetItemHeight(16);
  SetSorted(true);
  FDirectory = CheckedFolder(GetCurrentDir());
}

TFileListBox::~TFileListBox() = default;

// Fills the list for each new window. While the form is loading, the mask, type and links may not
// be set yet, so the reading is left to Loaded.
void TFileListBox::CreateWnd()
{
  TCustomListBox::CreateWnd();
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

void TFileListBox::Loaded()
{
  TCustomListBox::Loaded();
  // Without a window yet, nothing is read here; CreateWnd does it later, when csLoading is gone.
  if (HandleAllocated()) ReadFileNames();
}

// Drops the link to the edit when that is destroyed. FDirList is not handled here: the directory
// list that set it clears it when it is relinked or destroyed.
void TFileListBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFileEdit) FFileEdit = nullptr;
}

void TFileListBox::ReadFileNames()
{
  // Items needs a window, and a window can be made only with a parent.
  if (!HandleAllocated() && !Parent()) return;
  std::vector<String> Files, Folders;
  for (const String& Pattern : SplitMasks(FMask)) {
    ForEachEntry(FDirectory, Pattern, [&](const String& Name, DWORD Attr) {
      // Folders are left out here even when they match a mask; they are read below with "*", so
      // the mask does not limit them.
      if (Attr & FILE_ATTRIBUTE_DIRECTORY) return;
      if ((Attr & FILE_ATTRIBUTE_HIDDEN) && !FFileType.Contains(ftHidden)) return;
      if ((Attr & FILE_ATTRIBUTE_SYSTEM) && !FFileType.Contains(ftSystem)) return;
      // A read-only file needs ftReadOnly, and any other needs ftNormal or ftArchive. With
      // FFileType holding only ftNormal, a plain file is listed and a read-only one is not.
      bool Shown = (Attr & FILE_ATTRIBUTE_READONLY) ? FFileType.Contains(ftReadOnly)
                                                    : FFileType.Contains(ftNormal) || FFileType.Contains(ftArchive);
      // Hidden or system files that got past the two tests above are shown for that reason alone:
      // with only ftHidden set, a hidden read-only file is listed though ftReadOnly is missing.
      if ((Attr & FILE_ATTRIBUTE_HIDDEN) && FFileType.Contains(ftHidden)) Shown = true;
      if ((Attr & FILE_ATTRIBUTE_SYSTEM) && FFileType.Contains(ftSystem)) Shown = true;
      // Masks may overlap: "*.txt;a*" finds a.txt twice, and it must be listed once.
      if (Shown && std::find(Files.begin(), Files.end(), Name) == Files.end()) Files.push_back(Name);
    });
  }
  if (FFileType.Contains(ftDirectory))
    ForEachEntry(FDirectory, "*", [&](const String& Name, DWORD Attr) {
      // Only "." is dropped; ".." stays as "[..]", the entry for the parent folder.
      if (!(Attr & FILE_ATTRIBUTE_DIRECTORY) || Name == ".") return;
      if ((Attr & FILE_ATTRIBUTE_HIDDEN) && !FFileType.Contains(ftHidden)) return;
      Folders.push_back("[" + Name + "]");
    });
  if (FFileType.Contains(ftVolumeID)) {
    // Bit 0 stands for drive A, bit 1 for B and so on, so a set bit 2 adds "[-c-]".
    DWORD Drives = GetLogicalDrives();
    for (Integer I = 0; I < 26; ++I)
      if (Drives & (1u << I)) Folders.push_back(String("[-") + char('a' + I) + "-]");
  }
  TStrings* List = Items();
  List->BeginUpdate();
  {
    // EndUpdate must run even if adding a name throws, or the list would stay in its updating
    // state.
    TScopeExit Finally([&] { List->EndUpdate(); });
    List->Clear();
    for (const String& Name : Files) List->Add(Name);
    for (const String& Name : Folders) List->Add(Name);
  }
  FLastSel = -1;
  // The old selection went with the old items, so the edit and OnChange are told even if nothing
  // is selected now.
  Change();
}

void TFileListBox::SetDirectory(const String& Value)
{
  // The check comes before anything is changed, so a missing folder raises EInOutError and leaves
  // list and folder as they were. The same folder in other letter case is not read again.
  String Folder = CheckedFolder(Value);
  if (SameText(Folder, FDirectory)) return;
  FDirectory = Folder;
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

// Takes the brackets off the entries ReadFileNames adds for folders and drives: "[Docs]" gives
// "Docs" and "[-c-]" gives "-c-". Names of one or two characters are returned unchanged.
String TFileListBox::ItemName(Integer Index)
{
  String S = Items()->Strings(Index);
  if (S.size() > 2 && S.front() == '[' && S.back() == ']') return S.substr(1, S.size() - 2);
  return S;
}

String TFileListBox::FileName()
{
  Integer Index = ItemIndex();
  // With MultiSelect the item index is the focused row, which need not be selected; it counts as a
  // file name only if it is.
  if (Index < 0 || (MultiSelect() && !Selected(Index))) return "";
  return JoinPath(FDirectory, ItemName(Index));
}

// Selects the item with this name, ignoring case. A name with a path moves to its folder first: in
// C:\Docs, "Sub\a.txt" opens C:\Docs\Sub and looks for a.txt there. If no item matches, the
// selection stays as it is and Change is not called from here.
void TFileListBox::SetFileName(const String& Value)
{
  String Name = Value;
  if (Name.find_first_of("\\/:") != String::npos) {
    String Full = ExpandFileName(JoinPath(FDirectory, Value));
    if (Value.size() > 1 && (Value[1] == ':' || Value[0] == '\\')) Full = ExpandFileName(Value);
    String Folder = ExtractFilePath(Full);
    // A linked directory list is moved instead of this list; its UpdateLinks then calls
    // SetDirectory here, so both show the same folder.
    if (FDirList) FDirList->SetDirectory(Folder);
    else SetDirectory(Folder);
    Name = ExtractFileName(Full);
  }
  for (Integer I = 0; I < Items()->Count(); ++I)
    if (SameText(ItemName(I), Name)) {
      SetItemIndex(I);
      if (MultiSelect()) SetSelected(I, true);
      // Called directly, so the edit and OnChange follow a selection made by the program as they
      // follow a click.
      Change();
      return;
    }
}

// Takes one or more masks separated by semicolons and reads the folder again. The comparison is
// exact, so a change of letter case alone also causes a new reading.
void TFileListBox::SetMask(const String& Value)
{
  if (Value == FMask) return;
  FMask = Value;
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

void TFileListBox::SetFileType(TFileType Value)
{
  if (Value == FFileType) return;
  FFileType = Value;
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

void TFileListBox::SetShowGlyphs(bool Value)
{
  if (Value == FShowGlyphs) return;
  FShowGlyphs = Value;
  Invalidate();
}

// Links the edit that shows the selected name. The free notification lets Notification clear the
// pointer when the edit is destroyed, and Change fills the edit at once; during loading that waits
// for the reading that follows.
void TFileListBox::SetFileEdit(TWinControl* Value)
{
  if (Value == FFileEdit) return;
  if (FFileEdit) FFileEdit->RemoveFreeNotification(this);
  FFileEdit = Value;
  if (Value) {
    Value->FreeNotification(this);
    if (!ComponentState().Contains(csLoading)) Change();
  }
}

// Acts on text typed as a path: an existing folder is opened, a name with wildcards becomes the
// mask, and another name is selected. In C:\Docs, "Sub\*.txt" opens C:\Docs\Sub and sets the mask
// "*.txt". Blank text changes nothing.
void TFileListBox::ApplyFilePath(const String& EditText)
{
  String Text = Trim(EditText);
  if (Text.empty()) return;
  bool Absolute = (Text.size() > 1 && Text[1] == ':') || Text[0] == '\\' || Text[0] == '/';
  // Relative text counts from the folder shown, not from the process's current folder, so it is
  // joined to FDirectory before it is expanded.
  String Full = ExpandFileName(Absolute ? Text : JoinPath(FDirectory, Text));
  auto MoveTo = [&](const String& Folder) {
    if (FDirList) FDirList->SetDirectory(Folder);
    else SetDirectory(Folder);
  };
  // This test comes before the split, because ExtractFileName would take the last folder of
  // "C:\Docs\Sub" for a file name.
  if (!HasWildcards(Text) && DirectoryExists(Full)) {
    MoveTo(Full);
    return;
  }
  String Folder = ExtractFilePath(Full);
  String Name = ExtractFileName(Full);
  // CheckedFolder raises for a missing folder before mask or selection is touched. It also removes
  // the delimiter ExtractFilePath leaves, without which the comparison with FDirectory would fail
  // for the same folder.
  if (!SameText(CheckedFolder(Folder), FDirectory)) MoveTo(Folder);
  if (HasWildcards(Name)) SetMask(Name);
  else SetFileName(Name);
}

void TFileListBox::Click()
{
  TCustomListBox::Click();
  // A click on the item already reported is no change; FLastSel holds the index Change last saw.
  if (FLastSel != ItemIndex()) Change();
}

void TFileListBox::Change()
{
  // The index is noted and the edit filled before the event, so a handler already finds the new
  // state in both.
  FLastSel = ItemIndex();
  if (FFileEdit) {
    String Name = FLastSel >= 0 ? ItemName(FLastSel) : String();
    // With nothing selected the edit shows the mask, which ApplyFilePath would take back as a
    // mask.
    SetControlText(FFileEdit, Name.empty() ? FMask : Name);
  }
  FOnChange(this);
}

void TFileListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
  // An OnDrawItem handler takes over the whole row; nothing below is painted then.
  if (FOnDrawItem.Assigned()) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  String Text = Items()->Strings(Index);
  TCanvas& C = *Canvas();
  if (!FShowGlyphs) {
    C.FillRect(Rect);
    C.TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - C.TextHeight(Text)) / 2, Text);
    return;
  }
  bool Folder = Text.size() > 2 && Text.front() == '[';
  DrawGlyphItem(C, Rect, 0, Text, [&](Integer X, Integer Y) {
    if (Folder) DrawFolderGlyph(C, X, Y, false);
    else DrawPageGlyph(C, X, Y);
  });
}

// ---------------------------------------------------------------------------------------------------
// TDirectoryListBox

CORVANE_PUBLISHED(TDirectoryListBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Align");
  C.Publish("Anchors");
  C.Publish("Color");
  C.Publish("Columns");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TDirectoryListBox::IsCtl3DStored);
  C.Property("DirLabel", &TDirectoryListBox::DirLabel, &TDirectoryListBox::SetDirLabel);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Property("FileList", &TDirectoryListBox::FileList, &TDirectoryListBox::SetFileList);
  C.Publish("Font");
  C.Publish("IntegralHeight");
  C.Publish("ItemHeight");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Property("OnChange", &TDirectoryListBox::FOnChange, &TDirectoryListBox::FOnChange);
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnMouseDown");
  C.Publish("OnMouseMove");
  C.Publish("OnMouseUp");
  C.Publish("OnStartDrag");
}

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
  // Unlike the file list this one is not sorted: the path must stay in order from the root down,
  // and FLevels and FOpenCount count on the items' positions. ReadDirectoryNames sorts the
  // subfolders itself.
  SetStyle(lbOwnerDrawFixed);
  SetItemHeight(16);
  FDirectory = CheckedFolder(GetCurrentDir());
}

TDirectoryListBox::~TDirectoryListBox()
{
  // The file list keeps a plain pointer back to this object. It is cleared only if it still points
  // here, since another directory list may have taken the file list over.
  if (FFileList && FFileList->FDirList == this) FFileList->FDirList = nullptr;
}

void TDirectoryListBox::CreateWnd()
{
  TCustomListBox::CreateWnd();
  if (!ComponentState().Contains(csLoading)) ReadDirectoryNames();
}

void TDirectoryListBox::Loaded()
{
  TCustomListBox::Loaded();
  if (HandleAllocated()) ReadDirectoryNames();
  // SetFileList, SetDirLabel and SetDirectory pass nothing on during loading, so the folder is
  // handed to both links here, once, without OnChange.
  UpdateLinks();
}

void TDirectoryListBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFileList) FFileList = nullptr;
  if (AComponent == FDirLabel) FDirLabel = nullptr;
}

// The path's folders from the root down, each indented one step more, then the open folder's subfolders.
void TDirectoryListBox::ReadDirectoryNames()
{
  if (!HandleAllocated() && !Parent()) return;
  std::vector<String> Path;
  String Rest = FDirectory;
  String Root = ExtractFileDrive(Rest);
  // For C:\Docs\Work the drive is "C:" and the first item "C:\". The loop then starts at the
  // backslash, skips the empty part before it and adds "Docs" and "Work".
  Path.push_back(IncludeTrailingPathDelimiter(Root));
  for (size_t Start = Root.size(); Start < Rest.size();) {
    size_t End = Rest.find('\\', Start);
    String Part = Rest.substr(Start, End == String::npos ? String::npos : End - Start);
    if (!Part.empty()) Path.push_back(Part);
    if (End == String::npos) break;
    Start = End + 1;
  }
  std::vector<String> Subfolders;
  ForEachEntry(FDirectory, "*", [&](const String& Name, DWORD Attr) {
    // Hidden folders are left out, as are the two dot entries; the path's own items serve for
    // going up.
    if ((Attr & FILE_ATTRIBUTE_DIRECTORY) && Name != "." && Name != ".." && !(Attr & FILE_ATTRIBUTE_HIDDEN))
      Subfolders.push_back(Name);
  });
  std::sort(Subfolders.begin(), Subfolders.end(), SortsBefore);
  TStrings* List = Items();
  FLevels.clear();
  List->BeginUpdate();
  {
    TScopeExit Finally([&] { List->EndUpdate(); });
    List->Clear();
    for (size_t I = 0; I < Path.size(); ++I) {
      List->Add(Path[I]);
      // FLevels runs parallel to the items, one entry for each. With C:\Docs\Work the path gets
      // levels 0, 1 and 2, and the subfolders get 3.
      FLevels.push_back(Integer(I));
    }
    for (const String& Name : Subfolders) {
      List->Add(Name);
      FLevels.push_back(Integer(Path.size()));
    }
  }
  FOpenCount = Integer(Path.size());
  // Selects the open folder, the last item of the path. Items before FOpenCount are the path,
  // those from it on are subfolders, and GetItemPath relies on this border.
  SetItemIndex(FOpenCount - 1);
}

String TDirectoryListBox::GetItemPath(Integer Index)
{
  if (Index < 0 || Index >= Items()->Count()) throw EListError::CreateFmt(SysConst::SListIndexError, {Index});
  // A subfolder's path is the open folder and its name. An item of the path is joined from the
  // root down to it instead: in C:\Docs\Work, index 1 gives "C:\Docs".
  if (Index >= FOpenCount) return JoinPath(FDirectory, Items()->Strings(Index));
  String Result = Items()->Strings(0);
  for (Integer I = 1; I <= Index; ++I) Result = JoinPath(Result, Items()->Strings(I));
  return Result;
}

// Opens the selected item, shared by double click and Enter. Nothing happens without a selection,
// and the folder already open is turned away by SetDirectory.
void TDirectoryListBox::OpenCurrent()
{
  Integer Index = ItemIndex();
  if (Index >= 0) SetDirectory(GetItemPath(Index));
}

void TDirectoryListBox::SetDirectory(const String& Value)
{
  String Folder = CheckedFolder(Value);
  if (SameText(Folder, FDirectory)) return;
  FDirectory = Folder;
  // During loading only the folder is kept; Loaded reads it and passes it on.
  if (ComponentState().Contains(csLoading)) return;
  // The list is rebuilt before Change, so linked controls and handlers see the items of the new
  // folder.
  ReadDirectoryNames();
  Change();
}

// The first letter of the folder in lower case, whatever case the folder was given in.
Char TDirectoryListBox::Drive() const { return Char(std::tolower(static_cast<unsigned char>(FDirectory[0]))); }

void TDirectoryListBox::SetDrive(Char Value)
{
  Char Letter = Char(std::toupper(static_cast<unsigned char>(Value)));
  // The range is tested first, because the shift is meaningful only for a letter: 'D' tests bit 3
  // of the drive mask.
  if (Letter < 'A' || Letter > 'Z' || !(GetLogicalDrives() & (1u << (Letter - 'A'))))
    throw EInOutError(Format(SInvalidDrive, {String(1, Value)}), ERROR_INVALID_DRIVE);
  // The drive already open keeps its folder instead of jumping to another one.
  if (Letter == Char(std::toupper(static_cast<unsigned char>(FDirectory[0])))) return;
  // The drive's current folder, as the system remembers it for the process.
  wchar_t Buffer[MAX_PATH];
  wchar_t Drive[] = {wchar_t(Letter), L':', 0};
  DWORD Len = GetFullPathNameW(Drive, MAX_PATH, Buffer, nullptr);
  // A result of MAX_PATH or more means the buffer was too small and holds no usable path. Then, or
  // if the folder no longer exists, the drive's root is opened.
  String Folder = Len > 0 && Len < MAX_PATH ? FromWide(Buffer) : String(1, Letter) + ":\\";
  SetDirectory(DirectoryExists(Folder) ? Folder : String(1, Letter) + ":\\");
}

// Links both ways: this list sends its folder to the file list, and the file list sends folder
// changes back through FDirList. The old file list must lose its pointer first, or it would go on
// moving this list.
void TDirectoryListBox::SetFileList(TFileListBox* Value)
{
  if (Value == FFileList) return;
  if (FFileList) {
    FFileList->RemoveFreeNotification(this);
    if (FFileList->FDirList == this) FFileList->FDirList = nullptr;
  }
  FFileList = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->FDirList = this;
  }
  // The newly linked file list goes to this list's folder at once; its own folder is not taken
  // over.
  if (!ComponentState().Contains(csLoading)) UpdateLinks();
}

void TDirectoryListBox::SetDirLabel(TControl* Value)
{
  if (Value == FDirLabel) return;
  if (FDirLabel) FDirLabel->RemoveFreeNotification(this);
  FDirLabel = Value;
  if (Value) Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading)) UpdateLinks();
}

// Passes the folder on to the file list and the label. It calls the file list's own SetDirectory,
// which does not come back through FDirList, so the two lists cannot call each other endlessly.
void TDirectoryListBox::UpdateLinks()
{
  if (FFileList) FFileList->SetDirectory(FDirectory);
  SetControlText(FDirLabel, FDirectory);
}

void TDirectoryListBox::Change()
{
  // The links follow first, so an OnChange handler finds the file list already in the new folder.
  UpdateLinks();
  FOnChange(this);
}

void TDirectoryListBox::DblClick()
{
  TCustomListBox::DblClick();
  OpenCurrent();
}

void TDirectoryListBox::KeyPress(Char& Key)
{
  TCustomListBox::KeyPress(Key);
  // Key is tested after the inherited call, which gets it by reference; if it is changed there,
  // the folder is not opened.
  if (Key == '\r') OpenCurrent();
}

void TDirectoryListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
  if (FOnDrawItem.Assigned()) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas& C = *Canvas();
  // Each level moves the row 8 pixels to the right, so level 3 starts 24 pixels in. A row without
  // an entry in FLevels is drawn without indent.
  Integer Level = Index < Integer(FLevels.size()) ? FLevels[size_t(Index)] : 0;
  bool Open = Index < FOpenCount;
  DrawGlyphItem(C, Rect, Level * 8, Items()->Strings(Index),
                [&](Integer X, Integer Y) { DrawFolderGlyph(C, X, Y, Open); });
}

// ---------------------------------------------------------------------------------------------------
// TDriveComboBox

CORVANE_PUBLISHED(TDriveComboBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Anchors");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TDriveComboBox::IsCtl3DStored);
  C.Property("DirList", &TDriveComboBox::DirList, &TDriveComboBox::SetDirList);
  C.Publish("DragMode");
  C.Publish("DragCursor");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Property("TextCase", &TDriveComboBox::TextCase, &TDriveComboBox::SetTextCase).Default(tcLowerCase);
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnDropDown");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnStartDrag");
}

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
  SetStyle(csOwnerDrawFixed);
  SetItemHeight(16);
  // FDrive is kept in lower case, and SelectDrive and Change lower the item's letter before
  // comparing, so TextCase does not affect the match.
  FDrive = Char(std::tolower(static_cast<unsigned char>(CheckedFolder(GetCurrentDir())[0])));
}

TDriveComboBox::~TDriveComboBox() = default;

TDriveType TDriveComboBox::DriveTypeOf(Char Letter)
{
  // GetDriveTypeW needs the root with its backslash, such as "C:\".
  wchar_t Root[] = {wchar_t(std::toupper(static_cast<unsigned char>(Letter))), L':', L'\\', 0};
  switch (GetDriveTypeW(Root)) {
    case DRIVE_NO_ROOT_DIR: return dtNoDrive;
    // Windows calls other removable drives by this type too, so a memory stick can count as
    // dtFloppy.
    case DRIVE_REMOVABLE: return dtFloppy;
    case DRIVE_FIXED: return dtFixed;
    case DRIVE_REMOTE: return dtNetwork;
    case DRIVE_CDROM: return dtCDROM;
    case DRIVE_RAMDISK: return dtRAM;
    default: return dtUnknown;
  }
}

// Each drive as "c: [volume]"; a removable drive's volume is not asked for (it may hold no disk).
void TDriveComboBox::BuildList()
{
  TStrings* List = Items();
  FTypes.clear();
  List->BeginUpdate();
  List->Clear();
  DWORD Drives = GetLogicalDrives();
  for (Integer I = 0; I < 26; ++I) {
    if (!(Drives & (1u << I))) continue;
    Char Letter = Char('a' + I);
    TDriveType Kind = DriveTypeOf(Letter);
    // The letter must stay the first character of the item, since SelectDrive and Change read the
    // drive from there.
    String Text = String(1, Letter) + ":";
    if (Kind != dtFloppy && Kind != dtNoDrive) {
      wchar_t Root[] = {wchar_t('A' + I), L':', L'\\', 0};
      wchar_t Volume[MAX_PATH + 1] = {};
      // Without a readable volume, as in an empty CD drive, or with an unnamed one, the item is
      // the letter and colon alone.
      if (GetVolumeInformationW(Root, Volume, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) && Volume[0])
        Text += " [" + FromWide(Volume) + "]";
    }
    List->Add(FTextCase == tcLowerCase ? AnsiLowerCase(Text) : UpperCase(Text));
    // FTypes follows the items one for one, which lets DrawItem find the kind of a row without
    // asking the system at each painting.
    FTypes.push_back(Kind);
  }
  List->EndUpdate();
  // Clearing the list lost the selection, so the row of FDrive is looked up again.
  SelectDrive();
}

// Selects the row whose letter is FDrive. If there is none, for example because the drive has
// gone, the selection is left alone.
void TDriveComboBox::SelectDrive()
{
  for (Integer I = 0; I < Items()->Count(); ++I) {
    String S = Items()->Strings(I);
    if (!S.empty() && std::tolower(static_cast<unsigned char>(S[0])) == FDrive) {
      SetItemIndex(I);
      return;
    }
  }
}

void TDriveComboBox::CreateWnd()
{
  TCustomComboBox::CreateWnd();
  BuildList();
}

void TDriveComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDirList) FDirList = nullptr;
}

// Makes Value the drive, in either letter case, and moves a linked directory list to it. A letter
// without a drive raises EInOutError before anything changes, and the drive already set does
// nothing.
void TDriveComboBox::SetDrive(Char Value)
{
  Char Letter = Char(std::tolower(static_cast<unsigned char>(Value)));
  if (Letter < 'a' || Letter > 'z' || !(GetLogicalDrives() & (1u << (Letter - 'a'))))
    throw EInOutError(Format(SInvalidDrive, {String(1, Value)}), ERROR_INVALID_DRIVE);
  if (Letter == FDrive) return;
  FDrive = Letter;
  if (FDirList) FDirList->SetDrive(Letter);
  if (HandleAllocated()) SelectDrive();
  // The inherited Change is called on purpose: the one of this class would find the chosen letter
  // equal to FDrive and return before reaching it.
  TCustomComboBox::Change();
}

// Linking moves nothing: the directory list stays in its folder until the next change of drive.
void TDriveComboBox::SetDirList(TDirectoryListBox* Value)
{
  if (Value == FDirList) return;
  if (FDirList) FDirList->RemoveFreeNotification(this);
  FDirList = Value;
  if (Value) Value->FreeNotification(this);
}

void TDriveComboBox::SetTextCase(TTextCase Value)
{
  if (Value == FTextCase) return;
  FTextCase = Value;
  // The case is built into the item texts, so they are made again; without a window CreateWnd does
  // it later.
  if (HandleAllocated()) BuildList();
}

// A drive chosen in the list becomes Drive; one that cannot be read puts the old drive back.
void TDriveComboBox::Change()
{
  Integer Index = ItemIndex();
  if (Index < 0) return;
  String S = Items()->Strings(Index);
  Char Chosen = Char(std::tolower(static_cast<unsigned char>(S[0])));
  // Choosing the current drive again ends here, so the inherited Change is not reached.
  if (Chosen == FDrive) return;
  TScopeExit Undo([&] { SelectDrive(); });
  SetDrive(Chosen);
  Undo.Dismiss();
}

void TDriveComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
  if (FOnDrawItem.Assigned()) {
    TCustomComboBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas& C = *Canvas();
  // A row without an entry in FTypes is drawn as a fixed drive.
  TDriveType Kind = Index < Integer(FTypes.size()) ? FTypes[size_t(Index)] : dtFixed;
  DrawGlyphItem(C, Rect, 0, Items()->Strings(Index), [&](Integer X, Integer Y) { DrawDriveGlyph(C, X, Y, Kind); });
}

// ---------------------------------------------------------------------------------------------------
// TFilterComboBox

CORVANE_PUBLISHED(TFilterComboBox, C)
{
  PublishLaterVersions(C);
  C.Publish("Anchors");
  C.Publish("Color");
  C.Publish("Constraints");
  C.Publish("Ctl3D").NoDefault().Stored(&TFilterComboBox::IsCtl3DStored);
  C.Publish("DragMode");
  C.Publish("DragCursor");
  C.Publish("Enabled");
  C.Property("FileList", &TFilterComboBox::FileList, &TFilterComboBox::SetFileList);
  C.Property("Filter", &TFilterComboBox::Filter, &TFilterComboBox::SetFilter).Stored(&TFilterComboBox::IsFilterStored);
  C.Publish("Font");
  C.Publish("ParentColor");
  C.Publish("ParentCtl3D");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("OnChange");
  C.Publish("OnClick");
  C.Publish("OnDblClick");
  C.Publish("OnDragDrop");
  C.Publish("OnDragOver");
  C.Publish("OnDropDown");
  C.Publish("OnEndDrag");
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnStartDrag");
}

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner), FFilter(SDefaultFilter)
{
  // A plain drop-down list lets the user choose a description but not type a mask.
  SetStyle(csDropDownList);
}

TFilterComboBox::~TFilterComboBox() = default;

bool TFilterComboBox::IsFilterStored() const { return FFilter != SDefaultFilter; }

// Replaces the pairs of description and mask. An existing window gets its list rebuilt with the
// first pair selected; otherwise CreateWnd builds it.
void TFilterComboBox::SetFilter(const String& Value)
{
  if (Value == FFilter) return;
  FFilter = Value;
  if (HandleAllocated()) BuildList();
}

void TFilterComboBox::BuildList()
{
  FMasks.clear();
  TStrings* List = Items();
  List->BeginUpdate();
  List->Clear();
  size_t Start = 0;
  // Each round takes one pair: "Text|*.txt|All|*.*" gives the items "Text" and "All" with the
  // masks "*.txt" and "*.*". A bar at the very end leaves Start at the text's length, where no
  // further bar is found and the loop ends.
  while (Start <= FFilter.size()) {
    size_t Bar = FFilter.find('|', Start);
    if (Bar == String::npos) break;  // a description without its mask
    size_t End = FFilter.find('|', Bar + 1);
    String Description = FFilter.substr(Start, Bar - Start);
    String Masks = FFilter.substr(Bar + 1, End == String::npos ? String::npos : End - Bar - 1);
    List->Add(Description);
    // One mask is kept for each item, in the same order. It may hold several patterns separated by
    // semicolons, which the file list splits.
    FMasks.push_back(Masks);
    if (End == String::npos) break;
    Start = End + 1;
  }
  List->EndUpdate();
  if (!FMasks.empty()) SetItemIndex(0);
}

String TFilterComboBox::Mask()
{
  // The selection is asked for only when there is a window. Without one, or with nothing selected,
  // the first mask counts; before the list was ever built there is none and the result is empty.
  Integer Index = HandleAllocated() ? ItemIndex() : -1;
  if (Index < 0 || Index >= Integer(FMasks.size())) return FMasks.empty() ? String() : FMasks.front();
  return FMasks[size_t(Index)];
}

void TFilterComboBox::CreateWnd()
{
  TCustomComboBox::CreateWnd();
  BuildList();
}

void TFilterComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFileList) FFileList = nullptr;
}

// Linking does not pass the mask on; the file list keeps its own until Change runs.
void TFilterComboBox::SetFileList(TFileListBox* Value)
{
  if (Value == FFileList) return;
  if (FFileList) FFileList->RemoveFreeNotification(this);
  FFileList = Value;
  if (Value) Value->FreeNotification(this);
}

void TFilterComboBox::Change()
{
  // The file list is filtered before the inherited call, so code run from there already finds the
  // new files.
  if (FFileList) FFileList->SetMask(Mask());
  TCustomComboBox::Change();
}

void RegisterFileControls()
{
  // One class stands for all four, since they are registered together; a second call finds it and
  // does nothing.
  if (!GetClass("TFileListBox"))
    RegisterClasses({TFileListBox::StaticClass(), TDirectoryListBox::StaticClass(), TDriveComboBox::StaticClass(),
                     TFilterComboBox::StaticClass()});
}
