/*
 * Presents one record of a data set as a property grid and writes edits back to its fields.
 * GetPropertyEditors builds the rows, from the items if there are some and otherwise from the data
 * set's fields, as TFieldEditor objects created on a shared dummy component and then given their
 * field, title, item and data link. The data link reports back: a change of layout or open state
 * rebuilds the rows, a change of record or data rereads the values. Text is written through
 * TFieldEditor or through the data-aware control that EditorAttached binds. The registrations in
 * InitializeDbInsp have to be made first, because row creation looks its editor class up there.
 */
#include "designer/dbinsp.h"

#include "designer/glyphed.h"
#include "designer/ocdbed.h"
#include "designer/strlsted.h"
#include "foundation/OCGenProps.h"
#include "foundation/occonst.h"
#include "foundation/oceditControls.h"
#include "foundation/oceditProp.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Bitmaps.h"
#include "platform/graphics/Pictures.h"
#include "platform/widgets/StdCtrls.h"

using occonst::LoadStr;

CORVANE_PUBLISHED(TInspectorItem, C)
{
  C.Property("ButtonStyle", &TInspectorItem::ButtonStyle, &TInspectorItem::SetButtonStyle).Default(ibsAuto);
  C.Property("FieldName", &TInspectorItem::FieldName, &TInspectorItem::SetFieldName);
  // The stored check tests the list pointer and its count, so asking whether to write the list
  // does not create one, as reading PickList would.
  C.Property("PickList", &TInspectorItem::PickList, &TInspectorItem::SetPickList)
      .Stored(&TInspectorItem::IsPickListStored);
  C.Property("ReadOnly", &TInspectorItem::ReadOnly, &TInspectorItem::SetReadOnly).Default(false);
  C.Property("Title", &TInspectorItem::Title, &TInspectorItem::SetTitle);
}

CORVANE_PUBLISHED(TOCInspectorItems, C) {}
CORVANE_PUBLISHED(TInspectDataLink, C) {}
CORVANE_PUBLISHED(TFieldEditor, C) {}
// A is published so that the editor lookup can find it by name; its value is not what the rows
// show.
CORVANE_PUBLISHED(dbinsp::TFake, C) { C.Property("A", &dbinsp::TFake::A, &dbinsp::TFake::SetA); }
CORVANE_PUBLISHED(TCustomDSInspector, C) {}
CORVANE_PUBLISHED(TDataSetInspectorEdit, C) {}
CORVANE_PUBLISHED(TItemFieldEditor, C) {}

