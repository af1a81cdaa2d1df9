#pragma once
// The class library's FileCtrl unit: the file controls of the Win 3.1 dialogs. TFileListBox lists the files
// of a folder that match a mask; TDirectoryListBox shows a folder's path, one line a folder, with its
// subfolders below; TDriveComboBox the system's drives; TFilterComboBox the named masks of a filter. They
// are linked as the class library links them: a drive combo box moves its DirList, a directory list its
// FileList and DirLabel, a filter combo box sets its FileList's mask, and a file list writes the file
// chosen into its FileEdit. Names are in Windows form ("C:\users"). Windows only.
#include <vector>

#include "platform/widgets/StdCtrlsLists.h"

CORVANE_ENUM(TFileAttr, ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal);
CORVANE_SET(TFileType, TFileAttr);
CORVANE_ENUM(TDriveType, dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM);
CORVANE_ENUM(TTextCase, tcLowerCase, tcUpperCase);

class TDirectoryListBox;

// ---------------------------------------------------------------------------------------------------
// TFileListBox

class TFileListBox : public TCustomListBox {
  CORVANE_CLASS(TFileListBox, TCustomListBox, "FileCtrl")
public:
  explicit TFileListBox(TComponent* AOwner);
  ~TFileListBox() override;

  // The folder listed, with no trailing delimiter but a drive's root ("C:\"). A folder that does not
  // exist raises EInOutError "Directory not found: '%s'" and changes nothing.
  const String& Directory() const { return FDirectory; }
  void SetDirectory(const String& Value);
  // The chosen file with its folder, "" for none. Setting a name with a folder moves to that folder
  // first, then chooses the name when the list has it.
  String FileName();
  void SetFileName(const String& Value);
  // One or more wildcard names, separated by ';'.
  const String& Mask() const { return FMask; }
  void SetMask(const String& Value);
  bool IsMaskStored() const { return FMask != "*.*"; }
  TFileType FileType() const { return FFileType; }
  void SetFileType(TFileType Value);
  bool ShowGlyphs() const { return FShowGlyphs; }
  void SetShowGlyphs(bool Value);
  // The edit that shows the chosen file (else the mask): a reference, cleared when it goes.
  TWinControl* FileEdit() const { return FFileEdit; }
  void SetFileEdit(TWinControl* Value);
  // Takes what was typed in the edit: a folder moves there, a wildcard name becomes the mask (with a
  // folder before it, after moving there), a file name is chosen.
  void ApplyFilePath(const String& EditText);
  // Reads the folder again: the class library's Update, which here would hide the control's own (the
  // repaint that the items' updates call).
  void Reread() { ReadFileNames(); }

  TNotifyEvent FOnChange;

  CORVANE_PUBLIC(MultiSelect);
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(Ctl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  virtual void Change();
  virtual void ReadFileNames();
  void Click() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDirectoryListBox;
  // The item's text as a name in the folder (a folder item "[name]" as name).
  String ItemName(Integer Index);

  String FDirectory;
  String FMask = "*.*";
  TFileType FFileType{ftNormal};
  bool FShowGlyphs = false;
  TWinControl* FFileEdit = nullptr;
  TDirectoryListBox* FDirList = nullptr;  // the directory list whose FileList this is
  Integer FLastSel = -1;
};

// ---------------------------------------------------------------------------------------------------
// TDirectoryListBox

class TDirectoryListBox : public TCustomListBox {
  CORVANE_CLASS(TDirectoryListBox, TCustomListBox, "FileCtrl")
public:
  explicit TDirectoryListBox(TComponent* AOwner);
  ~TDirectoryListBox() override;

  // The folder shown open; the same rules as the file list's Directory.
  const String& Directory() const { return FDirectory; }
  void SetDirectory(const String& Value);
  // The drive letter of Directory; setting it moves to that drive's current folder. EInOutError for a
  // drive the system does not have.
  Char Drive() const;
  void SetDrive(Char Value);
  // The folder item Index stands for.
  String GetItemPath(Integer Index);
  // Opens the folder of the chosen item.
  void OpenCurrent();
  // Reads the folder again (the class library's Update, as with the file list).
  void Reread() { ReadDirectoryNames(); }
  TFileListBox* FileList() const { return FFileList; }
  void SetFileList(TFileListBox* Value);
  // A control whose caption shows Directory (a label).
  TControl* DirLabel() const { return FDirLabel; }
  void SetDirLabel(TControl* Value);

  TNotifyEvent FOnChange;

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(Ctl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  virtual void Change();
  virtual void ReadDirectoryNames();
  void DblClick() override;
  void KeyPress(Char& Key) override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void UpdateLinks();

  String FDirectory;
  std::vector<Integer> FLevels;  // the indent of each item; the open path's items come first
  Integer FOpenCount = 0;        // how many items the open path takes
  TFileListBox* FFileList = nullptr;
  TControl* FDirLabel = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// TDriveComboBox

class TDriveComboBox : public TCustomComboBox {
  CORVANE_CLASS(TDriveComboBox, TCustomComboBox, "FileCtrl")
public:
  explicit TDriveComboBox(TComponent* AOwner);
  ~TDriveComboBox() override;

  // The drive chosen, as a lower-case letter. EInOutError for a drive the system does not have.
  Char Drive() const { return FDrive; }
  void SetDrive(Char Value);
  TDirectoryListBox* DirList() const { return FDirList; }
  void SetDirList(TDirectoryListBox* Value);
  TTextCase TextCase() const { return FTextCase; }
  void SetTextCase(TTextCase Value);
  // Reads the system's drives again.
  void BuildList();
  // The kind of drive Letter is.
  static TDriveType DriveTypeOf(Char Letter);

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(Ctl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  void Change() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void SelectDrive();

  Char FDrive = 'c';
  TTextCase FTextCase = tcLowerCase;
  TDirectoryListBox* FDirList = nullptr;
  std::vector<TDriveType> FTypes;  // of each item
};

// ---------------------------------------------------------------------------------------------------
// TFilterComboBox

class TFilterComboBox : public TCustomComboBox {
  CORVANE_CLASS(TFilterComboBox, TCustomComboBox, "FileCtrl")
public:
  explicit TFilterComboBox(TComponent* AOwner);
  ~TFilterComboBox() override;

  // Pairs "description|mask;mask" joined by '|'; a description without its mask is left out.
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value);
  bool IsFilterStored() const;
  // The mask of the description chosen, "" for none.
  String Mask();
  TFileListBox* FileList() const { return FFileList; }
  void SetFileList(TFileListBox* Value);

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(Ctl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  using TWinControl::FOnKeyDown;
  using TWinControl::FOnKeyPress;
  using TWinControl::FOnKeyUp;

protected:
  void Change() override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void BuildList();

  String FFilter;
  std::vector<String> FMasks;
  TFileListBox* FFileList = nullptr;
};

// The FileCtrl unit's part of the widgets' start-up. Calling it again does nothing.
void RegisterFileControls();
