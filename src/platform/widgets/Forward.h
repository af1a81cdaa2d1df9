/*
 * Gives the widget classes names without bodies, which is enough for a header to declare pointers,
 * references and function parameters of these types. The types stay incomplete here, so code that
 * calls a member, takes a size, derives from one or deletes one needs the header that defines it.
 * The names sit in the global namespace, and a definition placed in another namespace would be a
 * different type.
 */
#pragma once
// Forward declarations of the control families, for headers that only pass these types around.

// Buttons
class TButtonGlyph;
class TSpeedButton;
class TBitBtn;

// CheckLst
class TCheckListBox;

// ComCtrlsAnimate
class TAnimate;

// ComCtrlsBars
class TStatusPanel;
class TStatusPanels;
class TStatusBar;
class THeaderSection;
class THeaderSections;
class THeaderControl;

// ComCtrlsCoolBar
class TCoolBand;
class TCoolBands;
class TCoolBar;

// ComCtrlsDateTime
class TDateTimePicker;

// ComCtrlsHotKey
class TCustomHotKey;
class THotKey;

// ComCtrlsList
class TListColumn;
class TListColumns;
class TListItem;
class TListItems;
class TCustomListView;
class TListView;

// ComCtrlsPages
class TCustomTabControl;
class TTabControl;
class TTabSheet;
class TPageControl;

// ComCtrlsRanges
class TProgressBar;
class TTrackBar;
class TCustomUpDown;
class TUpDown;

// ComCtrlsRichEdit
class TTextAttributes;
class TParaAttributes;
class TCustomRichEdit;
class TRichEdit;

// ComCtrlsToolBar
class TToolButton;
class TToolBar;

// ComCtrlsTree
class TTreeNode;
class TTreeNodes;
class TCustomTreeView;
class TTreeView;

// CommonDialogs
class TCommonDialog;
class TOpenDialog;
class TSaveDialog;
class TFontDialog;
class TColorDialog;
class TPrinterSetupDialog;
class TPrintDialog;
class TFindDialog;
class TReplaceDialog;

// DdeMan
class TDdeClientConv;
class TDdeClientItem;
class TDdeServerConv;
class TDdeServerItem;

// ExtCtrlsWidgets
class TCustomPanel;
class TPanel;
class TBevel;
class TShape;
class TImage;
class TPaintBox;
class TSplitter;

// ExtDlgs
class TOpenPictureDialog;
class TSavePictureDialog;

// FileCtrl
class TFileListBox;
// FileCtrl.h declares this name itself as well, ahead of the file list that points back to it;
// repeating a forward declaration is legal.
class TDirectoryListBox;
class TDriveComboBox;
class TFilterComboBox;

// Grids
class TInplaceEdit;
class TCustomGrid;
class TDrawGrid;
class TStringGrid;

// Header
class THeader;

// ImgList
class TChangeLink;
class TCustomImageList;
class TImageList;

// MPlayer
class TMediaPlayer;

// Mask
class TCustomMaskEdit;
class TMaskEdit;

// Menus
class TMenuItem;
class TMenu;
class TMainMenu;
class TPopupMenu;

// Notebook
class TPage;
class TNotebook;

// OleCtnrs
class TOleContainer;

// Outline
class TOutlineNode;
class TCustomOutline;
class TOutline;

// RadioGroup
class TCustomRadioGroup;
class TRadioGroup;

// ScrollBox
class TScrollBox;
class TFrame;

// StdCtrls
class TCustomLabel;
class TLabel;
class TCustomEdit;
class TEdit;
class TCustomMemo;
class TMemo;
class TButtonControl;
class TButton;
class TCustomCheckBox;
class TCheckBox;
class TRadioButton;
class TCustomGroupBox;
class TGroupBox;
class TScrollBar;
class TCustomStaticText;
class TStaticText;

// StdCtrlsLists
class TCustomListBox;
class TListBox;
// A base class must be complete, so FileCtrl.h includes StdCtrlsLists.h for this class and
// TCustomListBox: a forward declaration would not do there.
class TCustomComboBox;
class TComboBox;

// TabNotBk
class TTabPage;
class TTabbedNotebook;

// Tabs
class TTabSet;
