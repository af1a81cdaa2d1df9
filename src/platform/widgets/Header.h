#pragma once
// The class library's ExtCtrls THeader: a row of titled sections above columns, each as wide as its
// SectionWidth, resized by dragging a section's right edge. Our own control, painted with TCanvas.
// Windows only.
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"

CORVANE_EVENT(TSectionEvent, void(TObject* Sender, Integer ASection, Integer AWidth));

// The sections' titles, each with its width (kept as the string's object). The form stream carries them
// as Sections: one string each, #0 width #0 title.
class THeaderStrings : public TStringList {
  CORVANE_CLASS(THeaderStrings, TStringList, "ExtCtrls")
public:
  THeaderStrings() = default;
  void DefineProperties(TFiler* Filer) override;

private:
  template <class F>
  void Updating(F Change);
};

class THeader : public TCustomControl {
  CORVANE_CLASS(THeader, TCustomControl, "ExtCtrls")
public:
  explicit THeader(TComponent* AOwner);
  ~THeader() override;

  TStrings* Sections() const { return FSections.get(); }
  void SetSections(TStrings* Value);
  // The width of section Index; EListError "List index out of bounds (%d)" outside the sections.
  Integer SectionWidth(Integer Index) const;
  void SetSectionWidth(Integer Index, Integer Value);
  bool AllowResize() const { return FAllowResize; }
  void SetAllowResize(bool Value) { FAllowResize = Value; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  // bsNone or bsSingle; EPropertyConvertError for another.
  void SetBorderStyle(TFormBorderStyle Value);

  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  TSectionEvent FOnSizing;
  TSectionEvent FOnSized;

protected:
  virtual void Sizing(Integer ASection, Integer AWidth);
  virtual void Sized(Integer ASection, Integer AWidth);
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  // The section whose right edge is at X (within a few pixels), -1 for none.
  Integer EdgeAt(Integer X) const;
  Integer SectionLeft(Integer Index) const;
  void SectionsChanged(TObject* Sender);
  void WMSetCursor(TWMSetCursor& Message);

  std::unique_ptr<THeaderStrings> FSections;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FAllowResize = true;
  Integer FResizing = -1;  // the section being dragged
  Integer FDragOffset = 0;
};
