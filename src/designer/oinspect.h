#pragma once
// Unit oinspect: the object inspector grid. TCustomObjectInspector shows the published properties (or the
// events) of the inspected objects in two columns, one row per property with expandable sub-properties,
// optionally under categories and with other names (oinspectAliases.h), and edits the current row's value
// in place. It knows no property type: the rows come from the class library's design-time interface, one
// property editor each, and values go back through them (SetValue), after which the command bus hears of
// it (OCM_MODIFIED with the inspected objects and the property's path). TPropertyHelp shows the current
// row's description. Windows only.
#include <memory>
#include <optional>
#include <vector>

#include "designer/oinspectAliases.h"
#include "foundation/OCGen.h"
#include "foundation/oceditProp.h"
#include "platform/classes/Lists.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/Menus.h"

class TCustomObjectInspector;
class TFDesigner;

CORVANE_ENUM(TOIOption, oiHorzLine, oiVertLine, oiJoinControls, oiSunkenEditor, oiVertLine3D, oiUseAliases,
             oiUseGroups, oiEditBorder, oiSmartPopup, oiUnSorted, oiEnterMoveDown, oiTabMoveDown, oiShowActiveX,
             oiShowAxHelp);
CORVANE_SET(TOIOptions, TOIOption);
// The enumeration's value names are the plain words the form files store; reached as OIExpand::Default.
namespace OIExpand {
CORVANE_ENUM(TExpandMode, Default, AutoExpand, AlwaysExpand);
}  // namespace OIExpand
using OIExpand::TExpandMode;
CORVANE_ENUM(TLineStyle, SolidLine, DottedLine);
CORVANE_ENUM(TInspectorStyle, isDelphi, isVB, isCustom);

CORVANE_EVENT(TOnShowProc, void(TObject* Sender, TPropertyEditor* PropEdit, Boolean& show));
CORVANE_EVENT(TChangeValueProc, void(TObject* Sender, TPropertyEditor* PropEdit, String& newval));
CORVANE_EVENT(TEditClickProc, void(TObject* Sender, TPropertyEditor* PropEdit, Boolean& processed));
CORVANE_EVENT(TGetCellParamsProc, void(TObject* Sender, TPropertyEditor* PropEdit, Integer Column, TFont* Font));
CORVANE_EVENT(TDrawCellProc,
              void(TObject* Sender, TPropertyEditor* PropEdit, Integer Column, TRect ARect, Boolean& Processed));
CORVANE_EVENT(TSplitterNotifyProc, void(TObject* Sender, Integer X));

// The options the two style presets own (the others are the user's): oiHorzLine, oiVertLine, oiSunkenEditor,
// oiVertLine3D, oiEditBorder.
inline constexpr TOIOptions StyleOwnedOptions = TOIOptions::FromBits(0xC09B);
inline constexpr TOIOptions InitialOptions = TOIOptions::FromBits(0x217B);
inline constexpr TTypeKinds PropertiesFilter = TTypeKinds::FromBits(0xFEFF);
inline constexpr TTypeKinds EventsFilter = TTypeKinds::FromBits(0x0100);

// The inspector's colours; a change of any tells OnChange.
class TOIColors : public TPersistent {
  CORVANE_CLASS(TOIColors, TPersistent, "oinspect")
public:
  TOIColors() = default;
  void Assign(TPersistent* Source) override;

  TColor BackColor() const { return FColors[0]; }
  TColor Col0Color() const { return FColors[1]; }
  TColor Col1Color() const { return FColors[2]; }
  TColor VertLineColor() const { return FColors[3]; }
  TColor HorzLineColor() const { return FColors[4]; }
  TColor HighlightColor() const { return FColors[5]; }
  TColor HighlightBkgnd() const { return FColors[6]; }
  // Index: the colour in the order above.
  TColor Get(Integer Index) const { return FColors[size_t(Index)]; }
  void Set(Integer Index, TColor Value);

  TNotifyEvent OnChange;

private:
  TColor FColors[7] = {clBtnFace, clBlack, clNavy, clBlack, clBtnShadow, clBlack, clBlack};
};

