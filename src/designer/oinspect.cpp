/*
 * Shows the properties of the selected objects as rows of a two-column grid, edits the current
 * row's value in place, and describes the current property in a companion pane. RebuildRows
 * gathers property editors into FGathered, orders them into FRows, restores expansion and lets
 * SyncEditor put the in-place editor on the grid's current row. Typed text goes back through
 * CommitPropValue, which sets the value and broadcasts OCM_MODIFIED. FRows, the grid's row count,
 * FActiveRow and FEditorActive have to agree, so a change of FRows is followed by SetRows. Pending
 * text is committed before the selection or row changes.
 */
#include "designer/oinspect.h"

#include <algorithm>
#include <set>

#include "foundation/FDesigner.h"
#include "foundation/oceditControls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TOIColors, C)
{
  // The names share one getter and one setter, and the index picks the slot in FColors.
  // ApplyDelphiStyle and ApplyVBStyle fill the same slots by number, so an index changed here has
  // to be changed there too: slot 2 is Col1Color, which the Delphi style sets to clNavy.
  C.Property<Named::TColor>("BackColor", &TOIColors::Get, &TOIColors::Set).Index(0);
  C.Property<Named::TColor>("Col0Color", &TOIColors::Get, &TOIColors::Set).Index(1);
  C.Property<Named::TColor>("Col1Color", &TOIColors::Get, &TOIColors::Set).Index(2);
  C.Property<Named::TColor>("VertLineColor", &TOIColors::Get, &TOIColors::Set).Index(3);
  C.Property<Named::TColor>("HorzLineColor", &TOIColors::Get, &TOIColors::Set).Index(4);
  C.Property<Named::TColor>("HighlightColor", &TOIColors::Get, &TOIColors::Set).Index(5);
  C.Property<Named::TColor>("HighlightBkgnd", &TOIColors::Get, &TOIColors::Set).Index(6);
}

CORVANE_PUBLISHED(TOInplaceEdit, C)
{
  C.Message(WM_RBUTTONUP, &TOInplaceEdit::WMRButtonUp);
  C.Message(WM_GETDLGCODE, &TOInplaceEdit::WMGetDlgCode);
  C.Message(CM_WANTSPECIALKEY, &TOInplaceEdit::CMWantSpecialKey);
}

CORVANE_PUBLISHED(TCustomObjectInspector, C)
{
  C.Message(WM_VSCROLL, &TCustomObjectInspector::WMVScroll);
  C.Message(WM_SIZE, &TCustomObjectInspector::WMSize);
  C.Message(WM_CONTEXTMENU, &TCustomObjectInspector::WMContextMenu);
  C.Message(WM_SETFOCUS, &TCustomObjectInspector::WMSetFocus);
  C.Message(WM_SETCURSOR, &TCustomObjectInspector::WMSetCursor);
  C.Message(WM_NCHITTEST, &TCustomObjectInspector::WMNCHitTest);
  C.Message(WM_GETDLGCODE, &TCustomObjectInspector::WMGetDlgCode);
  C.Message(WM_ERASEBKGND, &TCustomObjectInspector::WMEraseBkgnd);
  C.Message(CM_WANTSPECIALKEY, &TCustomObjectInspector::CMWantSpecialKey);
  C.Message(CM_DESIGNHITTEST, &TCustomObjectInspector::CMDesignHitTest);
  // CommitPropValue broadcasts this message with a TList of the changed objects in WParam, and
  // OCMModified casts it back to exactly that.
  C.Message(OCM_MODIFIED, &TCustomObjectInspector::OCMModified);
  C.Message(OCM_SELECTIONCHANGED, &TCustomObjectInspector::OCMSelectionChanged);
}

CORVANE_PUBLISHED(TObjectInspector, C)
{
  C.Property("Align", &TObjectInspector::Align, &TObjectInspector::SetAlign).Default(alNone);
  C.Property("Aliases", &TObjectInspector::Aliases, &TObjectInspector::SetAliases);
  C.Property<Named::TBorderStyle>("BorderStyle", &TObjectInspector::BorderStyle, &TObjectInspector::SetBorderStyle)
      .Default(bsSingle);
  C.Property("Colors", &TObjectInspector::Colors, &TObjectInspector::SetColors);
  C.Property("Ctl3D", &TObjectInspector::Ctl3D, &TObjectInspector::SetCtl3D);
  C.Property("Descriptions", &TObjectInspector::Descriptions, &TObjectInspector::SetDescriptions);
  C.Property<Named::TCursor>("DragCursor", &TObjectInspector::DragCursor, &TObjectInspector::SetDragCursor)
      .Default(crDrag);
  C.Property("DragMode", &TObjectInspector::DragMode, &TObjectInspector::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TObjectInspector::Enabled, &TObjectInspector::SetEnabled).Default(true);
  C.Property("ExpandMode", &TObjectInspector::ExpandMode, &TObjectInspector::SetExpandMode).Default(OIExpand::Default);
  C.Property("Filter", &TObjectInspector::Filter, &TObjectInspector::SetFilter).Default(PropertiesFilter);
  C.Property("FixedColWidth", &TObjectInspector::FixedColWidth, &TObjectInspector::SetFixedColWidth);
  C.Property("Font", &TObjectInspector::Font, &TObjectInspector::SetFont).Stored(&TObjectInspector::IsFontStored);
  C.Property("GroupFont", &TObjectInspector::GroupFont, &TObjectInspector::SetGroupFont);
  C.Property("LineStyle", &TObjectInspector::LineStyle, &TObjectInspector::SetLineStyle).Default(DottedLine);
  C.Property("Options", &TObjectInspector::Options, &TObjectInspector::SetOptions);
  C.Property("OtherGroupName", &TObjectInspector::OtherGroupName, &TObjectInspector::SetOtherGroupName);
  C.Property("ParentCtl3D", &TObjectInspector::ParentCtl3D, &TObjectInspector::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &TObjectInspector::ParentFont, &TObjectInspector::SetParentFont).Default(true);
  C.Property("ParentShowHint", &TObjectInspector::ParentShowHint, &TObjectInspector::SetParentShowHint)
      .Default(true);
  C.Property("PopupMenu", &TObjectInspector::PopupMenu, &TObjectInspector::SetPopupMenu<TPopupMenu>);
  C.Property("ReadOnly", &TObjectInspector::ReadOnly, &TObjectInspector::SetReadOnly).Default(false);
  C.Property("ShowHint", &TObjectInspector::ShowHint, &TObjectInspector::SetShowHint)
      .Stored(&TObjectInspector::IsShowHintStored);
  C.Property("SplitterSize", &TObjectInspector::SplitterSize, &TObjectInspector::SetSplitterSize).Default(3);
  C.Property("Style", &TObjectInspector::Style, &TObjectInspector::SetStyle).Default(isDelphi);
  C.Property<Named::TTabOrder>("TabOrder", &TObjectInspector::TabOrder, &TObjectInspector::SetTabOrder).Default(-1);
  C.Property("TabStop", &TObjectInspector::TabStop, &TObjectInspector::SetTabStop).Default(true);
  C.Property("Visible", &TObjectInspector::Visible, &TObjectInspector::SetVisible).Default(true);
  C.Property("OnActivePropertyChanged", &TObjectInspector::FOnActivePropertyChanged,
             &TObjectInspector::FOnActivePropertyChanged);
  C.Property("OnChangePropValue", &TObjectInspector::FOnChangePropValue, &TObjectInspector::FOnChangePropValue);
  C.Property("OnChangedPropValue", &TObjectInspector::FOnChangedPropValue, &TObjectInspector::FOnChangedPropValue);
  C.Property("OnClick", &TObjectInspector::FOnClick, &TObjectInspector::FOnClick);
  C.Property("OnComponentChanged", &TObjectInspector::FOnComponentChanged, &TObjectInspector::FOnComponentChanged);
  C.Property("OnDblClick", &TObjectInspector::FOnDblClick, &TObjectInspector::FOnDblClick);
  C.Property("OnDragDrop", &TObjectInspector::FOnDragDrop, &TObjectInspector::FOnDragDrop);
  C.Property("OnDragOver", &TObjectInspector::FOnDragOver, &TObjectInspector::FOnDragOver);
  C.Property("OnDrawCell", &TObjectInspector::FOnDrawCell, &TObjectInspector::FOnDrawCell);
  C.Property("OnEditButtonClick", &TObjectInspector::FOnEditButtonClick, &TObjectInspector::FOnEditButtonClick);
  C.Property("OnEndDrag", &TObjectInspector::FOnEndDrag, &TObjectInspector::FOnEndDrag);
  // These two events go through setters while the other events are plain fields: a new handler
  // here changes how cells look or which rows exist, so the setters repaint or rebuild at once.
  C.Property("OnGetCellParams", &TObjectInspector::OnGetCellParams, &TObjectInspector::SetOnGetCellParams);
  C.Property("OnShowProperty", &TObjectInspector::OnShowProperty, &TObjectInspector::SetOnShowProperty);
  C.Property("OnSplitterMoved", &TObjectInspector::FOnSplitterMoved, &TObjectInspector::FOnSplitterMoved);
  C.Property("OnSplitterMoving", &TObjectInspector::FOnSplitterMoving, &TObjectInspector::FOnSplitterMoving);
  C.Property("OnEnter", &TObjectInspector::FOnEnter, &TObjectInspector::FOnEnter);
  C.Property("OnExit", &TObjectInspector::FOnExit, &TObjectInspector::FOnExit);
  C.Property("OnKeyDown", &TObjectInspector::FOnKeyDown, &TObjectInspector::FOnKeyDown);
  C.Property("OnKeyPress", &TObjectInspector::FOnKeyPress, &TObjectInspector::FOnKeyPress);
  C.Property("OnKeyUp", &TObjectInspector::FOnKeyUp, &TObjectInspector::FOnKeyUp);
  C.Property("OnMouseDown", &TObjectInspector::FOnMouseDown, &TObjectInspector::FOnMouseDown);
  C.Property("OnMouseMove", &TObjectInspector::FOnMouseMove, &TObjectInspector::FOnMouseMove);
  C.Property("OnMouseUp", &TObjectInspector::FOnMouseUp, &TObjectInspector::FOnMouseUp);
}

CORVANE_PUBLISHED(TPropertyHelp, C)
{
  C.Property("Align", &TPropertyHelp::Align, &TPropertyHelp::SetAlign).Default(alNone);
  C.Property("BorderStyle", &TPropertyHelp::BorderStyle, &TPropertyHelp::SetBorderStyle).Default(pbsSunken);
  C.Property<Named::TColor>("Color", &TPropertyHelp::Color, &TPropertyHelp::SetColor).Default(clBtnFace);
  C.Property<Named::TCursor>("DragCursor", &TPropertyHelp::DragCursor, &TPropertyHelp::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &TPropertyHelp::DragMode, &TPropertyHelp::SetDragMode).Default(dmManual);
  C.Property("Enabled", &TPropertyHelp::Enabled, &TPropertyHelp::SetEnabled).Default(true);
  C.Property("Font", &TPropertyHelp::Font, &TPropertyHelp::SetFont).Stored(&TPropertyHelp::IsFontStored);
  C.Property("Inspector", &TPropertyHelp::Inspector, &TPropertyHelp::SetInspector);
  C.Property("ParentColor", &TPropertyHelp::ParentColor, &TPropertyHelp::SetParentColor).Default(false);
  C.Property("ParentShowHint", &TPropertyHelp::ParentShowHint, &TPropertyHelp::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &TPropertyHelp::PopupMenu, &TPropertyHelp::SetPopupMenu<TPopupMenu>);
  C.Property("PropertyFont", &TPropertyHelp::PropertyFont, &TPropertyHelp::SetPropertyFont);
  C.Property("ShowHint", &TPropertyHelp::ShowHint, &TPropertyHelp::SetShowHint).Stored(&TPropertyHelp::IsShowHintStored);
  C.Property("Visible", &TPropertyHelp::Visible, &TPropertyHelp::SetVisible).Default(true);
  C.Property("OnClick", &TPropertyHelp::FOnClick, &TPropertyHelp::FOnClick);
  C.Property("OnDblClick", &TPropertyHelp::FOnDblClick, &TPropertyHelp::FOnDblClick);
  C.Property("OnDragDrop", &TPropertyHelp::FOnDragDrop, &TPropertyHelp::FOnDragDrop);
  C.Property("OnDragOver", &TPropertyHelp::FOnDragOver, &TPropertyHelp::FOnDragOver);
  C.Property("OnEndDrag", &TPropertyHelp::FOnEndDrag, &TPropertyHelp::FOnEndDrag);
  C.Property("OnMouseDown", &TPropertyHelp::FOnMouseDown, &TPropertyHelp::FOnMouseDown);
  C.Property("OnMouseMove", &TPropertyHelp::FOnMouseMove, &TPropertyHelp::FOnMouseMove);
  C.Property("OnMouseUp", &TPropertyHelp::FOnMouseUp, &TPropertyHelp::FOnMouseUp);
  C.Message(WM_ERASEBKGND, &TPropertyHelp::WMEraseBkgnd);
  C.Message(CM_FONTCHANGED, &TPropertyHelp::CMFontChanged);
  C.Message(OCM_ACTIVEPROPCHANGED, &TPropertyHelp::OCMActivePropChanged);
}