CORVANE_PUBLISHED(TDataSetInspector, C)
{
  using T = TDataSetInspector;
  C.Property("Align", &T::Align, &T::SetAlign).Default(alNone);
  C.Property("Aliases", &T::Aliases, &T::SetAliases);
  C.Property<Named::TBorderStyle>("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSingle);
  C.Property("Colors", &T::Colors, &T::SetColors);
  C.Property("ConfirmDelete", &T::ConfirmDelete, &T::SetConfirmDelete).Default(true);
  C.Property("Ctl3D", &T::Ctl3D, &T::SetCtl3D).Default(true);
  C.Property("DataSource", &T::DataSource, &T::SetDataSource);
  C.Property<Named::TCursor>("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);
  C.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  C.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  C.Property("ExpandMode", &T::ExpandMode, &T::SetExpandMode).Default(OIExpand::Default);
  C.Property("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  C.Property("Items", &T::Items, &T::SetItems);
  C.Property("LineStyle", &T::LineStyle, &T::SetLineStyle).Default(DottedLine);
  C.Property("Options", &T::Options, &T::SetOptions);
  C.Property("OtherGroupName", &T::OtherGroupName, &T::SetOtherGroupName);
  C.Property("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D).Default(true);
  C.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  C.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true);
  C.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu<TPopupMenu>);
  C.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  C.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&T::IsShowHintStored);
  C.Property("SplitterSize", &T::SplitterSize, &T::SetSplitterSize).Default(3);
  C.Property("Style", &T::Style, &T::SetStyle).Default(isDelphi);
  C.Property<Named::TTabOrder>("TabOrder", &T::TabOrder, &T::SetTabOrder).Default(-1);
  C.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
  C.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  C.Property("OnActivePropertyChanged", &T::FOnActivePropertyChanged, &T::FOnActivePropertyChanged);
  C.Property("OnChangePropValue", &T::FOnChangePropValue, &T::FOnChangePropValue);
  C.Property("OnChangedPropValue", &T::FOnChangedPropValue, &T::FOnChangedPropValue);
  C.Property("OnClick", &T::FOnClick, &T::FOnClick);
  C.Property("OnComponentChanged", &T::FOnComponentChanged, &T::FOnComponentChanged);
  C.Property("OnDblClick", &T::FOnDblClick, &T::FOnDblClick);
  C.Property("OnDragDrop", &T::FOnDragDrop, &T::FOnDragDrop);
  C.Property("OnDragOver", &T::FOnDragOver, &T::FOnDragOver);
  C.Property("OnDrawCell", &T::FOnDrawCell, &T::FOnDrawCell);
  C.Property("OnEditButtonClick", &T::FOnEditButtonClick, &T::FOnEditButtonClick);
  C.Property("OnEndDrag", &T::FOnEndDrag, &T::FOnEndDrag);
  C.Property("OnEnter", &T::FOnEnter, &T::FOnEnter);
  C.Property("OnExit", &T::FOnExit, &T::FOnExit);
  C.Property("OnGetCellParams", &T::OnGetCellParams, &T::SetOnGetCellParams);
  C.Property("OnKeyDown", &T::FOnKeyDown, &T::FOnKeyDown);
  C.Property("OnKeyPress", &T::FOnKeyPress, &T::FOnKeyPress);
  C.Property("OnKeyUp", &T::FOnKeyUp, &T::FOnKeyUp);
  C.Property("OnMouseDown", &T::FOnMouseDown, &T::FOnMouseDown);
  C.Property("OnMouseMove", &T::FOnMouseMove, &T::FOnMouseMove);
  C.Property("OnMouseUp", &T::FOnMouseUp, &T::FOnMouseUp);
  C.Property("OnShowProperty", &T::OnShowProperty, &T::SetOnShowProperty);
  C.Property("OnSplitterMoved", &T::FOnSplitterMoved, &T::FOnSplitterMoved);
  C.Property("OnSplitterMoving", &T::FOnSplitterMoving, &T::FOnSplitterMoving);
  C.Property("OnStartDrag", &T::FOnStartDrag, &T::FOnStartDrag);
}

// ---------------------------------------------------------------------------------------------------
// TInspectorItem

TInspectorItem::TInspectorItem(TCollection* Collection) : TCollectionItem(Collection) {}

TInspectorItem::~TInspectorItem() = default;

// The fields are copied directly instead of through the setters, so the collection hears of one
// change at the end rather than one per property.
void TInspectorItem::Assign(TPersistent* Source)
{
  auto* Other = dynamic_cast<TInspectorItem*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FFieldName = Other->FFieldName;
  FTitle = Other->FTitle;
  // Passes the raw pointer, not PickList(), so a source without a list gets no empty one made for
  // it, and null drops the list held here.
  SetPickList(Other->FPickList.get());
  FButtonStyle = Other->FButtonStyle;
  FReadOnly = Other->FReadOnly;
  Changed(false);
}

// Null when the item stands in no collection or in one of another class; Field and the design-time
// name list both rely on that answer.
TCustomDSInspector* TInspectorItem::Inspector() const
{
  auto* Items = dynamic_cast<TOCInspectorItems*>(Collection());
  return Items ? Items->Inspector() : nullptr;
}

// Gives null at the first missing link: no inspector, no data set, an empty name, or a name the
// data set does not know.
TField* TInspectorItem::Field() const
{
  TCustomDSInspector* Owner = Inspector();
  TDataSet* DataSet = Owner ? Owner->DataSet() : nullptr;
  return DataSet && !FFieldName.empty() ? DataSet->FindField(FFieldName) : nullptr;
}

void TInspectorItem::SetFieldName(const String& Value)
{
  if (Value == FFieldName) return;
  FFieldName = Value;
  Changed(false);
}

void TInspectorItem::SetTitle(const String& Value)
{
  if (Value == FTitle) return;
  FTitle = Value;
  Changed(false);
}

// Creates the list as a side effect. Code that just wants to know whether there are lines should
// ask HasPickList instead.
TStrings* TInspectorItem::PickList()
{
  if (!FPickList) FPickList = std::make_unique<TStringList>();
  return FPickList.get();
}

// Copies the lines, so the caller keeps its own list. No change is reported to the collection;
// TFieldEditor reads the list through its item when the values are asked for.
void TInspectorItem::SetPickList(TStrings* Value)
{
  if (!Value) {
    FPickList.reset();
    return;
  }
  PickList()->Assign(Value);
}

void TInspectorItem::SetButtonStyle(TItemButtonStyle Value)
{
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  Changed(false);
}

String TInspectorItem::GetDisplayName() const
{
  return FFieldName.empty() ? TCollectionItem::GetDisplayName() : FFieldName;
}

// ---------------------------------------------------------------------------------------------------
// TOCInspectorItems

TOCInspectorItems::TOCInspectorItems(TCustomDSInspector* AInspector)
    : TCollection(TInspectorItem::StaticClass()), FInspector(AInspector)
{
}

TPersistent* TOCInspectorItems::GetOwner() const { return FInspector; }

// The changed item is ignored and the whole grid is rebuilt. While the form loads this is skipped,
// since Loaded rebuilds once at the end, and during destruction there is no grid left worth
// rebuilding.
void TOCInspectorItems::Update(TCollectionItem*)
{
  if (FInspector && !FInspector->ComponentState().Contains(csLoading) &&
      !FInspector->ComponentState().Contains(csDestroying))
    FInspector->Rebuild();
}

// ---------------------------------------------------------------------------------------------------
// TInspectDataLink

void TInspectDataLink::ActiveChanged() { FInspector->Rebuild(); }

void TInspectDataLink::LayoutChanged() { FInspector->Rebuild(); }

// Another record of the same data set has the same fields, so the rows can stay and just their
// values are read again.
void TInspectDataLink::DataSetChanged() { FInspector->RefreshValues(); }

// The refresh is not narrowed to the field reported, as a change in one field can alter the text
// of others, such as calculated ones.
void TInspectDataLink::RecordChanged(TField*) { FInspector->RefreshValues(); }

// ---------------------------------------------------------------------------------------------------
// TFieldEditor

bool TFieldEditor::IsGraphicBlob() const
{
  // The cast of a null Field gives null, so a row without a field answers false here and in
  // IsTextBlob.
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  return Blob && Blob->BlobType() == btGraphic;
}

bool TFieldEditor::IsTextBlob() const
{
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  return Blob && Blob->BlobType() == btMemo;
}

// A pick list gives a drop-down unless the item is read-only. A blob's row text cannot be typed
// over; picture and memo blobs get a dialog button for that instead, so a memo field ends with
// paDialog and paReadOnly, and a blob of another kind with paReadOnly alone.
TPropertyAttributes TFieldEditor::GetAttributes()
{
  TPropertyAttributes Result = TPropertyEditor::GetAttributes();
  if (Item && Item->HasPickList() && !Item->ReadOnly()) Result.Include(paValueList);
  if (Field && Field->IsBlob()) {
    if (IsGraphicBlob() || IsTextBlob()) Result.Include(paDialog);
    Result.Include(paReadOnly);
  }
  return Result;
}

// The item's title wins over the field's own display name. With no title and the field name CITY,
// an open data set shows that field's DisplayName and a closed one shows CITY.
String TFieldEditor::GetName()
{
  if (!DisplayName.empty()) return DisplayName;
  if (Field) return Field->DisplayName();
  // A closed data set has no field to name the row: the item's field name does.
  return Item ? Item->FieldName() : String();
}

String TFieldEditor::GetValue() { return Field ? Field->Text() : String(); }

void TFieldEditor::GetValues(const TGetStrProc& Proc)
{
  // HasPickList is tested first because PickList() would create an empty list on an item that has
  // none.
  if (!Item || !Item->HasPickList()) return;
  TStrings* Lines = Item->PickList();
  for (Integer I = 0; I < Lines->Count(); ++I) Proc(Lines->Strings(I));
}

// Not a plain query: Link->Edit() tries to put the data set into edit mode and tells whether that
// worked. Call it just before writing, and rely on Field being non-null after true.
bool TFieldEditor::CanEdit() const
{
  auto* Link = dynamic_cast<TDataLink*>(DataLink);
  return Field && Link && Link->Edit();
}

// The text is dropped silently when edit mode is refused. Nothing is posted here: the new value
// stays pending in the record until the data set posts or cancels it.
void TFieldEditor::SetValue(const String& Value)
{
  if (!CanEdit()) return;
  Field->SetText(Value);
}

void TFieldEditor::Edit()
{
  if (!Field) return;
  const String Caption = GetName();
  // This unchecked cast is sound just inside the two branches below, whose conditions have tested
  // the field's class with dynamic_cast. Do not use Blob outside them.
  auto* Blob = static_cast<TBlobField*>(Field);
  if (IsGraphicBlob()) {
    TGlyphEditForm Form(Application);
    Form.SetCaption(Caption);
    TMemoryStream Bytes;
    Blob->SaveToStream(Bytes);
    // An empty blob has no bitmap header to read, so loading is skipped and the dialog opens
    // without a picture.
    if (Bytes.Size() > 0) {
      // Saving left the position at the end of the stream; without the rewind the load would find
      // no bytes.
      Bytes.SetPosition(0);
      Form.Picture()->Bitmap()->LoadFromStream(Bytes);
    }
    // CanEdit is asked after OK, so opening or cancelling the dialog does not put the record into
    // edit mode.
    if (Form.ShowModal() != mrOk || !CanEdit()) return;
    TGraphic* Graphic = Form.Picture()->Graphic();
    // A picture emptied in the dialog clears the field to null instead of storing an empty bitmap.
    if (!Graphic || Graphic->Empty()) {
      Field->Clear();
      return;
    }
    TMemoryStream Out;
    Form.Picture()->Bitmap()->SaveToStream(Out);
    Out.SetPosition(0);
    Blob->LoadFromStream(Out);
  } else if (IsTextBlob()) {
    TStringsEditForm Form(Application);
    Form.EditPath = Caption;
    Form.Memo1->SetScrollBars(ssVertical);
    Form.Memo1->SetWordWrap(true);
    Form.Memo1->Lines()->SetText(Field->AsString());
    if (Form.ShowModal() != mrOk || !CanEdit()) return;
    Blob->Assign(Form.Memo1->Lines());
  }
}

// ---------------------------------------------------------------------------------------------------
// TCustomDSInspector

TCustomDSInspector::TCustomDSInspector(TComponent* AOwner)
    : TCustomObjectInspector(AOwner),
      FItems(std::make_unique<TOCInspectorItems>(this)),
      FDataLink(std::make_unique<TInspectDataLink>(this)),
      FLookupSource(std::make_unique<TDataSource>(nullptr)),
      FFake(std::make_unique<dbinsp::TFake>(nullptr))
{
  // The inspector gives itself as the inspected component. GetPropertyEditors ignores the
  // component list it receives and reads the data set, so this serves to give the base class
  // something to inspect. The members are already built if this call asks for rows.
  SetComponent(this);
  TOIOptions Value = Options();
  // Keeps the rows in item or field order. The options are read first and added to, so those set
  // by the base class survive.
  Value.Include(oiUnSorted);
  Value.Include(oiEnterMoveDown);
  Value.Include(oiTabMoveDown);
  SetOptions(Value);
}

// The order matters. The editor goes first, as its controls may be bound to the data source or to
// FLookupSource. Then the link is detached, so no data event reaches a half-destroyed inspector,
// and the notification is withdrawn, as the data source may outlive it. The items are freed while
// the other members still exist, since they hold a pointer back here.
TCustomDSInspector::~TCustomDSInspector()
{
  HideEditor();
  FDataLink->SetDataSource(nullptr);
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FItems.reset();
}

TDataSet* TCustomDSInspector::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

// The data source is not owned; the free notification lets Notification clear the pointer if the
// source is destroyed first.
void TCustomDSInspector::SetDataSource(TDataSource* Value)
{
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  // Set before the link, because attaching the link can trigger a rebuild, which reads
  // FDataSource.
  FDataSource = Value;
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  Rebuild();
}

void TCustomDSInspector::Loaded()
{
  TCustomObjectInspector::Loaded();
  // Makes up for the item changes that Update skipped while the form was being read.
  Rebuild();
}

void TCustomDSInspector::Notification(TComponent* AComponent, TOperation Operation)
{
  TCustomObjectInspector::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSource) {
    // Cleared before the link is detached, so a rebuild set off by detaching does not reach into
    // the component being destroyed.
    FDataSource = nullptr;
    FDataLink->SetDataSource(nullptr);
    if (!ComponentState().Contains(csDestroying)) Rebuild();
  }
}