// One row: a property (its editor, display name, depth and expansion) or a category.
struct TInfoRec {
  std::shared_ptr<TPropertyEditor> Editor;  // nil for a category row; category members share their editor
  String Name;
  Integer Level = 0;
  Byte Expand = 0;  // 0 not expandable, 1 expanded, 2 collapsed
  bool AutoExpandFlag = false;
  bool AlwaysExpandFlag = false;
  bool NeverExpandFlag = false;
  bool NeverShowFlag = false;
  Integer Group = -1;
  bool IsGroup = false;
  TClass EditClass = nullptr;
  TClass PopupClass = nullptr;
};

// The in-place editor of the current row: a property-bound control bound to the row's editor.
class TOInplaceEdit : public TOCCustomPropEditor {
  CORVANE_CLASS(TOInplaceEdit, TOCCustomPropEditor, "oinspect")
public:
  using CorvaneOwner = TComponent;
  explicit TOInplaceEdit(TComponent* AOwner);

  TCustomObjectInspector* Inspector() const { return FInspector; }
  DWORD ShownAt() const { return FShownAt; }
  void SetShownAt(DWORD Value) { FShownAt = Value; }
  bool RefreshAfterCommit() const { return FRefreshAfterCommit; }
  void SetRefreshAfterCommit(bool Value) { FRefreshAfterCommit = Value; }
  void Invalidate() override;

  using TCustomOCEdit::SetButton1Handler;

  TClass PropEditClass() override;
  TClass PropPopupClass() override;

protected:
  void ApplyText() override;
  void PopupToText() override;
  void CheckEditClass(TClass& AClass) override;
  // Unbound, the editor keeps the inner editor it has (rows come and go as the user moves).
  TClass DefaultEditClass() override { return Edit() ? Edit()->ClassType() : nullptr; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  friend class TCustomObjectInspector;
  void WMRButtonUp(TWMMouse& Message);
  void WMGetDlgCode(TMessage& Message);
  void CMWantSpecialKey(TMessage& Message);

  TCustomObjectInspector* FInspector = nullptr;
  DWORD FShownAt = 0;
  bool FRefreshAfterCommit = false;
};

// ---------------------------------------------------------------------------------------------------
// TCustomObjectInspector

class TCustomObjectInspector : public TCustomGrid {
  CORVANE_CLASS(TCustomObjectInspector, TCustomGrid, "oinspect")
public:
  explicit TCustomObjectInspector(TComponent* AOwner);
  ~TCustomObjectInspector() override;

  // What is inspected. SetComponent(nil) empties the grid; the same single object again only re-reads the
  // values. A pending typed value is written before the selection changes; refused, it is shown and the
  // selection changes all the same.
  void SetComponent(TPersistent* AComponent);
  void SetSelection(const TList* List);
  TPersistent* Component() const { return FSelection.empty() ? nullptr : FSelection[0]; }
  const std::vector<TPersistent*>& Selection() const { return FSelection; }
  // A designer to use in place of the selection's own (nil: the selection's, else the private one).
  TFormDesigner* Designer() const { return FDesigner; }
  void SetDesigner(TFormDesigner* Value);
  TFormDesigner* CurrentDesigner() const { return FCurrentDesigner; }
  void Rebuild() { RebuildRows(); }
  // The value shown by the editor, read again, and every other value cell repainted.
  void RefreshValues();
  // Writes NewValue through PropEditor (nothing when it is the value already, or OnChangePropValue makes
  // it so), then OCM_MODIFIED with the selection and the property's path. A refused value raises from here.
  void CommitPropValue(TPropertyEditor* PropEditor, String NewValue);
  // The row's path of display names ("Font.Style"), "::" + name for a category, '' when empty.
  String GetFullPropName(Integer Index);
  // The row's path of property names ("Font.Size"), whatever the rows are called.
  String GetPropPath(Integer Index);