namespace {

constexpr Integer GlyphSize = 9;     // the expand glyphs, and the indentation unit
constexpr Integer SplitterMargin = 40;  // the column border keeps this far from either edge

// The selection as the list the bus carries (TPersistent pointers).
void FillList(TList& List, const std::vector<TPersistent*>& Objects)
{
  // The items go in as TPersistent pointers because OCMModified and SetSelection cast the untyped
  // items back to that type. Adding pointers of a derived type directly could give another address
  // under multiple inheritance, and the comparisons would fail.
  for (TPersistent* Object : Objects) List.Add(Object);
}

// What a row shows: blank where the selected objects' values differ.
String ShownValue(TPropertyEditor* Editor)
{
  // With a single object the value is shown without asking AllEqual. Two objects with widths 75
  // and 90 give an empty string, two with 75 and 75 give 75.
  if (Editor->PropCount() > 1 && !Editor->AllEqual()) return String();
  return Editor->GetValue();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TOIColors

void TOIColors::Set(Integer Index, TColor Value)
{
  // An index outside 0 to 6 and an unchanged value are both ignored, so OnChange follows a real
  // change. It is called without a check even while the style methods have it cleared, so the
  // event type has to accept a call when nothing is assigned.
  if (Index < 0 || Index >= 7 || FColors[size_t(Index)] == Value) return;
  FColors[size_t(Index)] = Value;
  OnChange(this);
}

void TOIColors::Assign(TPersistent* Source)
{
  // A source of another class is left to the base class. A null source ends there as well, since
  // the cast gives null for it.
  auto* Other = dynamic_cast<TOIColors*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  bool Changed = false;
  for (size_t I = 0; I < 7; ++I) {
    // The comparison has to come before the copy in each slot. Collecting the result in one flag
    // means a whole colour set raises one OnChange instead of up to seven.
    Changed = Changed || FColors[I] != Other->FColors[I];
    FColors[I] = Other->FColors[I];
  }
  if (Changed) OnChange(this);
}

// ---------------------------------------------------------------------------------------------------
// TCustomObjectInspector: construction and properties

TCustomObjectInspector::TCustomObjectInspector(TComponent* AOwner)
    : TCustomGrid(AOwner),
      FAliases(std::make_unique<TStringList>()),
      FDescriptions(std::make_unique<TStringList>()),
      FPrivateDesigner(std::make_unique<TFDesigner>()),
      FColors(std::make_unique<TOIColors>()),
      FGroupFont(std::make_unique<TFont>())
{
  // Owned by this component, so DestroyComponents in the destructor releases it and no explicit
  // delete is needed.
  FSmartPopup = new TPopupMenu(this);
  FColors->OnChange = Bind<&TCustomObjectInspector::ColorsChanged>(this);
  FGroupFont->SetOnChange(Bind<&TCustomObjectInspector::GroupFontChanged>(this));
  FAliases->SetOnChange(Bind<&TCustomObjectInspector::AliasesChanged>(this));
  FDescriptions->SetOnChange(Bind<&TCustomObjectInspector::DescriptionsChanged>(this));
  // Two columns, names fixed; no grid lines of the grid's own drawing, but room for the inspector's line
  // under each row: the row pitch is DefaultRowHeight + GridLineWidth everywhere.
  SetColCount(2);
  // The grid keeps one row even without properties; SetRows holds to the same minimum. RowCount
  // can therefore be 1 while RowTotal is 0.
  SetRowCount(1);
  SetFixedCols(1);
  SetFixedRows(0);
  SetGridLineWidth(1);
  SetDefaultDrawing(false);
  // Qualified because this class has its own SetOptions for a different option set, which would
  // hide the grid's.
  TCustomGrid::SetOptions(TGridOptions{goThumbTracking, goHorzLine});
  SetColor(clBtnFace);
  SetFixedColor(clBtnFace);
  FPlusGlyph = std::make_unique<TBitmap>();
  FMinusGlyph = std::make_unique<TBitmap>();
  // A glyph that cannot be loaded becomes null. DrawCell then leaves it out, and rows can still be
  // expanded by click or key.
  if (!LoadBitmapResource("OBJECTINSPECTOR_PLUS", *FPlusGlyph)) FPlusGlyph.reset();
  if (!LoadBitmapResource("OBJECTINSPECTOR_MINUS", *FMinusGlyph)) FMinusGlyph.reset();
  FOptions = InitialOptions;
  FActiveRow = 0;
  // Runs while FCreating is still true, so the style sets colours, options and fonts without
  // placing an editor or repainting a control that is not ready.
  ApplyDelphiStyle();
  FAliasTable.Parse(*FAliases, FOtherGroupName);
  // At design time the inspector shows its own properties and does not register for broadcasts; at
  // run time it registers and waits for a selection.
  if (ComponentState().Contains(csDesigning)) SetComponent(this);
  else RegisterListener(this);
  // Until this point ActivePropertyChanged is silent, so no handler or listener hears of a
  // half-built inspector.
  FCreating = false;
}

TCustomObjectInspector::~TCustomObjectInspector()
{
  // First of all, so that no broadcast reaches the inspector while its rows and selection are
  // being taken apart.
  UnregisterListener(this);
  // Gone before the rows it is bound to; unbinding it instead would fill it again, and at the form's end
  // make windows again under a parent whose window is gone.
  delete FInplaceEditor;
  FInplaceEditor = nullptr;
  // The selected components would otherwise keep a notification entry for an inspector that no
  // longer exists.
  for (TPersistent* Object : FSelection)
    if (auto* Component = dynamic_cast<TComponent*>(Object)) Component->RemoveFreeNotification(this);
  FSelection.clear();
  FRows.clear();
  FFlatRows.clear();
  // Sets csDestroying, on which Notification returns early. The owned components are destroyed
  // here and not left to the base destructor, because by then virtual calls no longer reach this
  // class's overrides.
  Destroying();
  DestroyComponents();
}

void TCustomObjectInspector::SetParent(TWinControl* AParent)
{
  TCustomGrid::SetParent(AParent);
  // The editor is made once, at the first real parent. Taking the parent away, or moving to
  // another one later, stops here and keeps the editor.
  if (!AParent || FInplaceEditor) return;
  SetScrollBars(ssHorizontal);  // the vertical bar is the inspector's own
  // The created object is cast to TOInplaceEdit, so the class has to derive from it. With a null
  // class FInplaceEditor stays null, which is why the other methods test it.
  if (TClass EditorClass = GetInplaceEditorClass()) {
    FInplaceEditor = static_cast<TOInplaceEdit*>(EditorClass->Create(this));
    // On a designed form (a data-set inspector there) no row is ever edited.
    if (ComponentState().Contains(csDesigning)) FInplaceEditor->SetVisible(false);
    FInplaceEditor->SetParent(this);
  }
  // RebuildRows does nothing without a parent, so a selection set earlier gets its rows at this
  // point.
  RebuildRows();
}

TClass TCustomObjectInspector::GetInplaceEditorClass() { return TOInplaceEdit::StaticClass(); }

void TCustomObjectInspector::CreateParams(TCreateParams& Params)
{
  TCustomGrid::CreateParams(Params);
  // UpdateScrollBar drives the vertical bar itself, so the window needs that style from the start.
  // The horizontal style is removed again after the base class has added it for ssHorizontal.
  Params.Style = (Params.Style | WS_VSCROLL) & ~WS_HSCROLL;
}

void TCustomObjectInspector::CreateWnd()
{
  // A new window has no scroll settings. Without forgetting the cached state, UpdateScrollBar
  // would find the same numbers and leave the new bar unset.
  FScrollState.reset();
  TCustomGrid::CreateWnd();
  UpdateScrollBar();
}

void TCustomObjectInspector::Loaded()
{
  TCustomGrid::Loaded();
  // The table is made from the alias text and OtherGroupName together, so it is parsed again once
  // both have been read from the stream.
  ParseAliases();
  if (ComponentState().Contains(csDesigning)) SetComponent(this);
}

void TCustomObjectInspector::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomGrid::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // The component is on its way out, so only its address is compared and nothing is asked of it.
  auto Found = std::find(FSelection.begin(), FSelection.end(), static_cast<TPersistent*>(AComponent));
  if (Found == FSelection.end()) return;
  // The rows' editors refer to the object: they go with it.
  HideEditor();
  // Erased before the rebuild, so that new editors are made for the remaining objects alone. When
  // none remain, RebuildRows goes into its empty state.
  FSelection.erase(Found);
  RebuildRows();
}

void TCustomObjectInspector::ColorsChanged(TObject*)
{
  // The control's own colour follows the background colour, since DrawCell and DrawLines use
  // Color() for some of their lines.
  SetColor(FColors->BackColor());
  Invalidate();
}

void TCustomObjectInspector::GroupFontChanged(TObject*) { Invalidate(); }

void TCustomObjectInspector::SetColors(TOIColors* Value)
{
  // The Delphi and VB styles own their colours, so a colour set is taken only in the custom style
  // and silently ignored otherwise. SetLineStyle follows the same rule.
  if (FStyle != isCustom) return;
  FColors->Assign(Value);
  SetColor(FColors->BackColor());
  Invalidate();
}

void TCustomObjectInspector::SetExpandMode(TExpandMode Value)
{
  FExpandMode = Value;
  // Only AlwaysExpand acts at once, and it also makes CollapseRow refuse. AutoExpand takes effect
  // the next time the rows are rebuilt.
  if (Value == OIExpand::AlwaysExpand) ExpandAll();
}

void TCustomObjectInspector::SetFilter(TTypeKinds Value)
{
  if (Value == FFilter) return;
  FFilter = Value;
  RebuildRows();
}

void TCustomObjectInspector::SetFixedColWidth(Integer Value)
{
  SetColWidths(0, Value);
  // The value column gets what the name column leaves: with a client width of 200, a Value of 120
  // gives 80, and a Value of 250 gives 0 instead of a negative width.
  if (HandleAllocated()) SetColWidths(1, std::max(0, ClientWidth() - Value));
  // The editor's bounds come from the cell rectangle, so it has to be placed again after the
  // columns move.
  if (FEditorActive) PlaceEditor();
}

void TCustomObjectInspector::SetGroupFont(TFont* Value)
{
  FGroupFont->Assign(Value);
  Invalidate();
}

void TCustomObjectInspector::SetLineStyle(TLineStyle Value)
{
  if (FStyle != isCustom) return;
  FLineStyle = Value;
  Invalidate();
}

void TCustomObjectInspector::SetOptions(TOIOptions Value)
{
  const TOIOptions Old = FOptions;
  // Outside the custom style the options in StyleOwnedOptions keep their old state and the rest
  // come from Value. The operators are set operations: * is the intersection, + the union and -
  // the difference.
  FOptions = FStyle == isCustom ? Value : (Old * StyleOwnedOptions) + (Value - StyleOwnedOptions);
  if (Old.Contains(oiSunkenEditor) && !FOptions.Contains(oiSunkenEditor) && !FCreating && FEditorActive) PlaceEditor();
  // These options decide which rows exist, what they are called and in what order they stand. A
  // change in one of them needs new rows, while for the others a repaint is enough.
  const TOIOptions Rebuilding{oiJoinControls, oiUseAliases, oiUseGroups, oiUnSorted};
  if ((Old * Rebuilding) != (FOptions * Rebuilding)) {
    ParseAliases();
    RebuildRows();
  }
  Invalidate();
}

void TCustomObjectInspector::SetOtherGroupName(const String& Value)
{
  if (Value == FOtherGroupName) return;
  // The old name is kept until the text has been parsed with the new one, so an exception leaves
  // the property as it was and the rows untouched.
  String Old = std::exchange(FOtherGroupName, Value);
  try {
    FAliasTable.Parse(*FAliases, FOtherGroupName);
  } catch (...) {
    FOtherGroupName = Old;  // a name that is also a header of the text is refused
    throw;
  }
  RebuildRows();
  Invalidate();
}

void TCustomObjectInspector::SetReadOnly(bool Value)
{
  if (Value == FReadOnly) return;
  // Stored before ShowEditor runs, because ShowEditor reads FReadOnly and hides the editor instead
  // of showing it while the flag is true.
  FReadOnly = Value;
  // At design time no row is edited, so the flag is just stored.
  if (ComponentState().Contains(csDesigning)) return;
  if (Value) HideEditor();
  else ShowEditor(Row());
  if (FInplaceEditor) FInplaceEditor->SetReadOnly(Value);
  Invalidate();
}

void TCustomObjectInspector::SetStyle(TInspectorStyle Value)
{
  // isCustom applies nothing: the present look stays, and from then on Colors, LineStyle and the
  // style-owned options accept changes.
  FStyle = Value;
  if (Value == isDelphi) ApplyDelphiStyle();
  else if (Value == isVB) ApplyVBStyle();
}

void TCustomObjectInspector::SetOnShowProperty(TOnShowProc Value)
{
  // The handler is asked for each row as it is added, so a new one takes effect through a rebuild.
  FOnShowProperty = Value;
  RebuildRows();
  Invalidate();
}

void TCustomObjectInspector::SetOnGetCellParams(TGetCellParamsProc Value)
{
  FOnGetCellParams = Value;
  Invalidate();
}

void TCustomObjectInspector::SetDesigner(TFormDesigner* Value)
{
  FDesigner = Value;
  // The property editors were made with the former designer, so they are made again.
  RebuildRows();
}

void TCustomObjectInspector::SetDesignerRoot(TPersistent* Instance)
{
  // A control finds its form through its parents; a component without a window part is placed by
  // its owner, if that is a form. In other cases the private designer keeps the form it had.
  if (auto* Control = dynamic_cast<TControl*>(Instance)) {
    if (TCustomForm* Form = GetParentForm(Control)) FPrivateDesigner->SetForm(Form);
  } else if (auto* Component = dynamic_cast<TComponent*>(Instance)) {
    if (dynamic_cast<TCustomForm*>(Component->Owner())) FPrivateDesigner->SetForm(Component->Owner());
  }
}

// ---------------------------------------------------------------------------------------------------
// Aliases and descriptions

void TCustomObjectInspector::ParseAliases() { FAliasTable.Parse(*FAliases, FOtherGroupName); }

void TCustomObjectInspector::AliasesChanged(TObject*)
{
  try {
    ParseAliases();
  } catch (...) {
    // The text goes back to the last one that parsed, so that text and categories always agree.
    FAliases->SetOnChange({});
    // The handler is detached around this call, because restoring the text would otherwise enter
    // this method again.
    FAliases->SetText(FLastGoodAliases);
    FAliases->SetOnChange(Bind<&TCustomObjectInspector::AliasesChanged>(this));
    throw;
  }
  // Remembered only after a successful parse, which makes it the text to fall back on when the
  // next change is refused.
  FLastGoodAliases = FAliases->Text();
  RebuildRows();
  Invalidate();
}

void TCustomObjectInspector::SetAliases(TStrings* Value)
{
  if (Value == FAliases.get()) return;
  // The assignment raises the list's change event, and AliasesChanged does the parsing and the
  // rebuild.
  FAliases->Assign(Value);
}

const TPInfo* TCustomObjectInspector::FindAlias(const String& Name)
{
  // With both options off the table is not consulted at all, so flags such as NeverShowFlag have
  // no effect either.
  if (!FOptions.Contains(oiUseAliases) && !FOptions.Contains(oiUseGroups)) return nullptr;
  return FAliasTable.Find(Name);
}

void TCustomObjectInspector::DescriptionsChanged(TObject*) { RebuildDescriptionIndex(); }

void TCustomObjectInspector::RebuildDescriptionIndex()
{
  // The broadcast that follows tells the description panes to repaint: the active property is the
  // same, but its text may now be another.
  FDescriptionIndex.Rebuild(*FDescriptions);
  ::Broadcast(this, OCM_ACTIVEPROPCHANGED, reinterpret_cast<NativeUInt>(this), 0);
}

void TCustomObjectInspector::GetPropDescription(String& Text)
{
  // The key is the path as displayed, so a row shown under an alias is looked up by the alias, and
  // a category by its name after two colons.
  Text = FDescriptionIndex.Find(*FDescriptions, GetFullPropName(Row()));
}

// ---------------------------------------------------------------------------------------------------
// The selection and the rows

bool TCustomObjectInspector::IsEmpty() { return FSelection.empty() || FNothingAdded; }

bool TCustomObjectInspector::HasExpandableRows()
{
  // One expandable row is enough to indent all names. DrawCell and the glyph test in MouseDown
  // both ask this, so drawing and hit area stay together.
  return std::any_of(FRows.begin(), FRows.end(), [](const std::unique_ptr<TInfoRec>& R) { return R->Expand != 0; });
}

bool TCustomObjectInspector::IsCategory(Integer Index) const
{
  // An index outside the rows gives false, so callers may pass FActiveRow without checking it
  // first.
  return Index >= 0 && Index < RowTotal() && FRows[size_t(Index)]->IsGroup;
}

void TCustomObjectInspector::CommitPending()
{
  // Used before a selection change, which has to go through even if the typed value is refused.
  // The other callers of CommitText let the exception pass and so stay on the row.
  if (!FInplaceEditor || !FEditorActive || IsEmpty()) return;
  try {
    FInplaceEditor->CommitText();
  } catch (...) {
    // The refused text is put back by the editor; the user is told once, and the inspector goes on.
    if (Application) Application->HandleException(this);
  }
}

void TCustomObjectInspector::SetComponent(TPersistent* AComponent)
{
  // The same single object again keeps rows, expansion and current row, and just reads the values
  // anew.
  if (AComponent && FSelection.size() == 1 && FSelection[0] == AComponent) {
    RefreshValues();
    return;
  }
  // The text typed for the old object is committed while the in-place editor is still bound to it;
  // HideEditor takes that binding away.
  CommitPending();
  HideEditor();
  for (TPersistent* Object : FSelection)
    if (auto* Component = dynamic_cast<TComponent*>(Object)) Component->RemoveFreeNotification(this);
  FSelection.clear();
  if (AComponent) {
    FSelection.push_back(AComponent);
    // The inspector can show itself at design time and asks for no notification about its own end.
    if (auto* Component = dynamic_cast<TComponent*>(AComponent); Component && Component != this)
      Component->FreeNotification(this);
    // Done before the rebuild, which falls back on the private designer when there is no other.
    SetDesignerRoot(AComponent);
  } else {
    SetRowCount(1);
  }
  RebuildRows();
  Invalidate();
  ComponentChanged();
}

void TCustomObjectInspector::SetSelection(const TList* List)
{
  // A null list and an empty one both clear the inspector.
  if (!List || List->Count() == 0) {
    SetComponent(nullptr);
    return;
  }
  std::vector<TPersistent*> Objects;
  // Null entries are left out, so the code that walks FSelection can use each pointer without a
  // test.
  for (Integer I = 0; I < List->Count(); ++I)
    if (auto* Object = static_cast<TPersistent*>(List->Items(I))) Objects.push_back(Object);
  // The order does not matter: a list B, A after A, B counts as the same selection and only
  // refreshes the values.
  const bool Same = Objects.size() == FSelection.size() &&
                    std::all_of(Objects.begin(), Objects.end(), [this](TPersistent* O) {
                      return std::find(FSelection.begin(), FSelection.end(), O) != FSelection.end();
                    });
  if (Same) {
    RefreshValues();
    return;
  }
  // A value typed for the old selection goes to the old selection, before anything changes.
  CommitPending();
  HideEditor();
  for (TPersistent* Object : FSelection)
    if (auto* Component = dynamic_cast<TComponent*>(Object)) Component->RemoveFreeNotification(this);
  // The new objects are in place before notifications are requested and rows are built, since both
  // read FSelection.
  FSelection = std::move(Objects);
  for (TPersistent* Object : FSelection)
    if (auto* Component = dynamic_cast<TComponent*>(Object); Component && Component != this)
      Component->FreeNotification(this);
  // The first object stands for the whole selection when the designer's form is looked up.
  if (!FSelection.empty()) SetDesignerRoot(FSelection[0]);
  RebuildRows();
  Invalidate();
  ComponentChanged();
}

void TCustomObjectInspector::ComponentChanged() { FOnComponentChanged(this); }

void TCustomObjectInspector::GetPropertyEditors(const TComponentList& Components, TTypeKinds AFilter,
                                                TFormDesigner* ADesigner, const TGetPropEditProc& Proc)
{
  GetComponentProperties(Components, AFilter, ADesigner, Proc);
}

TClass TCustomObjectInspector::GetEditClass(TPropertyEditor* PropEditor) { return FindEditClassForEditor(PropEditor); }

TClass TCustomObjectInspector::GetPopupClass(TPropertyEditor* PropEditor)
{
  return FindPopupClassForEditor(PropEditor);
}

void TCustomObjectInspector::AddPropertyRow(std::unique_ptr<TPropertyEditor> Editor)
{
  // Cleared before the row can be refused further down, so IsEmpty can be false while FRows holds
  // nothing. Code that indexes FRows needs its own check against RowTotal.
  FNothingAdded = false;
  if (!Editor->ValueAvailable()) return;
  // Starts as true, so a property is shown unless a handler says otherwise.
  Boolean Show = true;
  FOnShowProperty(this, Editor.get(), Show);
  if (!Show) return;
  auto Row = std::make_unique<TInfoRec>();
  // Ownership becomes shared because MemberRow copies the whole record: the flat row and its copy
  // under a category then use the same property editor.
  Row->Editor = std::shared_ptr<TPropertyEditor>(std::move(Editor));
  Row->EditClass = GetEditClass(Row->Editor.get());
  Row->PopupClass = GetPopupClass(Row->Editor.get());
  // While ExpandProperty adds rows, FParentIndex names the row being expanded. Its sub-properties
  // stand one level deeper and stay in its group.
  if (FParentIndex >= 0) {
    const TInfoRec& Parent = *FRows[size_t(FParentIndex)];
    Row->Level = Parent.Level + 1;
    Row->Group = Parent.Group;
  }
  // Expand has three states: 0 for a row that cannot be expanded, 1 for an expanded one and 2 for
  // a collapsed one.
  Row->Expand = Row->Editor->GetAttributes().Contains(paSubProperties) ? 2 : 0;
  const String PropName = Row->Editor->GetName();
  // Looked up by the property's own name at any level, so an alias also reaches sub-properties of
  // that name.
  if (const TPInfo* Info = FindAlias(PropName)) {
    if (Info->NeverShowFlag) return;
    Row->AutoExpandFlag = Info->AutoExpandFlag;
    Row->AlwaysExpandFlag = Info->AlwaysExpandFlag;
    Row->NeverExpandFlag = Info->NeverExpandFlag;
    Row->NeverShowFlag = Info->NeverShowFlag;
    Row->Name = Info->Alias;
    // Only a top-level row takes the alias's group; a sub-property has to stay with its parent
    // row.
    if (FParentIndex < 0) Row->Group = Info->Group;
  }
  // With groups in use but aliases off, the entry still gives group and flags while the row keeps
  // the property's real name.
  if (Row->Name.empty() || !FOptions.Contains(oiUseAliases)) Row->Name = PropName;
  FGathered.push_back(std::move(Row));
}

Integer TCustomObjectInspector::InsertGathered(Integer Position, bool Sorted)
{
  // Taking the list out leaves FGathered empty, so the next gathering does not begin with old
  // rows.
  std::vector<std::unique_ptr<TInfoRec>> Gathered = std::exchange(FGathered, {});
  if (Sorted)
    std::stable_sort(Gathered.begin(), Gathered.end(), [](const auto& A, const auto& B) {
      return AnsiCompareText(A->Name, B->Name) < 0;
    });
  const Integer Count = Integer(Gathered.size());
  // Position may run from 0 to the present row count. The records are moved as pointers, so
  // references to existing records stay valid although the vector may reallocate.
  FRows.insert(FRows.begin() + Position, std::make_move_iterator(Gathered.begin()),
               std::make_move_iterator(Gathered.end()));
  return Count;
}

bool TCustomObjectInspector::Belongs(const TInfoRec& Flat, Integer Group) const
{
  // A row without a group of its own has a negative index and falls into the group for the rest.
  // With that group at index 3, a row with -1 belongs to 3, and so does a row marked 3.
  return Flat.Group == Group || (Flat.Group < 0 && Group == FAliasTable.OtherGroupIndex());
}

std::unique_ptr<TInfoRec> TCustomObjectInspector::MemberRow(const TInfoRec& Flat)
{
  // A copy, so the flat row stays as it was gathered. Opening a category again therefore begins
  // with collapsed members, whatever was expanded in it before.
  auto Member = std::make_unique<TInfoRec>(Flat);
  // One level below the header. CollapseRow and ExpandBranch find the end of a category by this
  // difference.
  Member->Level = 1;
  Member->EditClass = GetEditClass(Member->Editor.get());
  Member->PopupClass = GetPopupClass(Member->Editor.get());
  return Member;
}

void TCustomObjectInspector::SetRows(Integer Count) { SetRowCount(std::max<Integer>(1, Count)); }

void TCustomObjectInspector::FreeRows()
{
  // The in-place editor holds a plain pointer to a row's property editor, so it is unbound before
  // the records are released.
  if (FInplaceEditor) FInplaceEditor->SetEditor(nullptr);
  FEditorActive = false;
  FRows.clear();
  FFlatRows.clear();
}

void TCustomObjectInspector::RebuildRows()
{
  // Nothing is built while properties are being read or without a parent; SetParent builds the
  // rows later.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !Parent()) return;
  FExpandedNames.clear();
  FCollapsedNames.clear();
  // The grid may count one row when there is no record, so the smaller number bounds the loop.
  const Integer Known = std::min(RowCount(), RowTotal());
  for (Integer I = 0; I < Known; ++I) {
    // Collapsed rows are remembered as well as expanded ones, because category headers start
    // expanded and have to be closed again if the user had closed them. The names have to be taken
    // before the rows are freed.
    if (FRows[size_t(I)]->Expand == 1) FExpandedNames.push_back(GetFullPropName(I));
    else if (FRows[size_t(I)]->Expand == 2) FCollapsedNames.push_back(GetFullPropName(I));
  }
  HideEditor();
  if (FSelection.empty()) {
    // Without a selection the grid keeps one blank row, and listeners are told so that a
    // description pane clears itself.
    FreeRows();
    FNothingAdded = true;
    SetRows(1);
    ActivePropertyChanged();
    UpdateScrollBar();
    Invalidate();
    return;
  }
  // The property's own name is kept, not the caption, so the current row is found again even when
  // aliases have changed.
  String Current;
  if (!FRows.empty() && FActiveRow >= 0 && FActiveRow < RowTotal() && !IsCategory(FActiveRow))
    Current = FRows[size_t(FActiveRow)]->Editor->GetName();
  // AddPropertyRow clears this flag. If the class library offers no property, it stays set and
  // IsEmpty answers true.
  FNothingAdded = true;
  FCurrentDesigner = nullptr;
  FParentIndex = -1;
  FreeRows();
  FGathered.clear();
  for (size_t Index = 0; Index < FSelection.size();) {
    TComponentList List;
    // Without oiJoinControls the whole selection goes in one pass, and three buttons share one
    // Left row. With it End is Index + 1, so there are three passes, each bringing its own rows.
    const size_t End = FOptions.Contains(oiJoinControls) ? Index + 1 : FSelection.size();
    for (size_t I = Index; I < End; ++I) List.Add(FSelection[I]);
    auto* First = dynamic_cast<TComponent*>(FSelection[0]);
    // A designer set from outside comes first, then the one the first component belongs to, and
    // the private designer last.
    FCurrentDesigner = FDesigner ? FDesigner : (First ? ComponentDesigner(First) : nullptr);
    if (!FCurrentDesigner) FCurrentDesigner = FPrivateDesigner.get();
    try {
      GetPropertyEditors(List, FFilter, FCurrentDesigner,
                         [this](std::unique_ptr<TPropertyEditor> Editor) { AddPropertyRow(std::move(Editor)); });
    } catch (const Exception&) {
      // The class library cannot offer this selection's properties: the grid stays empty.
      FGathered.clear();
      FNothingAdded = true;
      break;
    }
    Index = End;
  }
  if (FOptions.Contains(oiUseGroups)) {
    // The rows are sorted once as a flat list. Each category then picks its members in that order,
    // so they need no sort of their own.
    InsertGathered(0, !FOptions.Contains(oiUnSorted));
    // FRows becomes the flat list, and the visible rows are made anew as copies. ExpandCategory
    // later takes members from the flat list again.
    FFlatRows = std::exchange(FRows, {});
    const TStringList& Groups = FAliasTable.Groups();
    Integer Categories = 0;
    for (Integer G = 0; G < Groups.Count(); ++G) {
      auto Header = std::make_unique<TInfoRec>();
      Header->Name = Groups[G];
      // Headers start expanded since their members are added right below; RestoreExpansion closes
      // the ones that were closed before.
      Header->Expand = 1;
      Header->Group = G;
      Header->IsGroup = true;
      const size_t HeaderAt = FRows.size();
      FRows.push_back(std::move(Header));
      for (const auto& Flat : FFlatRows)
        if (Belongs(*Flat, G)) FRows.push_back(MemberRow(*Flat));
      if (FRows.size() == HeaderAt + 1) FRows.pop_back();  // a category without members is not shown
      else ++Categories;
    }
    // The members keep level 1 without their header. ParentRow then finds no row above with a
    // lower level and treats them as top rows.
    if (Categories == 1) FRows.erase(FRows.begin());  // one category alone shows no category row
  } else {
    InsertGathered(0, !FOptions.Contains(oiUnSorted));
  }
  // Holds back Invalidate and UpdateScrollBar while rows, widths and top row do not fit together
  // yet. Both are called once after the flag is cleared.
  FSuppressUpdates = true;
  SetRows(RowTotal());
  // The expand mode wins over the remembered state, which counts only when neither of the two
  // modes is set.
  if (FExpandMode == OIExpand::AutoExpand || FExpandMode == OIExpand::AlwaysExpand) ExpandAll();
  else RestoreExpansion();
  if (HandleAllocated() && ColWidths(0) + ColWidths(1) != ClientWidth())
    SetColWidths(1, std::max(0, ClientWidth() - ColWidths(0)));
  // Row 0 is taken when the former property is no longer there. Otherwise it is the first row with
  // that name, whatever its level.
  Integer Target = 0;
  for (Integer I = 0; I < RowTotal(); ++I)
    if (!IsCategory(I) && FRows[size_t(I)]->Editor->GetName() == Current) {
      Target = I;
      break;
    }
  // Scrolls so that the target is the last row in full view. With a height of 160, a pitch of 16
  // and target 25, the top row is 25 - 10 + 1 = 16, which shows rows 16 to 25.
  if (HandleAllocated()) SetTopRow(std::max(0, Target - ClientHeight() / RowPitch() + 1));
  if (Target < RowCount()) SetRow(Target);
  MarkActiveRow(Target);
  FSuppressUpdates = false;
  // The editor comes last, when the current row, the scroll position and the column widths it is
  // placed by are final.
  SyncEditor();
  Invalidate();
  UpdateScrollBar();
}

void TCustomObjectInspector::RefreshValues()
{
  if (IsEmpty()) return;
  if (FInplaceEditor && FEditorActive && FInplaceEditor->Editor()) {
    String Value = FInplaceEditor->Editor()->GetValue();
    // Written only when it differs, so a refresh that brings nothing new leaves the text and its
    // selection alone.
    if (FInplaceEditor->GetText() != Value) FInplaceEditor->SetText(Value);
  }
  if (HandleAllocated()) {
    // One row past the visible count is included, for a row cut off at the bottom edge. The active
    // row is skipped because the in-place editor covers its value.
    for (Integer I = TopRow(); I < RowTotal() && I <= TopRow() + VisibleRowCount(); ++I)
      if (I != FActiveRow) InvalidateCell(1, I);
  }
}

void TCustomObjectInspector::CommitPropValue(TPropertyEditor* PropEditor, String NewValue)
{
  // An unchanged value stops here, so no events and no broadcast follow when the user leaves a row
  // without a real change.
  if (!PropEditor || NewValue == PropEditor->GetValue()) return;
  FOnChangePropValue(this, PropEditor, NewValue);
  // Tested a second time because the handler may have replaced NewValue. Handing back the current
  // value calls the change off.
  if (NewValue == PropEditor->GetValue()) return;
  // The path names the properties, not what the rows are called.
  String Path = PropEditor->GetName();
  // The path is worked out before SetValue, while the rows still hold this editor. If no row holds
  // it, the plain property name stands.
  for (Integer I = 0; I < RowTotal(); ++I)
    if (FRows[size_t(I)]->Editor.get() == PropEditor) {
      Path = GetPropPath(I);
      break;
    }
  PropEditor->SetValue(NewValue);
  FOnChangedPropValue(this, PropEditor, NewValue);
  // The list and the path are locals passed by address, so a receiver may use them during the
  // broadcast and has to copy what it wants to keep.
  TList List;
  FillList(List, FSelection);
  ::Broadcast(this, OCM_MODIFIED, reinterpret_cast<NativeUInt>(&List), reinterpret_cast<NativeInt>(Path.c_str()));
}

Integer TCustomObjectInspector::ParentRow(Integer Index) const
{
  const Integer Level = FRows[size_t(Index)]->Level;
  // The nearest row above with a lower level is the parent, and a category header counts as none.
  // With a header at level 0, Font at 1 and Size at 2, Size leads to Font and Font gives -1.
  for (Integer I = Index - 1; I >= 0; --I)
    if (FRows[size_t(I)]->Level < Level) return FRows[size_t(I)]->IsGroup ? -1 : I;
  return -1;
}

String TCustomObjectInspector::GetFullPropName(Integer Index)
{
  if (IsEmpty() || Index < 0 || Index >= RowTotal()) return String();
  const TInfoRec& Row = *FRows[size_t(Index)];
  // The prefix keeps a category apart from a property of the same name when expansion is restored
  // or a description is looked up.
  if (Row.IsGroup) return "::" + Row.Name;
  String Name = Row.Name;
  // Climbs from the row to the top and puts each parent's caption in front: Size first, then
  // Font.Size.
  for (Integer P = ParentRow(Index); P >= 0; P = ParentRow(P)) Name = FRows[size_t(P)]->Name + "." + Name;
  return Name;
}

String TCustomObjectInspector::GetPropPath(Integer Index)
{
  if (Index < 0 || Index >= RowTotal() || IsCategory(Index)) return String();
  // The same climb as in GetFullPropName, but with the properties' real names. If Size is shown as
  // Points, that method gives Font.Points and this one gives Font.Size.
  String Path = FRows[size_t(Index)]->Editor->GetName();
  for (Integer P = ParentRow(Index); P >= 0; P = ParentRow(P)) Path = FRows[size_t(P)]->Editor->GetName() + "." + Path;
  return Path;
}

Integer TCustomObjectInspector::FindRow(const String& FullName)
{
  // Only rows present now can be found; a sub-property of a collapsed row gives -1. Upper and
  // lower case count as the same.
  for (Integer I = 0; I < RowTotal(); ++I)
    if (SameText(GetFullPropName(I), FullName)) return I;
  return -1;
}

// Makes Index the row being edited: the grid's current row, with the in-place editor on it. Moving only the
// mark left the editor on the row it stood on, and the row marked drawn without its value.
void TCustomObjectInspector::SetActiveRow(Integer Index)
{
  // For the current row or an index outside the rows nothing moves, and only the mark and its
  // notification follow.
  if (Index < 0 || Index >= RowTotal() || Index >= RowCount() || Index == Row()) {
    MarkActiveRow(Index);
    return;
  }
  // A refused value throws here, before SetRow, so the grid stays on the row whose text was
  // refused.
  if (FInplaceEditor && FEditorActive) FInplaceEditor->CommitText();
  SetRow(Index);
  SyncEditor();
}

void TCustomObjectInspector::MarkActiveRow(Integer Index)
{
  // FActiveRow is kept apart from the grid's Row(): it follows when the editor does, and drawing
  // uses it for the frame. Between a SetRow and the next SyncEditor the two differ.
  FActiveRow = Index;
  ActivePropertyChanged();
}

void TCustomObjectInspector::ActivePropertyChanged()
{
  // No handler or listener is told while the inspector is being built, loaded or destroyed.
  if (FCreating || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  FOnActivePropertyChanged(this);
  ::Broadcast(this, OCM_ACTIVEPROPCHANGED, reinterpret_cast<NativeUInt>(this), 0);
}

void TCustomObjectInspector::OCMModified(TMessage& Message)
{
  auto* List = reinterpret_cast<TList*>(Message.WParam);
  if (!List) return;
  // One object in common with the selection is enough, and a single refresh covers all rows.
  for (Integer I = 0; I < List->Count(); ++I)
    if (std::find(FSelection.begin(), FSelection.end(), static_cast<TPersistent*>(List->Items(I))) != FSelection.end()) {
      RefreshValues();
      return;
    }
}

void TCustomObjectInspector::OCMSelectionChanged(TMessage&) {}  // the window follows the selection

// ---------------------------------------------------------------------------------------------------
// Expansion

bool TCustomObjectInspector::LeadsToNewObjects(Integer Index, const std::vector<std::unique_ptr<TPropertyEditor>>& Sub)
{
  // The path holds the selected objects and those edited by the row and its parents. If A links to
  // B and B links back to A, expanding A's link is allowed, since its sub-properties belong to B.
  // Expanding the link found there would lead to A, which is on the path, and is refused.
  std::set<TPersistent*> Path(FSelection.begin(), FSelection.end());
  for (Integer R = Index; R >= 0; R = ParentRow(R)) {
    TPropertyEditor* Editor = FRows[size_t(R)]->Editor.get();
    for (Integer I = 0; Editor && I < Editor->PropCount(); ++I) Path.insert(Editor->GetComponent(I));
  }
  // A sub-property that can be expanded again, of an object already on the path, would go round for ever.
  for (const auto& Editor : Sub)
    if (Editor->GetAttributes().Contains(paSubProperties) && Path.count(Editor->GetComponent(0))) return false;
  return true;
}

void TCustomObjectInspector::ExpandProperty(Integer Index)
{
  TInfoRec& Row = *FRows[size_t(Index)];
  std::vector<std::unique_ptr<TPropertyEditor>> Sub;
  // The sub-properties are collected first, so that the check can look at all of them before a row
  // is added.
  Row.Editor->GetProperties([&Sub](std::unique_ptr<TPropertyEditor> Editor) { Sub.push_back(std::move(Editor)); });
  if (!LeadsToNewObjects(Index, Sub)) {
    // The row stops being expandable: its glyph goes, and ExpandAll passes over it.
    Row.Expand = 0;  // nothing new below it
    return;
  }
  FGathered.clear();
  // Tells AddPropertyRow whose level and group the new rows take. It goes back to -1 afterwards,
  // which stands for top-level rows.
  FParentIndex = Index;
  for (auto& Editor : Sub) AddPropertyRow(std::move(Editor));
  FParentIndex = -1;
  // Sub-properties are sorted by name even when oiUnSorted keeps the top rows in their own order.
  Integer Added = InsertGathered(Index + 1, true);
  // Marked as expanded even if filters or flags let no sub-property through, so the next toggle
  // collapses it.
  FRows[size_t(Index)]->Expand = 1;
  SetRows(RowTotal());
  (void)Added;
}

void TCustomObjectInspector::ToggleRow(Integer Index)
{
  if (Index < 0 || Index >= RowTotal()) return;
  TInfoRec& Row = *FRows[size_t(Index)];
  // A row that is not collapsed, or that may not be expanded, goes to CollapseRow, which ignores
  // it unless it is expanded.
  if (Row.Expand == 2 && !Row.NeverExpandFlag) {
    if (Row.IsGroup) {
      ExpandCategory(Index);
      // ExpandCategory repaints and updates the scroll bar itself, so there is nothing left to do
      // here.
      return;
    }
    if (Row.Editor) ExpandProperty(Index);
    Invalidate();
  } else {
    CollapseRow(Index);
  }
  UpdateScrollBar();
}

void TCustomObjectInspector::ExpandCategory(Integer Index)
{
  TInfoRec& Header = *FRows[size_t(Index)];
  // Collapsing erased the member rows, so they are made again from the flat list.
  std::vector<std::unique_ptr<TInfoRec>> Members;
  for (const auto& Flat : FFlatRows)
    if (Belongs(*Flat, Header.Group)) Members.push_back(MemberRow(*Flat));
  const Integer Count = Integer(Members.size());
  FRows.insert(FRows.begin() + Index + 1, std::make_move_iterator(Members.begin()), std::make_move_iterator(Members.end()));
  // Header is still valid after the insertion: the vector holds pointers, and only these moved,
  // not the records.
  Header.Expand = 1;
  SetRows(RowTotal());
  // Runs up to the next header. The limit is read in each round, so rows that ExpandProperty
  // inserts are visited too; NeverExpandFlag wins over both expand flags.
  for (Integer I = Index + 1; I < RowTotal() && !IsCategory(I); ++I) {
    TInfoRec& Member = *FRows[size_t(I)];
    if (Member.Expand == 2 && (Member.AutoExpandFlag || Member.AlwaysExpandFlag) && !Member.NeverExpandFlag)
      ExpandProperty(I);
  }
  (void)Count;
  Invalidate();
  UpdateScrollBar();
}

void TCustomObjectInspector::CollapseRow(Integer Index)
{
  TInfoRec& Collapsed = *FRows[size_t(Index)];
  // Rows that have to stay open, by mode or by flag, are left as they are, and so are rows that
  // are not expanded.
  if (Collapsed.Expand != 1 || FExpandMode == OIExpand::AlwaysExpand || Collapsed.AlwaysExpandFlag) return;
  // End becomes the first row that is not deeper. With levels 0, 1, 2, 1, 0, collapsing the first
  // row gives End 4, and rows 1 to 3 go.
  Integer End = Index + 1;
  while (End < RowTotal() && FRows[size_t(End)]->Level > Collapsed.Level) ++End;
  // When the active row is among those to be removed, the in-place editor is bound to an editor
  // that goes with it. It is hidden before the erase, and the mark moves to the collapsed row.
  if (FInplaceEditor && FActiveRow > Index && FActiveRow < End) {
    HideEditor();
    MarkActiveRow(Index);
  }
  FRows.erase(FRows.begin() + Index + 1, FRows.begin() + End);
  Collapsed.Expand = 2;
  SetRows(RowTotal());
  // The grid's current row may lie past the new end, so it is moved to the last row that is left.
  if (Row() >= RowTotal()) SetRow(std::max(0, RowTotal() - 1));
  if (!FReadOnly && !Collapsed.IsGroup && FEditorActive) PlaceEditor();
  Invalidate();
}

void TCustomObjectInspector::ExpandAll()
{
  HideEditor();
  // The count is read in each round, so inserted sub-rows are expanded in turn, to any depth.
  // LeadsToNewObjects is what ends this for objects that refer to each other.
  for (Integer I = 0; I < RowTotal(); ++I) {
    TInfoRec& Row = *FRows[size_t(I)];
    if (Row.Expand == 2 && !Row.NeverExpandFlag) {
      if (Row.IsGroup) ExpandCategory(I);
      else ExpandProperty(I);
    }
  }
  SetRows(RowTotal());
  SyncEditor();
}

void TCustomObjectInspector::ExpandBranch(Integer Index)
{
  if (Index < 0 || Index >= RowTotal()) return;
  // The level marks the end of the branch. Rows added while the loop runs are deeper and so belong
  // to it, and the first row that is not deeper stops it.
  const Integer Level = FRows[size_t(Index)]->Level;
  if (FRows[size_t(Index)]->Expand == 2) ToggleRow(Index);
  for (Integer I = Index + 1; I < RowTotal() && FRows[size_t(I)]->Level > Level; ++I)
    if (FRows[size_t(I)]->Expand == 2 && !FRows[size_t(I)]->NeverExpandFlag) ToggleRow(I);
}

void TCustomObjectInspector::RestoreExpansion()
{
  HideEditor();
  auto Listed = [](const std::vector<String>& Names, const String& Name) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
  };
  // Goes from top to bottom, so a parent is open before its sub-rows have their turn and can be
  // matched by their own path.
  for (Integer I = 0; I < RowTotal(); ++I) {
    TInfoRec& Row = *FRows[size_t(I)];
    // A row opens when its flags ask for it or when it was open before the rebuild;
    // NeverExpandFlag comes before both.
    if (Row.Expand == 2 && !Row.NeverExpandFlag &&
        (Row.AutoExpandFlag || Row.AlwaysExpandFlag || Listed(FExpandedNames, GetFullPropName(I)))) {
      if (Row.IsGroup) ExpandCategory(I);
      else ExpandProperty(I);
    } else if (Row.Expand == 1 && Listed(FCollapsedNames, GetFullPropName(I))) {
      CollapseRow(I);
    }
  }
  SetRows(RowTotal());
  SyncEditor();
}

// ---------------------------------------------------------------------------------------------------
// The in-place editor on the grid

void TCustomObjectInspector::EditorAttached(TOInplaceEdit*, TPropertyEditor*) {}

void TCustomObjectInspector::EditButtonClick(TObject*) { EditRow(Row()); }

void TCustomObjectInspector::ShowEditor(Integer ARow)
{
  if (ComponentState().Contains(csDesigning) || !FInplaceEditor) return;
  // Read before the editor is bound or hidden, either of which may change the focus.
  const bool HadFocus = Focused() || FInplaceEditor->EditFocused();
  // Where no value can be edited, the row still becomes the active one, so the description and the
  // highlight follow.
  if (IsEmpty() || FReadOnly || ARow < 0 || ARow >= RowTotal() || IsCategory(ARow)) {
    HideEditor();
    MarkActiveRow(ARow);
    FEditorActive = false;
    return;
  }
  TInfoRec& Info = *FRows[size_t(ARow)];
  FInplaceEditor->SetEditor(Info.Editor.get());
  const TPropertyAttributes Attributes = Info.Editor->GetAttributes();
  // A property with a dialog and no list of values has its button lead to EditRow, so the
  // OnEditButtonClick event is raised first.
  if (Attributes.Contains(paDialog) && !Attributes.Contains(paValueList))
    FInplaceEditor->SetButton1Handler(Bind<&TCustomObjectInspector::EditButtonClick>(this));
  EditorAttached(FInplaceEditor, Info.Editor.get());
  // For several objects the text is blank when their values differ. The modified mark is cleared
  // so that ApplyText does not take this blank for something the user typed.
  if (Info.Editor->PropCount() > 1) {
    FInplaceEditor->SetText(ShownValue(Info.Editor.get()));
    FInplaceEditor->SetModified(false);
  }
  FEditorActive = true;
  PlaceEditor();
  FInplaceEditor->SetVisible(true);
  if (TControl* Inner = FInplaceEditor->Edit()) Inner->SetVisible(true);
  MarkActiveRow(ARow);
  // Only an editor a press on the grid brought under the mouse makes the next click the second of a double
  // click; one a new selection put there takes the next click as a click.
  FInplaceEditor->SetShownAt(FPressing ? GetTickCount() : 0);
  // The focus is moved only if the inspector had it before, so a selection made elsewhere does not
  // pull it away.
  if (HadFocus && FInplaceEditor->CanFocus()) FInplaceEditor->SetFocus();
  FInplaceEditor->SelectAll();
}

void TCustomObjectInspector::HideEditor()
{
  if (!FInplaceEditor) return;
  // Read first, because a hidden editor no longer reports the focus.
  const bool HadFocus = FInplaceEditor->EditFocused();
  FInplaceEditor->CloseUp(false);
  FInplaceEditor->SetVisible(false);
  // The grid takes the focus after the editor is hidden: WMSetFocus hands it on to an editor that
  // is active and still visible.
  if (HadFocus && CanFocus()) SetFocus();
  FInplaceEditor->SetEditor(nullptr);
  FEditorActive = false;
}

void TCustomObjectInspector::PlaceEditor()
{
  if (IsEmpty() || ComponentState().Contains(csDesigning) || !FInplaceEditor || !HandleAllocated()) return;
  TRect R = CellRect(1, Row());
  // The row is scrolled out of view. The editor is just hidden, and FEditorActive stays true, so
  // the next scroll back places it again.
  if (R.Width() <= 0 || R.Height() <= 0) {
    FInplaceEditor->SetVisible(false);
    return;
  }
  R.Bottom += GridLineWidth();  // the row with its line
  R.Top += 1;
  // The light half of the 3D column line takes the first pixel of the value column.
  if (FOptions.Contains(oiVertLine3D)) R.Left += 1;
  FInplaceEditor->SetBounds(R.Left, R.Top, R.Width() + 1, R.Height() - 1);
  FInplaceEditor->SetVisible(true);
  if (Focused() && FInplaceEditor->CanFocus()) FInplaceEditor->SetFocus();
}

void TCustomObjectInspector::SyncEditor()
{
  if (IsEmpty()) return;
  // ShowEditor changes FActiveRow, so the old row is noted first and both rows get repainted.
  const Integer Old = FActiveRow;
  if (HandleAllocated() && Old >= 0 && Old < RowCount()) InvalidateRow(Old);
  ShowEditor(Row());
  if (HandleAllocated()) {
    InvalidateRow(Row());
    Invalidate();  // the lines around both rows
  }
}

void TCustomObjectInspector::EditRow(Integer ARow)
{
  if (ARow < 0 || ARow >= RowTotal() || IsCategory(ARow)) return;
  TPropertyEditor* Editor = FRows[size_t(ARow)]->Editor.get();
  // Starts as false, so the property's own dialog opens unless a handler takes over and sets it.
  Boolean Processed = false;
  FOnEditButtonClick(this, Editor, Processed);
  if (!Processed) Editor->Edit();
  // The bound editor is asked for again and the local pointer is not used after Edit, because the
  // rows may have been rebuilt meanwhile.
  if (FEditorActive && FInplaceEditor->Editor()) {
    String Value = FInplaceEditor->Editor()->GetValue();
    // OnChangedPropValue is raised when the value differs from the text shown, so a cancelled
    // dialog that changed nothing stays silent.
    if (Value != FInplaceEditor->GetText()) {
      FInplaceEditor->SetText(Value);
      FOnChangedPropValue(this, FInplaceEditor->Editor(), Value);
    }
    FInplaceEditor->SelectAll();
  }
  RefreshValues();
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TCustomObjectInspector::Invalidate()
{
  if (FSuppressUpdates) return;
  TCustomGrid::Invalidate();
}

// Answers that the background is done. Paint fills the area itself, and erasing first would make
// it flicker.
void TCustomObjectInspector::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TCustomObjectInspector::Paint()
{
  TCanvas* C = Canvas();
  C->Brush()->SetColor(FColors->BackColor());
  if (IsEmpty()) {
    C->FillRect(ClientRect());
    return;
  }
  TCustomGrid::Paint();
  // Drawn after the cells, because a cell's fill also covers the line under its row.
  DrawLines();
}

void TCustomObjectInspector::PaintValueCell(TCanvas* C, TInfoRec& Info, const TRect& Rect, bool Sunken)
{
  String Value;
  // A property that throws must not break off the painting of the whole grid, so its cell stays
  // blank.
  try {
    Value = ShownValue(Info.Editor.get());
  } catch (const Exception&) {  // a value the object cannot give now is left blank
  }
  if (Info.EditClass && !IsTextEditClass(Info.EditClass)) {
    // A painted value: the cached instance of its editor class paints it.
    TControl* Painter = nullptr;
    // One instance per editor class serves all rows of that class, so no control is made for each
    // cell. The class has to match exactly.
    for (const auto& Cached : FEditControlCache)
      if (Cached->ClassType() == Info.EditClass) Painter = Cached.get();
    if (!Painter && Info.EditClass->CanCreate()) {
      // Created without an owner, since the cache owns it.
      auto Made = std::unique_ptr<TControl>(static_cast<TControl*>(Info.EditClass->Create(nullptr)));
      Made->SetVisible(false);
      // A windowed control needs a parent before it can have a window; hidden as it is, it does
      // not show up on the grid.
      if (dynamic_cast<TWinControl*>(Made.get())) Made->SetParent(this);
      Painter = Made.get();
      FEditControlCache.push_back(std::move(Made));
    }
    if (Painter) {
      TRect Cell = Rect;
      Cell.Bottom -= 1;
      if (Sunken) Cell.Top += 1;
      Painter->SetBounds(Cell.Left, Cell.Top, Cell.Width(), Cell.Height());
      try {
        SetControlText(Painter, Value);
      } catch (const Exception&) {  // a value the painter does not take shows as text below
        Painter = nullptr;
      }
      // The canvas goes in WParam and the cell's corner in LParam. An answer of 1 means the value
      // has been painted; with another answer the text is drawn below.
      if (Painter && Painter->Perform(CM_PAINTVALUE, WPARAM(C), MAKELPARAM(Cell.Left, Cell.Top)) == 1) {
        if (Sunken) {
          C->Pen()->SetColor(Color());
          C->MoveTo(Cell.Left, Cell.Bottom - 1);
          C->LineTo(Cell.Right, Cell.Bottom - 1);
        }
        return;
      }
    }
  }
  if (FSelection.size() > 1) {
    try {
      // Differing values are drawn as blank, and an AllEqual that throws counts as differing.
      if (!Info.Editor->AllEqual()) Value.clear();
    } catch (const Exception&) {
      Value.clear();
    }
  }
  TRect Clip = Rect;
  Clip.Right -= 1;
  C->TextRect(Clip, Rect.Left + 1, Rect.Top + 1, Value);
}

void TCustomObjectInspector::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState)
{
  TCanvas* C = Canvas();
  const bool Designing = ComponentState().Contains(csDesigning);
  TRect R = ARect;
  R.Bottom += GridLineWidth();  // the row's band: its cell and the line under it
  C->Brush()->SetColor(FColors->BackColor());
  if (Designing && AState.Contains(gdSelected) && !AState.Contains(gdFocused)) C->FillRect(R);
  // The grid's one row without a record comes here, as does any row past the end, before FRows is
  // indexed.
  if (IsEmpty() || ARow >= RowTotal()) {
    C->FillRect(R);
    return;
  }
  C->Font()->Assign(Font());
  const bool Sunken = FOptions.Contains(oiSunkenEditor) && !FOptions.Contains(oiEditBorder);
  // The name cell leaves its last pixel to the column line, and the value cell leaves its first to
  // the light half of a 3D line.
  if (ACol == 0) R.Right -= 1;
  else if (FOptions.Contains(oiVertLine3D)) R.Left += 1;
  TInfoRec& Info = *FRows[size_t(ARow)];
  auto Frame = [&] {
    // FFrameShown is false while the grid moves between rows; FActiveRow still names the old row
    // then, and a frame would be left behind there.
    if (ARow != FActiveRow || !Sunken || !FFrameShown) return;
    TRect F = R;
    F.Bottom -= 1;
    auto Line = [C](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
      C->Pen()->SetColor(Color);
      C->MoveTo(X1, Y1);
      C->LineTo(X2, Y2);
    };
    Line(clBtnShadow, F.Left, F.Top, F.Right, F.Top);
    Line(clBlack, F.Left, F.Top + 1, F.Right, F.Top + 1);
    if (ACol == 0) {
      Line(clBlack, F.Left, F.Top, F.Left, F.Bottom);
      Line(clBlack, F.Left + 1, F.Top, F.Left + 1, F.Bottom);
    }
    Line(clBtnHighlight, F.Left, F.Bottom, F.Right, F.Bottom);
  };
  if (!Info.IsGroup && FOnDrawCell.Assigned()) {
    // Starts as true, unlike in EditRow: a handler that leaves it alone counts as having drawn the
    // cell and has to clear it to get the default drawing.
    Boolean Processed = true;
    FOnDrawCell(this, Info.Editor.get(), ACol, R, Processed);
    // The handler shares the canvas, so the brush is set again before anything else is drawn with
    // it.
    C->Brush()->SetColor(FColors->BackColor());
    if (Processed) {
      Frame();
      return;
    }
  }
  C->Brush()->SetColor(FColors->BackColor());
  if (ACol == 1) {
    C->Font()->SetColor(Info.IsGroup ? FColors->BackColor() : FColors->Col1Color());
    // The handler may change the canvas font for this cell. For a category the editor passed is
    // null, as a header has none.
    FOnGetCellParams(this, Info.Editor.get(), 1, C->Font());
    // The in-place editor covers this cell, so only its background is filled and the value is not
    // drawn under it.
    const bool Live = ARow == FActiveRow && !Designing && !Info.IsGroup && !FReadOnly && FFrameShown && FEditorActive;
    if (Live || Info.IsGroup) C->FillRect(R);
    else PaintValueCell(C, Info, R, Sunken);
    if (ARow == FActiveRow && !Sunken) {
      C->Pen()->SetColor(Color());
      C->MoveTo(R.Left, R.Bottom - 1);
      C->LineTo(R.Right, R.Bottom - 1);
    }
  } else {
    C->Font()->SetColor(FColors->Col0Color());
    if (Info.IsGroup) {
      C->Font()->Assign(FGroupFont.get());
      if (ARow == Row()) C->Brush()->SetColor(FColors->HighlightBkgnd());
    } else if (FReadOnly && ARow == Row()) {
      C->Font()->SetColor(FColors->HighlightColor());
      C->Brush()->SetColor(FColors->HighlightBkgnd());
    }
    FOnGetCellParams(this, Info.Editor.get(), 0, C->Font());
    Integer X = R.Left + 5;
    // Room for the glyph, one step per level. At level 0 the name begins at 5 + 9 = 14 and the
    // glyph at 3; at level 1 they begin at 23 and 12. MouseDown tests for a click by the same
    // steps.
    if (HasExpandableRows()) X += (Info.Level + 1) * GlyphSize;
    TRect Clip = R;
    if (ARow == FActiveRow && !Sunken && !FReadOnly) Clip.Right += 1;
    C->TextRect(Clip, X, R.Top + 1, Info.Name);
    TBitmap* Glyph = Info.NeverExpandFlag ? nullptr : Info.Expand == 1 ? FMinusGlyph.get()
                                                     : Info.Expand == 2 ? FPlusGlyph.get()
                                                                        : nullptr;
    // Centred in the row: with a pitch of 17 the glyph starts 4 pixels down.
    if (Glyph) C->Draw(X - 11, R.Top + (RowPitch() - GlyphSize) / 2, Glyph);
  }
  Frame();
}

void TCustomObjectInspector::HorzLine(TCanvas* C, Integer Y, TColor Color, bool Dotted)
{
  const Integer Width = ClientWidth();
  if (Y < 1) return;
  if (!Dotted) {
    C->Pen()->SetColor(Color);
    C->MoveTo(0, Y - 1);
    C->LineTo(Width, Y - 1);
    return;
  }
  // The gaps of a dotted line get the background colour first, then every second pixel gets the
  // line colour.
  C->Pen()->SetColor(FColors->BackColor());
  C->MoveTo(0, Y - 1);
  C->LineTo(Width, Y - 1);
  for (Integer X = 0; X < Width; X += 2) C->SetPixels(X, Y - 1, Color);
}

void TCustomObjectInspector::DrawLines()
{
  TCanvas* C = Canvas();
  const Integer Pitch = RowPitch();
  const Integer Shown = std::max(0, RowTotal() - TopRow());
  const Integer Bottom = std::min(Shown * Pitch, ClientHeight());
  // The active row's top in pixels, counted from the first visible row: with top row 3, active row
  // 5 and a pitch of 17 it is 34. It is negative when the row is scrolled off above.
  const Integer ActiveTop = (FActiveRow - TopRow()) * Pitch;
  const bool FrameOn = (FOptions.Contains(oiSunkenEditor) || FOptions.Contains(oiEditBorder)) && FFrameShown &&
                       FActiveRow >= TopRow();
  auto ColumnLine = [&] {
    const Integer X = ColWidths(0) - 1;
    TColor Color = !FOptions.Contains(oiVertLine) ? FColors->BackColor()
                   : FOptions.Contains(oiVertLine3D) ? TColor(clBtnShadow)
                                                     : FColors->VertLineColor();
    C->Pen()->SetColor(Color);
    if (FrameOn && ActiveTop > 0) {
      // LineTo leaves out its end point, so the first part stops at ActiveTop - 2 and the second
      // starts at ActiveTop. The pixel between belongs to the frame's upper edge.
      C->MoveTo(X, 0);
      C->LineTo(X, ActiveTop - 1);
      C->MoveTo(X, ActiveTop);
      C->LineTo(X, Bottom);
    } else {
      C->MoveTo(X, 0);
      C->LineTo(X, Bottom);
    }
    if (FOptions.Contains(oiVertLine) && FOptions.Contains(oiVertLine3D)) {
      C->Pen()->SetColor(clBtnHighlight);
      C->MoveTo(X + 1, 0);
      C->LineTo(X + 1, Bottom);
    }
  };
  // A column line that is switched off is painted in the background colour before the row lines,
  // so they run across it. When switched on it is drawn last and lies on top of them.
  if (!FOptions.Contains(oiVertLine)) ColumnLine();
  const bool Dotted = FLineStyle == DottedLine;
  const TColor RowLine = FOptions.Contains(oiHorzLine) ? FColors->HorzLineColor() : FColors->BackColor();
  for (Integer Y = Pitch; Y <= Bottom; Y += Pitch) {
    if (FrameOn && Y == ActiveTop) {
      if (!FOptions.Contains(oiEditBorder)) HorzLine(C, Y, clBlack, false);
    } else if (FrameOn && Y == ActiveTop + Pitch) {
      // A highlight line would not show on a background of the same colour, so black is used
      // there. Both are compared as RGB because system colours are only names for a value.
      TColor Bottom3D = ColorToRGB(Color()) == ColorToRGB(clBtnHighlight) ? clBlack : clBtnHighlight;
      HorzLine(C, FOptions.Contains(oiEditBorder) ? Y + 1 : Y, Bottom3D, false);
    } else {
      HorzLine(C, Y, RowLine, Dotted && FOptions.Contains(oiHorzLine));
    }
  }
  if (FOptions.Contains(oiSunkenEditor) && FFrameShown && FActiveRow >= TopRow() && ActiveTop > 0)
    HorzLine(C, ActiveTop - 1, FOptions.Contains(oiEditBorder) ? clBlack : FColors->HorzLineColor(),
             Dotted && !FOptions.Contains(oiEditBorder));
  if (FOptions.Contains(oiVertLine)) ColumnLine();
}

void TCustomObjectInspector::ApplyDelphiStyle()
{
  // Detached so that seven colours do not cause seven repaints; the colour and the repaint follow
  // by hand below.
  FColors->OnChange = {};
  for (auto [Index, Value] : {std::pair{0, clBtnFace}, {1, clBlack}, {2, clNavy}, {3, clBtnShadow}, {4, clBtnShadow},
                              {5, clBlack}, {6, clBtnFace}})
    FColors->Set(Index, Value);
  FColors->OnChange = Bind<&TCustomObjectInspector::ColorsChanged>(this);
  SetColor(clBtnFace);
  // Sets and clears just the options that make up the look, and leaves the rest as chosen.
  FOptions = (FOptions + TOIOptions{oiHorzLine, oiVertLine, oiSunkenEditor, oiVertLine3D}) - TOIOptions{oiEditBorder};
  FLineStyle = DottedLine;
  // Category names take the control's font and add bold, which replaces a group font set earlier.
  FGroupFont->Assign(Font());
  FGroupFont->SetStyle(FGroupFont->Style() + TFontStyles{fsBold});
  // The constructor calls this method too, when there is no editor to place.
  if (!FCreating) {
    SyncEditor();
    Invalidate();
  }
}

void TCustomObjectInspector::ApplyVBStyle()
{
  // The same pattern as in ApplyDelphiStyle: the colours change silently and one repaint follows.
  FColors->OnChange = {};
  for (auto [Index, Value] : {std::pair{0, clWindow}, {1, clBlack}, {2, clBlack}, {3, TColor(0xC0C0C0)},
                              {4, TColor(0xC0C0C0)}, {5, clBlack}, {6, clWindow}})
    FColors->Set(Index, Value);
  FColors->OnChange = Bind<&TCustomObjectInspector::ColorsChanged>(this);
  SetColor(clWindow);
  FLineStyle = SolidLine;
  FOptions = (FOptions - TOIOptions{oiSunkenEditor, oiVertLine3D}) + TOIOptions{oiHorzLine, oiVertLine};
  SyncEditor();
  FGroupFont->Assign(Font());
  FGroupFont->SetStyle(FGroupFont->Style() + TFontStyles{fsBold});
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Keyboard

bool TCustomObjectInspector::WantsKey(Word Key, TShiftState Shift)
{
  // Decides which keys typed in the in-place editor go to the grid; its KeyDown asks here first.
  // KeyDown below asks again for plus, minus and multiply.
  switch (Key) {
    case VK_DOWN: case VK_UP: case VK_PRIOR: case VK_NEXT: case VK_TAB: return true;
    case VK_F1: return FOptions.Contains(oiShowAxHelp);
    case VK_ESCAPE: return FSizingSplitter;
    case VK_MULTIPLY: case VK_ADD: case VK_SUBTRACT:
      // These are ordinary characters in a value, so they expand or collapse rows only with Ctrl
      // held or where no text can be typed.
      return Shift.Contains(ssCtrl) || FReadOnly || IsCategory(FActiveRow) ||
             (FInplaceEditor && FInplaceEditor->GetReadOnly());
    default: return false;
  }
}

void TCustomObjectInspector::MoveRow(Integer NewRow)
{
  // The inner maximum keeps the range valid without rows, when the last index would be -1.
  NewRow = std::clamp<Integer>(NewRow, 0, std::max(0, RowTotal() - 1));
  if (NewRow != Row()) SetRow(NewRow);
}

void TCustomObjectInspector::KeyDown(Word& Key, TShiftState Shift)
{
  if (IsEmpty()) {
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  const Integer Last = RowTotal() - 1;
  if (Key == VK_TAB && FOptions.Contains(oiTabMoveDown)) {
    TWinControl* Form = GetParentForm(this);
    if (!Shift.Contains(ssShift)) {
      // On the last row Tab leaves the inspector for the next control, and on the first row
      // Shift+Tab goes to the previous one, so the focus is not trapped.
      if (Row() >= Last) {
        if (Form) Form->SelectNext(this, true, true);
        Key = 0;
        return;
      }
      Key = VK_DOWN;
    } else {
      if (Row() <= 0) {
        if (Form) Form->SelectNext(this, false, true);
        Key = 0;
        return;
      }
      Key = VK_UP;
    }
    // Tab has become an arrow key by now, and a Shift left over from Shift+Tab would change what
    // the grid does with it.
    Shift = {};
  }
  if (Key == VK_ESCAPE && FSizingSplitter) {
    CancelSplitter();
    Key = 0;
    return;
  }
  if (Key == VK_F1 && FOptions.Contains(oiShowAxHelp)) {
    ShowHelp();
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ADD || Key == VK_SUBTRACT || Key == VK_MULTIPLY) {
    // Key is left as it is, which tells TOInplaceEdit::KeyDown to go on and treat it as typed
    // text.
    if (!WantsKey(Key, Shift)) return;  // typing for the editor
    TInfoRec& Info = *FRows[size_t(Row())];
    if (Key == VK_ADD && Info.Expand == 2) ToggleRow(Row());
    else if (Key == VK_SUBTRACT && Info.Expand == 1) CollapseRow(Row());
    else if (Key == VK_MULTIPLY) ExpandBranch(Row());
    SyncEditor();
    UpdateScrollBar();
    Key = 0;
    return;
  }
  if (Key != VK_UP && Key != VK_DOWN && Key != VK_PRIOR && Key != VK_NEXT) {
    Key = 0;
    return;
  }
  if (((Key == VK_DOWN || Key == VK_NEXT) && Row() >= Last) || ((Key == VK_UP || Key == VK_PRIOR) && Row() <= 0)) {
    // Already at the end in that direction: the key is used up without committing the text or
    // moving the editor.
    Key = 0;
    return;
  }
  // Without an in-place editor there is nothing to commit or hide, so the grid moves and the mark
  // follows.
  if (FReadOnly) {
    TCustomGrid::KeyDown(Key, Shift);
    MarkActiveRow(Row());
    Invalidate();
    return;
  }
  // If the value is refused, the exception leaves this method before the row changes.
  if (FInplaceEditor && FEditorActive) FInplaceEditor->CommitText();
  // A move from the first or last visible row can scroll the grid, so the editor is taken away
  // beforehand.
  if (Row() == TopRow() || Row() == TopRow() + VisibleRowCount()) HideEditor();
  // Paints during the move leave out the frame, since FActiveRow changes only in SyncEditor below.
  FFrameShown = false;
  TCustomGrid::KeyDown(Key, Shift);
  FFrameShown = true;
  SyncEditor();
  UpdateScrollBar();
  Key = 0;
}

void TCustomObjectInspector::WMGetDlgCode(TMessage& Message)
{
  // Keeps a dialog from using the arrow keys to move between controls, and Tab as well when it is
  // to move between rows.
  Message.Result = DLGC_WANTARROWS;
  if (FOptions.Contains(oiTabMoveDown)) Message.Result |= DLGC_WANTTAB;
}

void TCustomObjectInspector::CMWantSpecialKey(TMessage& Message)
{
  Message.Result = Message.WParam == VK_TAB && FOptions.Contains(oiTabMoveDown) ? 1 : 0;
  if (Message.Result == 0) InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// Mouse

void TCustomObjectInspector::DrawSplitterLine()
{
  HDC DC = GetDC(Handle());
  HPEN Pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ Old = SelectObject(DC, Pen);
  // Drawing in XOR mode twice at the same place restores the pixels. DrawSplitterLine is therefore
  // called in pairs, and FSplitterX must not change between the two calls of a pair.
  int OldRop = SetROP2(DC, R2_XORPEN);
  MoveToEx(DC, FSplitterX, 0, nullptr);
  LineTo(DC, FSplitterX, ClientHeight());
  SetROP2(DC, OldRop);
  // The pen has to be out of the device context before it can be deleted.
  SelectObject(DC, Old);
  DeleteObject(Pen);
  ReleaseDC(Handle(), DC);
}

void TCustomObjectInspector::CancelSplitter()
{
  if (!FSizingSplitter) return;
  // Erases the line. The column widths need no undoing, because they are set only when the button
  // is released.
  DrawSplitterLine();
  FSizingSplitter = false;
  SetMouseCapture(false);
  Perform(WM_SETCURSOR, WPARAM(Handle()), HTCLIENT);
}

void TCustomObjectInspector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (Button == mbLeft && !IsEmpty()) {
    const Integer Hit = MouseCoord(X, Y).Y;
    // Strictly nearer than FSplitterSize: with a size of 3 and a column width of 100, X from 98 to
    // 102 takes hold of the border.
    if (std::abs(X - ColWidths(0)) < FSplitterSize && Hit >= 0 && Hit < RowTotal()) {
      FSizingSplitter = true;
      FSplitterX = X;
      DrawSplitterLine();
      TCustomControl::MouseDown(Button, Shift, X, Y);
      return;
    }
    if (!ComponentState().Contains(csDesigning)) {
      // Committed before the click has any effect, so a refused value leaves rows and selection as
      // they are.
      if (FInplaceEditor && FInplaceEditor->EditFocused()) FInplaceEditor->CommitText();
      if (CanFocus() && !Focused() && !(FInplaceEditor && FInplaceEditor->EditFocused())) SetFocus();
      // The focus could not be taken, so the click ends here and the mouse capture is given back.
      if (!Focused() && !(FInplaceEditor && FInplaceEditor->EditFocused())) {
        SetMouseCapture(false);
        return;
      }
    }
    FClickHandled = false;
    // While this is set, ShowEditor notes the time, and TOInplaceEdit::MouseDown can take the next
    // click as the second of a double click. The scope guard clears it on an exception too.
    FPressing = true;
    TScopeExit Pressed([this] { FPressing = false; });
    if (Shift.Contains(ssDouble)) {
      DblClick();
      FClickHandled = true;
    } else if (Hit >= 0 && Hit < RowTotal()) {
      const TInfoRec& Info = *FRows[size_t(Hit)];
      const Integer Level = Info.Level;
      // The glyph's area with 3 pixels to spare on each side: at level 0 X below 12, at level 1
      // from 6 to 20.
      if (Info.Expand != 0 && HasExpandableRows() && X >= Level * GlyphSize - 3 && X < (Level + 1) * GlyphSize + 3) {
        ToggleRow(Hit);
        // Keeps MouseMove from dragging the current row along after a click that was meant for the
        // glyph.
        FClickHandled = true;
        if (Hit == Row()) SyncEditor();
      } else if (Hit != Row()) {
        // Committed before SetRow, because afterwards SyncEditor binds the in-place editor to
        // another property.
        if (FInplaceEditor && FEditorActive) FInplaceEditor->CommitText();
        SetRow(Hit);
        SyncEditor();
        if (FInplaceEditor && FEditorActive) FInplaceEditor->Perform(CM_CHANGED, 0, 0);
        UpdateScrollBar();
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomObjectInspector::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
  if (FSizingSplitter) {
    if (X > SplitterMargin && X < ClientWidth() - SplitterMargin) {
      // Erases the line at the old place before FSplitterX changes, then draws it at the new one.
      // With a client width of 300, X moves it from 41 to 259.
      DrawSplitterLine();
      FSplitterX = X;
      DrawSplitterLine();
      FOnSplitterMoving(this, X);
    }
  } else if (Shift.Contains(ssLeft) && !FClickHandled && !IsEmpty() && GetCapture() == Handle()) {
    Integer Target;
    // A drag past the upper or lower edge goes one row further for each mouse message, which
    // scrolls through a long list.
    if (Y < 0) Target = Row() - 1;
    else if (Y >= ClientHeight()) Target = Row() + 1;
    else Target = MouseCoord(X, Y).Y;
    if (Target >= 0 && Target < RowTotal() && Target != Row()) {
      FFrameShown = false;
      SetRow(Target);
      FFrameShown = true;
      SyncEditor();
      UpdateScrollBar();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomObjectInspector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  if (FSizingSplitter && Button == mbLeft) {
    // With a client width of 300 the border ends up between 40 and 260. Below a width of 80 the
    // upper bound would fall under the lower one, so it is raised to 40 and the clamp stays valid.
    X = std::clamp<Integer>(X, SplitterMargin, std::max<Integer>(SplitterMargin, ClientWidth() - SplitterMargin));
    DrawSplitterLine();
    FSizingSplitter = false;
    // Hiding and showing the editor loads the property's value again, so the text typed so far is
    // kept and put back below.
    const String Text = FInplaceEditor ? FInplaceEditor->GetText() : String();
    const bool Active = FEditorActive;
    SetColWidths(0, X);
    SetColWidths(1, ClientWidth() - X);
    if (Active) {
      const Integer Keep = FActiveRow;
      HideEditor();
      Invalidate();
      ShowEditor(Keep);
      FInplaceEditor->SetText(Text);
    }
    FOnSplitterMoved(this, X);
  } else if (Button == mbRight) {
    ShowSmartPopup(X, Y);
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomObjectInspector::DblClick()
{
  TCustomGrid::DblClick();
  if (IsEmpty()) return;
  // This event brings no position, and it may come from the in-place editor, so the cell is found
  // from the cursor on the screen.
  POINT Cursor{};
  GetCursorPos(&Cursor);
  const TPoint P = ScreenToClient(TPoint{Cursor.x, Cursor.y});
  const TGridCoord Cell = MouseCoord(P.X, P.Y);
  if (Cell.Y < 0 || Cell.Y >= RowTotal()) return;
  const Integer OldRow = Row(), OldCount = RowTotal();
  // On the name the row is expanded or collapsed, on the value its editor is run.
  if (Cell.X == 0) ToggleRow(Cell.Y);
  else EditRow(Cell.Y);
  if (Row() != OldRow || RowTotal() != OldCount) SyncEditor();
}

void TCustomObjectInspector::WMNCHitTest(TMessage& Message)
{
  InheritedMessage(Message);
  // The message that asks for a cursor carries no position, so the point is noted here, in client
  // coordinates, for WMSetCursor.
  FLastHit = ScreenToClient(LParamToPoint(Message.LParam));
}

void TCustomObjectInspector::WMSetCursor(TWMSetCursor& Message)
{
  const bool InZone = std::abs(FLastHit.X - ColWidths(0)) < FSplitterSize && !IsEmpty();
  if (Message.HitTest == HTCLIENT && (FSizingSplitter || InZone)) {
    ::SetCursor(ScreenCursorHandle(crHSplit));
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

void TCustomObjectInspector::CMDesignHitTest(TWMMouse& Message)
{
  // At design time a result of 1 gives the mouse to the control itself, so the column border can
  // be dragged on a form being designed.
  Message.Result = std::abs(Message.XPos - ColWidths(0)) < FSplitterSize || FSizingSplitter ? 1 : 0;
}

// A right click's own menu comes from the button's release (ShowSmartPopup); the system's context-menu
// message that the release sends first would pop up the parent's plain menu before it.
void TCustomObjectInspector::WMContextMenu(TWMContextMenu& Message)
{
  // Both coordinates are -1 when the menu was asked for by keyboard. No button release follows
  // then, so the normal handling has to show it.
  if (Message.XPos == -1 && Message.YPos == -1) {
    InheritedMessage(Message);
    return;
  }
  Message.Result = 1;
}

void TCustomObjectInspector::ShowSmartPopup(Integer X, Integer Y)
{
  std::unique_ptr<TComponentEditor> Editor;
  // Only a single selected component brings menu items of its own; in other cases the editor
  // passed on is null.
  if (FOptions.Contains(oiSmartPopup) && FSelection.size() == 1)
    if (auto* Component = dynamic_cast<TComponent*>(FSelection[0]))
      Editor = GetComponentEditor(Component, FCurrentDesigner ? FCurrentDesigner : FPrivateDesigner.get());
  TPopupMenu* Base = FindPopupMenu(this);
  // The menu that pops up is FSmartPopup, so the base menu's own event is raised by hand, before
  // its contents are used to build the other one.
  if (Base && Base->OnPopup().Assigned()) Base->OnPopup()(Base);
  BuildComponentMenu(Base, FSmartPopup, std::move(Editor));
  FSmartPopup->SetPopupComponent(this);
  FSmartPopup->SetOnPopup({});
  const TPoint P = ClientToScreen(TPoint{X, Y});
  FSmartPopup->Popup(P.X, P.Y);
}

// ---------------------------------------------------------------------------------------------------
// Scrolling and size

void TCustomObjectInspector::UpdateScrollBar()
{
  if (FSuppressUpdates || !HandleAllocated()) return;
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  const Integer Visible = VisibleRowCount();
  // The bar is needed only when there are more rows than fit; otherwise range and page stay 0 and
  // Windows hides it.
  const bool Scrolls = !IsEmpty() && Visible > 0 && RowTotal() > Visible;
  if (Scrolls) {
    Info.nMin = 0;
    // The upper limit is the last row's index. With 30 rows and 10 visible the range is 0 to 29
    // with a page of 10, and the highest position is 29 - 10 + 1 = 20.
    Info.nMax = RowTotal() - 1;
    Info.nPage = UINT(Visible);
    Info.nPos = TopRow();
  }
  // Setting the bar again as it stands redraws it; showing or hiding it resizes the window, whose WM_SIZE
  // comes back here before SetScrollInfo returns.
  const TScrollState State{Info.nMax, Integer(Info.nPage), Info.nPos};
  if (!FScrollState || *FScrollState != State) {
    // Stored before the call, because the call can come back here through WM_SIZE, and the inner
    // pass then finds the state already set.
    FScrollState = State;
    SetScrollInfo(Handle(), SB_VERT, &Info, TRUE);
  }
  if (!Scrolls) SetColWidths(1, std::max(0, ClientWidth() - ColWidths(0) - 1));
}

void TCustomObjectInspector::WMVScroll(TWMScroll& Message)
{
  if (IsEmpty()) return;
  // At least 1, so a page step still moves when the window is lower than one row.
  const Integer Visible = std::max<Integer>(1, VisibleRowCount());
  Integer Top = TopRow();
  switch (Message.ScrollCode) {
    case SB_LINEUP: --Top; break;
    case SB_LINEDOWN: ++Top; break;
    case SB_PAGEUP: Top -= Visible; break;
    case SB_PAGEDOWN: Top += Visible; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: {
      SCROLLINFO Info{};
      Info.cbSize = sizeof Info;
      Info.fMask = SIF_TRACKPOS;
      // The position in the message has 16 bits, so the full one is asked for, with the message's
      // as the fallback.
      Top = GetScrollInfo(Handle(), SB_VERT, &Info) ? Info.nTrackPos : Message.Pos;
      break;
    }
    default: return;
  }
  // The last page stays full: with 30 rows and 10 visible the top row is held between 0 and 20.
  // With fewer rows than fit it is 0.
  Top = std::clamp<Integer>(Top, 0, std::max(0, RowTotal() - Visible));
  if (Top != TopRow()) SetTopRow(Top);
  UpdateScrollBar();
  if (!FReadOnly && !ComponentState().Contains(csDesigning) && !IsCategory(FActiveRow) && FEditorActive) {
    PlaceEditor();
    if (FInplaceEditor->CanFocus()) FInplaceEditor->SetFocus();
  }
}

void TCustomObjectInspector::TopLeftChanged()
{
  TCustomGrid::TopLeftChanged();
  // Repaints everything, since the lines and the frame are drawn relative to the top row.
  Invalidate();
  UpdateScrollBar();
  if (FEditorActive) PlaceEditor();
}

void TCustomObjectInspector::WMSize(TWMSize& Message)
{
  const Integer OldWidth = ColWidths(0) + ColWidths(1);
  InheritedMessage(Message);
  UpdateRowHeight();
  FSuppressUpdates = true;
  const Integer NewWidth = ClientWidth();
  // The value column takes up the whole difference and the name column keeps its width. Columns of
  // 100 and 150 in a client width now 300 give 150 + 300 - 250 = 200.
  SetColWidths(1, std::max(0, ColWidths(1) + NewWidth - OldWidth));
  FSuppressUpdates = false;
  UpdateScrollBar();
  if (!ComponentState().Contains(csDesigning) && FEditorActive) PlaceEditor();
  Invalidate();
}

// The row height follows the font. Measured at every resize, with the rows laid out again, it made each
// showing or hiding of the scroll bar cost milliseconds.
void TCustomObjectInspector::UpdateRowHeight()
{
  TFont* Current = Font();
  // Compared by content with a private copy, because the control's font can be changed in place
  // and its address would not tell.
  if (FMeasuredFont && FMeasuredFont->Name() == Current->Name() && FMeasuredFont->Height() == Current->Height() &&
      FMeasuredFont->Style() == Current->Style() && FMeasuredFont->Charset() == Current->Charset() &&
      FMeasuredFont->Pitch() == Current->Pitch())
    return;
  if (!FMeasuredFont) FMeasuredFont = std::make_unique<TFont>();
  FMeasuredFont->Assign(Current);
  TBitmap Measure;
  Measure.Canvas()->Font()->Assign(Current);
  // Together with the grid line the pitch is the text height plus 3: a height of 13 gives a row
  // height of 15 and a pitch of 16.
  const Integer Height = Measure.Canvas()->TextHeight("QWERTYUIOPASDFGHJKLZXCVBNM") + 3 - GridLineWidth();
  if (Height != DefaultRowHeight()) SetDefaultRowHeight(Height);
}

void TCustomObjectInspector::WMSetFocus(TMessage& Message)
{
  InheritedMessage(Message);
  // The grid passes the focus on while a row is being edited, so typing goes to the value. A
  // hidden editor is left out, which is what HideEditor relies on.
  if (FEditorActive && FInplaceEditor && FInplaceEditor->Visible() && FInplaceEditor->CanFocus())
    FInplaceEditor->SetFocus();
}

// ---------------------------------------------------------------------------------------------------
// TOInplaceEdit

TOInplaceEdit::TOInplaceEdit(TComponent* AOwner)
    : TOCCustomPropEditor(AOwner), FInspector(dynamic_cast<TCustomObjectInspector*>(AOwner))
{
  SetColor(clWindow);
  // No button until one is needed, so the text has the whole width.
  Button1()->SetWidth(0);
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetShowFocusRect(false);
  // An inspector on a designed form (a data-set inspector) edits no row: its editor stays hidden there too.
  FControlStyle.Include(csNoDesignVisible);
}

// Painted editors whose value is an object's graphic need the object: the in-place editor edits their text.
void TOInplaceEdit::CheckEditClass(TClass& AClass)
{
  if (AClass && (AClass->InheritsFrom(TImageEdit::StaticClass()) || AClass->InheritsFrom(TPictureEdit::StaticClass())))
    AClass = TOCSimpleEdit::StaticClass();
}

TClass TOInplaceEdit::PropEditClass()
{
  // Without an inspector as owner, or with no property bound, the base class decides. Otherwise
  // the choice is the same one the grid uses to paint the value.
  return FInspector && Editor() ? FInspector->GetEditClass(Editor()) : TOCCustomPropEditor::PropEditClass();
}

TClass TOInplaceEdit::PropPopupClass()
{
  return FInspector && Editor() ? FInspector->GetPopupClass(Editor()) : TOCCustomPropEditor::PropPopupClass();
}

void TOInplaceEdit::Invalidate()
{
  TOCCustomPropEditor::Invalidate();
  if (FInspector && FInspector->HandleAllocated() && HandleAllocated()) {
    // The editor covers this part of the grid, so it is taken out of the inspector's update region
    // and is not painted underneath. The rectangle is in the inspector's client coordinates.
    RECT R{Left(), Top(), Left() + Width(), Top() + Height()};
    ValidateRect(FInspector->Handle(), &R);
  }
}

void TOInplaceEdit::ApplyText()
{
  // Text that was not modified is not written back, which also protects the blank shown for
  // differing values.
  if (!Editor() || !FInspector || !GetModified() || GetReadOnly() || FInspector->IsCategory(FInspector->ActiveRow()))
    return;
  FRefreshAfterCommit = true;
  try {
    FInspector->CommitPropValue(Editor(), GetText());
  } catch (...) {
    // The refused text is replaced by the present value and selected, ready for another try. The
    // exception goes on, so a caller about to leave the row stays on it.
    SetText(ShownValue(Editor()));
    SelectAll();
    if (CanFocus()) SetFocus();
    throw;
  }
  // Read back and not left as typed, because a property may store another form of it: 007 may come
  // back as 7.
  SetText(ShownValue(Editor()));
  if (FRefreshAfterCommit) {
    FInspector->RefreshValues();
    FRefreshAfterCommit = false;
  }
  SetText(ShownValue(Editor()));
  SetModified(false);
}

void TOInplaceEdit::PopupToText()
{
  if (!Editor() || !FInspector) return;
  String Text = GetControlText(PopupWindow());
  // An empty popup text counts as no choice, and the value stays as it is.
  if (!Text.empty()) {
    try {
      FInspector->CommitPropValue(Editor(), Text);
    } catch (...) {
      SetText(ShownValue(Editor()));
      SelectAll();
      throw;
    }
  }
  SetText(ShownValue(Editor()));
}

void TOInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
  if (!FInspector) {
    TOCCustomPropEditor::KeyDown(Key, Shift);
    return;
  }
  // The grid's keys go to the inspector first. With Alt held they stay with the editor, so
  // combinations such as Alt+Down do not change the row.
  if (!Shift.Contains(ssAlt) && FInspector->WantsKey(Key, Shift)) {
    FInspector->KeyDown(Key, Shift);
    // A key set to 0 has been handled. A key left alone, such as a plus typed into the text, goes
    // on below.
    if (Key == 0) return;
  }
  if (Key == VK_RETURN && FInspector->EditorActive()) {
    const bool Ctrl = Shift.Contains(ssCtrl);
    try {
      // Ctrl+Enter runs the property's editor as a double click on the value does; plain Enter
      // commits changed text.
      if (Ctrl) FInspector->EditRow(FInspector->ActiveRow());
      else if (GetModified()) FInspector->CommitPropValue(Editor(), GetText());
      // Asked again, because running the editor or committing may have rebuilt the rows and taken
      // the binding away.
      if (Editor()) {
        SetModified(true);
        SetText(ShownValue(Editor()));
      }
      CommitText();
      SelectAll();
    } catch (...) {
      // Enter is used up on the failing path too, so it does not act a second time after the
      // error.
      Key = 0;
      throw;
    }
    Key = 0;
    if (FInspector->Options().Contains(oiEnterMoveDown) && !Ctrl) {
      if (FInspector->Row() < FInspector->RowTotal() - 1) {
        // Moving down goes through the inspector's own key handling, so commit, scrolling and
        // editor follow the same path as the arrow key. On the last row the next control on the
        // form is chosen instead.
        Word Down = VK_DOWN;
        FInspector->KeyDown(Down, {});
      } else if (TCustomForm* Form = GetParentForm(FInspector)) {
        Form->SelectNext(FInspector, true, true);
      }
    }
    return;
  }
  // The other keys are offered to the inspector's OnKeyDown handler, which can set Key to 0 to
  // keep them from the editor.
  FInspector->FOnKeyDown(FInspector, Key, Shift);
  if (Key != 0) TOCCustomPropEditor::KeyDown(Key, Shift);
}

void TOInplaceEdit::KeyPress(Char& Key)
{
  if (FInspector) {
    FInspector->KeyPress(Key);
    // The cast matters where Char is signed: a character above 127 would be negative and fail the
    // comparison.
    const bool Printable = Byte(Key) >= 32;
    if (Printable && !FInspector->CanEditAcceptKey(Key)) {
      Key = 0;
      MessageBeep(0);
    }
    if (Key == '\t' || Key == '\n' || Key == 27) Key = 0;
    if (Key == '\r') {
      if (EditReady()) {
        // The answer holds the start of the selection in its low word and the end in its high
        // word. For a text of 5 characters 0 and 5 mean that it is wholly selected, and then the
        // selection is removed; otherwise all is selected.
        LRESULT Sel = Edit()->Perform(EM_GETSEL, 0, 0);
        if (LOWORD(Sel) == 0 && HIWORD(Sel) == GetText().size()) Deselect();
        else SelectAll();
      }
      Key = 0;
    }
    if ((Key == 8 || Key == 22 || Key == 24 || Byte(Key) >= 32) && !FInspector->CanEditModify()) Key = 0;
  }
  if (Key) TOCCustomPropEditor::KeyPress(Key);
}

void TOInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
  if (FInspector) FInspector->KeyUp(Key, Shift);
  Change();
  TOCCustomPropEditor::KeyUp(Key, Shift);
}

void TOInplaceEdit::DblClick()
{
  if (FInspector) FInspector->DblClick();
  else TOCCustomPropEditor::DblClick();
}

void TOInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
  // A click soon after the editor came to a row is the second click of a double click on the grid.
  if (FInspector && Button == mbLeft && !Shift.Contains(ssDouble) && FShownAt != 0 &&
      GetTickCount() - FShownAt < GetDoubleClickTime()) {
    // The time is used up, so a further click is treated as an ordinary one.
    FShownAt = 0;
    FInspector->DblClick();
    return;
  }
  TOCCustomPropEditor::MouseDown(Button, Shift, X, Y);
}

void TOInplaceEdit::WMRButtonUp(TWMMouse& Message)
{
  if (!FInspector) {
    InheritedMessage(Message);
    return;
  }
  // ShowSmartPopup expects the inspector's client coordinates, so the point goes from the editor
  // to the screen and back.
  TPoint P = FInspector->ScreenToClient(ClientToScreen(Message.Pos()));
  FInspector->ShowSmartPopup(P.X, P.Y);
  Message.Result = 1;
}

void TOInplaceEdit::WMGetDlgCode(TMessage& Message)
{
  InheritedMessage(Message);
  if (FInspector && FInspector->Options().Contains(oiTabMoveDown)) Message.Result |= DLGC_WANTTAB;
}

void TOInplaceEdit::CMWantSpecialKey(TMessage& Message)
{
  if (Message.WParam == VK_TAB && FInspector && FInspector->Options().Contains(oiTabMoveDown)) {
    Message.Result = 1;
    return;
  }
  InheritedMessage(Message);
}

// ---------------------------------------------------------------------------------------------------
// TPropertyHelp

TPropertyHelp::TPropertyHelp(TComponent* AOwner) : TCustomControl(AOwner), FPropertyFont(std::make_unique<TFont>())
{
  SetBounds(0, 0, 185, 89);
  SetColor(clBtnFace);
  SetParentColor(false);
  // Font and style are set before the change handler is bound, so the constructor asks for no
  // repaint.
  FPropertyFont->Assign(Font());
  FPropertyFont->SetStyle(TFontStyles{fsBold});
  FPropertyFont->SetOnChange(Bind<&TPropertyHelp::PropertyFontChanged>(this));
  // Needed to receive OCM_ACTIVEPROPCHANGED; the destructor takes the registration back.
  RegisterListener(this);
}

TPropertyHelp::~TPropertyHelp() { UnregisterListener(this); }

void TPropertyHelp::SetBorderStyle(TPropHelpBorderStyle Value)
{
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is part of the window style set in CreateParams, so the window has to be made
  // again.
  RecreateWnd();
}

void TPropertyHelp::SetInspector(TCustomObjectInspector* Value)
{
  // The notification moves from the old inspector to the new one. It is what clears FInspector in
  // Notification when that inspector is destroyed first.
  if (FInspector) FInspector->RemoveFreeNotification(this);
  FInspector = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TPropertyHelp::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FInspector) FInspector = nullptr;
}

void TPropertyHelp::CreateParams(TCreateParams& Params)
{
  TCustomControl::CreateParams(Params);
  CreateSubClass(Params, L"STATIC");
  // Without SS_NOTIFY a static window lets mouse input pass through, and the click and drag events
  // would stay silent. SS_NOPREFIX leaves an ampersand as it is.
  Params.Style |= SS_NOTIFY | SS_NOPREFIX;
  if (FBorderStyle == pbsSingle) Params.Style |= WS_BORDER;
  else if (FBorderStyle == pbsSunken) Params.Style |= SS_SUNKEN;
}

void TPropertyHelp::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TPropertyHelp::CMFontChanged(TMessage& Message)
{
  InheritedMessage(Message);
  Invalidate();
}

void TPropertyHelp::PropertyFontChanged(TObject*) { Invalidate(); }

void TPropertyHelp::OCMActivePropChanged(TMessage& Message)
{
  // The broadcast comes from any inspector in the program, and the sender in WParam tells whether
  // it is the one shown here.
  if (reinterpret_cast<TObject*>(Message.WParam) == FInspector) Invalidate();
}

void TPropertyHelp::Paint()
{
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  if (!FInspector) return;
  String Text;
  FInspector->GetPropDescription(Text);
  // Without a description the pane stays blank, and the property's name is not drawn either.
  if (Text.empty()) return;
  C->Brush()->SetStyle(bsClear);
  C->Font()->Assign(FPropertyFont.get());
  C->TextOut(2, 0, FInspector->GetFullPropName(FInspector->Row()));
  // Measured while the name's font is still selected, so the description starts 2 pixels below the
  // name whatever the size of its own font.
  const Integer Top = C->TextHeight("Wg") + 2;
  C->Font()->Assign(Font());
  std::wstring Wide = ToWide(Text);
  RECT R{2, Top, ClientWidth() - 4, ClientHeight()};
  // Wraps at words inside the rectangle, and what does not fit in height is cut off.
  DrawTextW(C->Handle(), Wide.c_str(), int(Wide.size()), &R, DT_WORDBREAK | DT_NOPREFIX);
  // The fill at the start of the next Paint needs a solid brush again.
  C->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeOInspect()
{
  for (TClass AClass : {TObjectInspector::StaticClass(), TPropertyHelp::StaticClass()}) EnsureClassRegistered(AClass);
}