bool TCustomDSInspector::IsEmpty()
{
  TDataSet* Data = DataSet();
  if (!FDataSource || !FDataSource->Enabled() || !Data) return true;
  // A closed data set still gets rows when there are items, as these can name them; without items
  // it counts as empty.
  if (!Data->Active() && FItems->Count() == 0) return true;
  return TCustomObjectInspector::IsEmpty();
}

void TCustomDSInspector::GetPropertyEditors(const TComponentList&, TTypeKinds, TFormDesigner* ADesigner,
                                            const TGetPropEditProc& Proc)
{
  TDataSet* Data = DataSet();
  if (!FDataSource || !Data) return;
  auto Row = [&](TField* Field, const String& Title, TInspectorItem* Item) {
    // Finds the TFieldEditor registration through the dummy's property A. If another editor comes
    // back, the cast below fails and the row is left out.
    std::unique_ptr<TPropertyEditor> Editor = CreatePropertyEditor(FFake.get(), "A", ADesigner);
    auto* FieldEditor = dynamic_cast<TFieldEditor*>(Editor.get());
    if (!FieldEditor) return;
    FieldEditor->DataLink = FDataLink.get();
    FieldEditor->Field = Field;
    FieldEditor->DisplayName = Title;
    FieldEditor->Item = Item;
    // Ownership of the editor passes to the grid's callback; the pointers stored in it stay
    // borrowed.
    Proc(std::move(Editor));
  };
  if (FItems->Count() > 0) {
    for (Integer I = 0; I < FItems->Count(); ++I) {
      TInspectorItem* Item = FItems->Items(I);
      // With the data set closed, the row gets a null field and shows its name with an empty
      // value. An item whose name matches no field gives the same kind of row.
      Row(Data->Active() ? Item->Field() : nullptr, Item->Title(), Item);
    }
    return;
  }
  // With no items the rows follow the data set's field order, and the empty title makes GetName
  // use the field's display name. Whether a field is visible is not asked.
  for (Integer I = 0; I < Data->FieldCount(); ++I) Row(Data->Fields()->Fields(I), String(), nullptr);
}