  // The rows.
  Integer RowTotal() const { return Integer(FRows.size()); }
  TInfoRec* Rows(Integer Index) const { return FRows[size_t(Index)].get(); }
  // The first row whose full name is FullName (any case), -1 when none.
  Integer FindRow(const String& FullName);
  Integer ActiveRow() const { return FActiveRow; }
  // Makes Index the row being edited, the grid's current row with the in-place editor on it.
  void SetActiveRow(Integer Index);
  TOInplaceEdit* InplaceEditor() const { return FInplaceEditor; }
  bool EditorActive() const { return FEditorActive; }

  // Expansion.
  void ToggleRow(Integer Index);
  void ExpandCategory(Integer Index);
  void CollapseRow(Integer Index);
  void ExpandAll();
  // Expands the collapsed rows at and below Index deeper than it (keypad multiply).
  void ExpandBranch(Integer Index);

  // The in-place editor and the grid around it.
  void ShowEditor(Integer Row);
  void HideEditor();
  void PlaceEditor();
  void SyncEditor();
  void EditRow(Integer Row);
  void ShowSmartPopup(Integer X, Integer Y);
  void UpdateScrollBar();
  void ApplyDelphiStyle();
  void ApplyVBStyle();
  // The height of a row with the line under it: lines, hit tests and scrolling go by it.
  Integer RowPitch() const { return DefaultRowHeight() + GridLineWidth(); }

  // Aliases and descriptions.
  TStrings* Aliases() const { return FAliases.get(); }
  // Takes Value's text when it parses; otherwise raises the parse error and keeps the text it had.
  void SetAliases(TStrings* Value);
  TStrings* Descriptions() const { return FDescriptions.get(); }
  void SetDescriptions(TStrings* Value) { FDescriptions->Assign(Value); }
  const TAliasTable& AliasTable() const { return FAliasTable; }
  // The entry of a bare property name while aliases or categories are on.
  const TPInfo* FindAlias(const String& Name);
  void RebuildDescriptionIndex();
  virtual void GetPropDescription(String& Text);

