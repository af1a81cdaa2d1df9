#pragma once
// What the data-aware controls' sources share: the published members every windowed one shows, and the
// handling of their data source and focus.
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsPublish.h"
#include "platform/db/DBCtrls.h"
#include "platform/widgets/Menus.h"

namespace DBCtrlsDetail {
inline bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// The published members every data-aware windowed control shows (the class's own ones follow); a macro,
// so that it expands inside the class's own declaration, where its protected members are reachable.
#define CORVANE_DB_PUBLISH_WIN(T, C) CORVANE_DB_PUBLISH_WIN_PARENT_COLOR(T, C, false)
// A check box or a radio group takes its parent's colour unless told otherwise.
#define CORVANE_DB_PUBLISH_WIN_PARENT_COLOR(T, C, ParentColorDefault) \
  PublishLaterVersions(C);                                               \
  C.Property("Anchors", &T::Anchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop}).Stored(&T::IsAnchorsStored); \
  C.template Property<Named::TColor>("Color", &T::Color, &T::SetColor).Default(clWindow).Stored(&T::IsColorStored); \
  C.Property("Constraints", &T::Constraints, &T::SetConstraints); \
  C.Property("Ctl3D", &T::Ctl3D, &T::SetCtl3D).Default(true); \
  C.Property("DataField", &T::DataField, &T::SetDataField); \
  C.Property("DataSource", &T::DataSource, &T::SetDataSource); \
  C.template Property<Named::TCursor>("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag); \
  C.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual); \
  C.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true); \
  C.Property("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored); \
  C.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Default(ParentColorDefault); \
  C.Property("ParentCtl3D", &T::ParentCtl3D, &T::SetParentCtl3D).Default(true); \
  C.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true); \
  C.Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true); \
  C.Property("PopupMenu", &T::PopupMenu, &T::template SetPopupMenu<TPopupMenu>); \
  C.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false); \
  C.Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&T::IsShowHintStored); \
  C.template Property<Named::TTabOrder>("TabOrder", &T::TabOrder, &T::SetTabOrder).Default(-1); \
  C.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true); \
  C.Property("Visible", &T::Visible, &T::SetVisible).Default(true); \
  C.Property("OnClick", &T::FOnClick, &T::FOnClick); \
  C.Property("OnDblClick", &T::FOnDblClick, &T::FOnDblClick); \
  C.Property("OnDragDrop", &T::FOnDragDrop, &T::FOnDragDrop); \
  C.Property("OnDragOver", &T::FOnDragOver, &T::FOnDragOver); \
  C.Property("OnEndDrag", &T::FOnEndDrag, &T::FOnEndDrag); \
  C.Property("OnEnter", &T::FOnEnter, &T::FOnEnter); \
  C.Property("OnExit", &T::FOnExit, &T::FOnExit); \
  C.Property("OnKeyDown", &T::FOnKeyDown, &T::FOnKeyDown); \
  C.Property("OnKeyPress", &T::FOnKeyPress, &T::FOnKeyPress); \
  C.Property("OnKeyUp", &T::FOnKeyUp, &T::FOnKeyUp); \
  C.Property("OnMouseDown", &T::FOnMouseDown, &T::FOnMouseDown); \
  C.Property("OnMouseMove", &T::FOnMouseMove, &T::FOnMouseMove); \
  C.Property("OnMouseUp", &T::FOnMouseUp, &T::FOnMouseUp); \
  C.Property("OnStartDrag", &T::FOnStartDrag, &T::FOnStartDrag); \
  static_assert(true)

// A data source held by a control: free notification both ways.
template <class T>
void LinkDataSource(T* Control, TDataLink& Link, TDataSource* Value)
{
  if (Link.DataSource()) Link.DataSource()->RemoveFreeNotification(Control);
  Link.SetDataSource(Value);
  if (Value) Value->FreeNotification(Control);
}

// A new field link whose control is Control, told of data changes, edits and updates.
template <class T>
std::unique_ptr<TFieldDataLink> NewFieldLink(T* Control)
{
  auto Link = std::make_unique<TFieldDataLink>();
  Link->SetControl(Control);
  return Link;
}

// Inside a catch block: the control keeps the focus (its text could not become the field's value) and the
// error goes on.
[[noreturn]] inline void KeepFocus(TWinControl* Control)
{
  if (Control->CanFocus()) Control->SetFocus();
  throw;
}

// As a control loses the focus its value goes to the record; when the field refuses it, the control keeps
// the focus and the error goes on.
inline void UpdateRecordOrKeepFocus(TFieldDataLink& Link, TWinControl* Control)
{
  try {
    Link.UpdateRecord();
  } catch (...) {
    KeepFocus(Control);
  }
}

// The keys of a memo on a field (TDBMemo, TDBRichEdit): deleting or pasting puts the record in Edit.
inline void MemoKeyDown(TFieldDataLink& Link, bool Loaded, Word Key, TShiftState Shift)
{
  if (Loaded && (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)))) Link.Edit();
}

// A typed character puts the record in Edit and Escape takes the field's value back; a memo not loaded yet
// takes no keys, and Enter loads it (Load).
template <class F>
void MemoKeyPress(TFieldDataLink& Link, bool Loaded, Char& Key, F Load)
{
  if (!Loaded) {
    if (Key == 13) Load();
    Key = 0;
    return;
  }
  if (Key == 8 || Key == 10 || Key == 13 || Key == 22 || Key == 24 || Byte(Key) >= 32) {
    Link.Edit();
  } else if (Key == 27) {
    Link.Reset();
    Key = 0;
  }
}
}  // namespace DBCtrlsDetail


// ---------------------------------------------------------------------------------------------------
// Shared by the controls

#define CORVANE_DB_LINK_SOURCE(Class)                                                  \
  void Class::SetDataSource(TDataSource* Value) { DBCtrlsDetail::LinkDataSource(this, *FDataLink, Value); }