// Looks the control up by the class of the real field, not by the type of property A, so a Boolean
// field gets its check box and a date field its date edit. A row without a field falls back to the
// plain edit.
TClass TCustomDSInspector::GetEditClass(TPropertyEditor* PropEditor)
{
  auto* FieldEditor = dynamic_cast<TFieldEditor*>(PropEditor);
  if (!FieldEditor || !FieldEditor->Field) return TOCSimpleEdit::StaticClass();
  TField* Field = FieldEditor->Field;
  return FindEditClass(Field->ClassType()->ClassInfo(), Field, Field->FieldName());
}

TClass TCustomDSInspector::GetPopupClass(TPropertyEditor* PropEditor)
{
  auto* FieldEditor = dynamic_cast<TFieldEditor*>(PropEditor);
  if (!FieldEditor || !FieldEditor->Field) return nullptr;
  TField* Field = FieldEditor->Field;
  return FindPopupClass(Field->ClassType()->ClassInfo(), Field, Field->FieldName());
}

// Guards inserting and deleting records from the keyboard. Moving and cancelling do not ask it,
// and field text goes through TFieldEditor's CanEdit.
bool TCustomDSInspector::Editable() const
{
  TDataSet* Data = DataSet();
  return !ReadOnly() && Data && Data->CanModify();
}