  // Properties.
  TOIColors* Colors() const { return FColors.get(); }
  void SetColors(TOIColors* Value);
  TExpandMode ExpandMode() const { return FExpandMode; }
  void SetExpandMode(TExpandMode Value);
  TTypeKinds Filter() const { return FFilter; }
  void SetFilter(TTypeKinds Value);
  Integer FixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(Integer Value);
  TFont* GroupFont() const { return FGroupFont.get(); }
  void SetGroupFont(TFont* Value);
  TLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TLineStyle Value);
  TOIOptions Options() const { return FOptions; }
  void SetOptions(TOIOptions Value);
  const String& OtherGroupName() const { return FOtherGroupName; }
  void SetOtherGroupName(const String& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  Integer SplitterSize() const { return FSplitterSize; }
  void SetSplitterSize(Integer Value) { FSplitterSize = Value; }
  TInspectorStyle Style() const { return FStyle; }
  void SetStyle(TInspectorStyle Value);
  TOnShowProc OnShowProperty() const { return FOnShowProperty; }
  void SetOnShowProperty(TOnShowProc Value);
  TGetCellParamsProc OnGetCellParams() const { return FOnGetCellParams; }
  void SetOnGetCellParams(TGetCellParamsProc Value);

  TNotifyEvent FOnActivePropertyChanged;
  TChangeValueProc FOnChangePropValue;
  TChangeValueProc FOnChangedPropValue;
  TNotifyEvent FOnComponentChanged;
  TDrawCellProc FOnDrawCell;
  TEditClickProc FOnEditButtonClick;
  TSplitterNotifyProc FOnSplitterMoving;
  TSplitterNotifyProc FOnSplitterMoved;

  // Virtual operations.
  virtual void ShowHelp() {}
  virtual TClass GetInplaceEditorClass();
  virtual void ComponentChanged();
  virtual void GetPropertyEditors(const TComponentList& Components, TTypeKinds AFilter, TFormDesigner* ADesigner,
                                  const TGetPropEditProc& Proc);
  virtual bool IsEmpty();
  virtual bool HasExpandableRows();
  virtual void EditorAttached(TOInplaceEdit* Edit, TPropertyEditor* PropEditor);
  virtual bool WantsKey(Word Key, TShiftState Shift);
  virtual TClass GetEditClass(TPropertyEditor* PropEditor);
  virtual TClass GetPopupClass(TPropertyEditor* PropEditor);

  void SetParent(TWinControl* AParent) override;
  void Invalidate() override;

protected:
  void RebuildRows();
  void RestoreExpansion();
  void ParseAliases();
  void ActivePropertyChanged();
  void SetDesignerRoot(TPersistent* Instance);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(Integer, Integer) override { return true; }
  void TopLeftChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;

private:
  friend class TOInplaceEdit;

  void AddPropertyRow(std::unique_ptr<TPropertyEditor> Editor);
  // Marks Index active, leaving the grid's row and the editor where they are.
  void MarkActiveRow(Integer Index);
  // Moves the gathered rows into FRows at Position (sorted by name unless Unsorted), giving their count.
  Integer InsertGathered(Integer Position, bool Sorted);
  std::unique_ptr<TInfoRec> MemberRow(const TInfoRec& Flat);
  bool Belongs(const TInfoRec& Flat, Integer Group) const;
  Integer ParentRow(Integer Index) const;
  // False where expanding the row would lead back to an object already on its path.
  bool LeadsToNewObjects(Integer Index, const std::vector<std::unique_ptr<TPropertyEditor>>& Sub);
  void ExpandProperty(Integer Index);
  void SetRows(Integer Count);
  void FreeRows();
  void ColorsChanged(TObject* Sender);
  void GroupFontChanged(TObject* Sender);
  void AliasesChanged(TObject* Sender);
  void DescriptionsChanged(TObject* Sender);
  void DrawLines();
  void HorzLine(TCanvas* C, Integer Y, TColor Color, bool Dotted);
  void PaintValueCell(TCanvas* C, TInfoRec& Row, const TRect& Rect, bool Sunken);
  void CancelSplitter();
  void DrawSplitterLine();
  void CommitPending();
  bool IsCategory(Integer Index) const;
  void EditButtonClick(TObject* Sender);
  void MoveRow(Integer NewRow);

  void WMVScroll(TWMScroll& Message);
  void WMSize(TWMSize& Message);
  void UpdateRowHeight();
  void WMSetFocus(TMessage& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMNCHitTest(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void CMWantSpecialKey(TMessage& Message);
  void CMDesignHitTest(TWMMouse& Message);
  void WMContextMenu(TWMContextMenu& Message);
  void OCMModified(TMessage& Message);
  void OCMSelectionChanged(TMessage& Message);

  std::vector<TPersistent*> FSelection;
  std::vector<std::unique_ptr<TInfoRec>> FRows;
  std::vector<std::unique_ptr<TInfoRec>> FFlatRows;
  std::vector<std::unique_ptr<TInfoRec>> FGathered;  // during a rebuild or an expansion
  TAliasTable FAliasTable;
  TDescriptionIndex FDescriptionIndex;
  std::unique_ptr<TStringList> FAliases;
  String FLastGoodAliases;
  std::unique_ptr<TStringList> FDescriptions;
  std::vector<String> FExpandedNames;
  std::vector<String> FCollapsedNames;
  Integer FActiveRow = 0;
  TOInplaceEdit* FInplaceEditor = nullptr;
  std::unique_ptr<TFDesigner> FPrivateDesigner;
  TFormDesigner* FDesigner = nullptr;
  TFormDesigner* FCurrentDesigner = nullptr;
  std::vector<std::unique_ptr<TControl>> FEditControlCache;
  std::unique_ptr<TBitmap> FPlusGlyph;
  std::unique_ptr<TBitmap> FMinusGlyph;
  bool FNothingAdded = true;
  Integer FParentIndex = -1;

  std::unique_ptr<TOIColors> FColors;
  std::unique_ptr<TFont> FGroupFont;
  TExpandMode FExpandMode = OIExpand::Default;
  TTypeKinds FFilter = TTypeKinds::FromBits(0x7EFF);
  TLineStyle FLineStyle = DottedLine;
  TOIOptions FOptions;
  String FOtherGroupName = "Other";
  bool FReadOnly = false;
  Integer FSplitterSize = 3;
  TInspectorStyle FStyle = isDelphi;
  TOnShowProc FOnShowProperty;
  TGetCellParamsProc FOnGetCellParams;

  bool FSizingSplitter = false;
  Integer FSplitterX = 0;
  bool FClickHandled = false;
  bool FPressing = false;  // inside a press on the grid
  bool FFrameShown = true;
  bool FEditorActive = false;
  bool FSuppressUpdates = false;
  bool FCreating = true;
  TPoint FLastHit;
  std::unique_ptr<TFont> FMeasuredFont;  // the font the row height was last measured for
  struct TScrollState {
    Integer Max, Page, Pos;
    bool operator==(const TScrollState&) const = default;
  };
  std::optional<TScrollState> FScrollState;  // what the vertical bar was last set to
  TPopupMenu* FSmartPopup = nullptr;
};

// The grid that also shows an ActiveX control's own properties and events (oinspectAx.cpp) when
// oiShowActiveX is on: one row per readable and writable member of its type information, read and written
// through its IDispatch, and one per event, whose value is the bound handler's name.
class TCustomAxInspector : public TCustomObjectInspector {
  CORVANE_CLASS(TCustomAxInspector, TCustomObjectInspector, "oinspect")
public:
  explicit TCustomAxInspector(TComponent* AOwner);
  ~TCustomAxInspector() override;

  void GetPropertyEditors(const TComponentList& Components, TTypeKinds AFilter, TFormDesigner* ADesigner,
                          const TGetPropEditProc& Proc) override;
  void GetPropDescription(String& Text) override;

  // The method types of the events shown, kept for as long as the inspector lives.
  struct TAxMethodTypes;
  TAxMethodTypes& MethodTypes() { return *FMethodTypes; }

private:
  // The editors of one ActiveX holder's rows (its published ones, then its members), into Editors.
  void GatherControl(TComponent* Control, TTypeKinds AFilter, TFormDesigner* ADesigner,
                     std::vector<std::unique_ptr<TPropertyEditor>>& Editors);
  std::unique_ptr<TAxMethodTypes> FMethodTypes;
};

// The inspector a form places: the grid with its properties published.
class TObjectInspector : public TCustomAxInspector {
  CORVANE_CLASS(TObjectInspector, TCustomAxInspector, "oinspect")
public:
  using CorvaneOwner = TComponent;
  explicit TObjectInspector(TComponent* AOwner) : TCustomAxInspector(AOwner) {}

  CORVANE_STDCTRLS_WIN_MEMBERS;
  using TCustomGrid::BorderStyle;
  using TCustomGrid::SetBorderStyle;
};

// ---------------------------------------------------------------------------------------------------
// TPropertyHelp

CORVANE_ENUM(TPropHelpBorderStyle, pbsNone, pbsSingle, pbsSunken);

// The description of an inspector's current row: its full name in PropertyFont, the text word-wrapped below
// in Font. Repaints when its inspector's current row changes (OCM_ACTIVEPROPCHANGED).
class TPropertyHelp : public TCustomControl {
  CORVANE_CLASS(TPropertyHelp, TCustomControl, "oinspect")
public:
  using CorvaneOwner = TComponent;
  explicit TPropertyHelp(TComponent* AOwner);
  ~TPropertyHelp() override;

  TPropHelpBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TPropHelpBorderStyle Value);
  TCustomObjectInspector* Inspector() const { return FInspector; }
  void SetInspector(TCustomObjectInspector* Value);
  TFont* PropertyFont() const { return FPropertyFont.get(); }
  void SetPropertyFont(TFont* Value) { FPropertyFont->Assign(Value); }

  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void CMFontChanged(TMessage& Message);
  void OCMActivePropChanged(TMessage& Message);
  void PropertyFontChanged(TObject* Sender);

  TPropHelpBorderStyle FBorderStyle = pbsSunken;
  TCustomObjectInspector* FInspector = nullptr;
  std::unique_ptr<TFont> FPropertyFont;
};

// The unit's initialisation: its classes registered for the form reader.
void InitializeOInspect();