void TCustomDSInspector::EditorAttached(TOInplaceEdit* Edit, TPropertyEditor* PropEditor)
{
  // In the form designer the inner control stays unbound.
  if (ComponentState().Contains(csDesigning)) return;
  auto* FieldEditor = dynamic_cast<TFieldEditor*>(PropEditor);
  auto* Inner = dynamic_cast<TDBEdit*>(Edit->Edit());
  if (!FieldEditor || !Inner) return;
  TField* Field = FieldEditor->Field;
  Inner->SetDataSource(FDataSource);
  // An empty name unbinds the control when the row has no field.
  Inner->SetDataField(Field ? Field->FieldName() : String());
  if (TInspectorItem* Item = FieldEditor->Item) {
    Edit->SetReadOnly(Item->ReadOnly());
    if (Item->ButtonStyle() == ibsEllipsis) {
      // The popup class is removed so the button opens no drop-down; its click runs the row's
      // editor instead. The return keeps the lookup code below from replacing this button.
      Edit->SetPopupControlClass(nullptr);
      Edit->SetNumButtons(1);
      Edit->Button1()->SetKind(bkDots);
      Edit->SetButton1Handler(Bind<&TCustomDSInspector::ItemButtonClick>(this));
      return;
    }
    // Stops before a lookup drop-down is added; buttons already on the editor are left alone.
    if (Item->ButtonStyle() == ibsNone) return;
  }
  if (!Field || !Field->Lookup() || !Field->LookupDataSet()) return;
  // No drop-down is offered where the chosen value could not be written.
  if (!Field->CanModify() || ReadOnly() || !FDataLink->Active() || FDataLink->ReadOnly()) return;
  Edit->SetNumButtons(1);
  Edit->Button1()->SetKind(bkDropDown);
  // Clears the handler so that a click on this button does not go to ItemButtonClick.
  Edit->SetButton1Handler({});
  Edit->SetPopupControlClass(TPopupDBGrid::StaticClass());
  if (auto* Grid = dynamic_cast<TPopupDBGrid*>(Edit->PopupWindow())) {
    // One lookup source serves the lookup rows in turn: it is pointed at the data set of the row
    // whose editor is being attached.
    FLookupSource->SetDataSet(Field->LookupDataSet());
    Grid->SetFieldSource(FLookupSource.get());
    Grid->SetDisplayField(Field->LookupResultField());
  }
}

void TCustomDSInspector::ItemButtonClick(TObject*) { EditRow(Row()); }

// Claims the keys that KeyDown treats as record commands. Delete without Ctrl is left to the base
// class, as it also edits text.
bool TCustomDSInspector::WantsKey(Word Key, TShiftState Shift)
{
  if (Key == VK_ESCAPE || Key == VK_INSERT) return true;
  if (Key == VK_DELETE && Shift.Contains(ssCtrl)) return true;
  return TCustomObjectInspector::WantsKey(Key, Shift);
}

void TCustomDSInspector::KeyDown(Word& Key, TShiftState Shift)
{
  TDataSet* Data = DataSet();
  if (ComponentState().Contains(csDesigning) || IsEmpty() || !Data) {
    TCustomObjectInspector::KeyDown(Key, Shift);
    return;
  }
  // A typed value is written before the record moves or changes.
  auto Commit = [this] {
    if (EditorActive() && InplaceEditor()) InplaceEditor()->CommitText();
  };
  if (!Shift.Contains(ssCtrl)) {
    // Escape works in two stages. With changed text in the editor, Key stays set and the record is
    // left alone; otherwise the record's pending changes are cancelled and the key is used up.
    if (Key == VK_ESCAPE) {
      if (InplaceEditor() && EditorActive() && InplaceEditor()->GetModified()) return;  // the editor reverts it
      Data->Cancel();
      Key = 0;
      return;
    }
    // The key is used up even when the data set cannot be changed.
    if (Key == VK_INSERT) {
      if (Editable()) {
        Commit();
        Data->Insert();
      }
      Key = 0;
      return;
    }
    TCustomObjectInspector::KeyDown(Key, Shift);
    return;
  }
  // With Ctrl held, Page Up and Page Down go to the first and last record, Up and Down to the one
  // before or after. If 12 has been typed, Ctrl+Down first writes 12 to the field and then moves
  // on.
  switch (Key) {
    case VK_PRIOR: Commit(); Data->First(); break;
    case VK_NEXT: Commit(); Data->Last(); break;
    case VK_UP: Commit(); Data->Prior(); break;
    case VK_DOWN: Commit(); Data->Next(); break;
    // No commit here, since typed text would go with the record. The question is asked just when
    // deletion is possible and ConfirmDelete is on; a refusal still uses up the key.
    case VK_DELETE:
      if (Editable() &&
          (!FConfirmDelete || MessageDlg(LoadStr(occonst::SDeleteRecord), mtConfirmation, mbOKCancel, 0) == mrOk))
        Data->Delete();
      break;
    // Returns before Key is zeroed, leaving it to the base class whether the key counts as
    // handled.
    default: TCustomObjectInspector::KeyDown(Key, Shift); return;
  }
  Key = 0;
}

// ---------------------------------------------------------------------------------------------------
// Design-time editors

void TDataSetInspectorEdit::ExecuteVerb(Integer Index)
{
  if (Index == 0) EditComponentProperty(Component(), "Items");
}

String TDataSetInspectorEdit::GetVerb(Integer Index) { return Index == 0 ? LoadStr(occonst::SItemsEditor) : String(); }

void TItemFieldEditor::GetValues(const TGetStrProc& Proc)
{
  // The names come from the inspector of the first selected item.
  auto* Item = dynamic_cast<TInspectorItem*>(GetComponent(0));
  TCustomDSInspector* Inspector = Item ? Item->Inspector() : nullptr;
  TDataSet* Data = Inspector ? Inspector->DataSet() : nullptr;
  if (!Data) return;
  TStringList Names;
  Data->GetFieldNames(&Names);
  for (Integer I = 0; I < Names.Count(); ++I) Proc(Names[I]);
}

// ---------------------------------------------------------------------------------------------------
// The unit

void InitializeDbInsp()
{
  RegisterEditClass(TBooleanField::StaticClass()->ClassInfo(), nullptr, "", TCheckEdit::StaticClass());
  // The null popup class is deliberate input for GetPopupClass: a Boolean row opens no drop-down.
  RegisterPopupClass(TBooleanField::StaticClass()->ClassInfo(), nullptr, "", nullptr);
  // Fields holding both date and time get the date edit; the time edit is registered for pure time
  // fields.
  RegisterTextEditClass(TDateTimeField::StaticClass()->ClassInfo(), nullptr, "", TOCDateEdit::StaticClass());
  RegisterTextEditClass(TDateField::StaticClass()->ClassInfo(), nullptr, "", TOCDateEdit::StaticClass());
  RegisterTextEditClass(TTimeField::StaticClass()->ClassInfo(), nullptr, "", TOCTimeEdit::StaticClass());
  // The type, class and property name must match the published property of TFake and the name
  // passed to CreatePropertyEditor, or the inspector shows no rows.
  RegisterPropertyEditor<TFieldEditor>(TField::StaticClass()->ClassInfo(), dbinsp::TFake::StaticClass(), "A");
  RegisterPropertyEditor<TItemFieldEditor>(TypeInfo<String>(), TInspectorItem::StaticClass(), "FieldName");
  for (TClass AClass : {TDataSetInspector::StaticClass(), TInspectorItem::StaticClass()}) EnsureClassRegistered(AClass);
}

std::span<const TUnitEntry> DataDesignUnits()
{
  // The array is static because the returned span refers to it without owning it.
  static const TUnitEntry Units[] = {{"ocdbed", &InitializeOcDbEd, nullptr}, {"dbinsp", &InitializeDbInsp, nullptr}};
  return Units;
}
