/*
 * Puts report controls on paper in a fixed cycle: Prepare comes first, Print follows as often as
 * the band prints, and Unprepare ends the run. The data-aware picture and rich text find their
 * field in Prepare and read its current value in Print, so a Print without a Prepare has no field
 * to draw from. The place on paper comes from the size object a printable owns plus the offset
 * passed to Print, while Paint draws the control on the form. Sizes, frames, pens, brushes and
 * pictures are owned; data sets, fields, the report and linked edits are raw pointers to objects
 * owned elsewhere.
 */
#pragma once
// The controls that print on a report: the printable base (TRPPrintable, its size kept in tenths of a
// millimetre), text (label, memo, data-aware text, expression, calculated field, system data) formatted
// by one line engine that lets its band grow while it prints, shapes and pictures. Windows only.
#include <memory>

#include "platform/graphics/Pictures.h"
#include "platform/widgets/ComCtrlsRichEdit.h"
#include "report/rpreport.h"

// Used here as pointers alone, so the forward names are enough. A source file that calls a field
// or casts it, as the picture does with TBlobField, includes the data-set header itself.
class TDataSource;
class TField;

// The values run in the same order as the captions SDataTime to SDataDetailNo in rpconst.h:
// rpsPageNumber is the fourth here and SDataPageNumber, 36203, the fourth there. A value put in
// the middle would shift that match.
CORVANE_ENUM(TRPSysDataType, rpsTime, rpsDate, rpsDateTime, rpsPageNumber, rpsReportTitle, rpsDetailCount, rpsDetailNo);
// These names share the prefix rps and the scope of the system data values above, so a new name
// must differ from both sets.
CORVANE_ENUM(TRPShapeType, rpsRectangle, rpsCircle, rpsVertLine, rpsHorLine, rpsTopAndBottom, rpsRightAndLeft);
CORVANE_ENUM(TRPCalcOperation, rpcSum, rpcCount, rpcMax, rpcMin, rpcAverage);
// Value is a reference: what a handler assigns to it goes back to the code that raised the event.
CORVANE_EVENT(TRPLabelOnPrintEvent, void(TObject* Sender, String& Value));

class TRPPrintableSize : public TRPUnitBase {
  CORVANE_CLASS(TRPPrintableSize, TRPUnitBase, "Rpctrls")
public:
  TRPPrintableSize() = default;
  // 0 Height, 1 Left, 2 Top, 3 Width.
  Extended GetValue(Integer Index);
  // Index follows the map given at GetValue, so 3 sets the width.
  void SetValue(Integer Index, Extended Value);
  void SetParentSizes() override;
  // The pointers lead to the live fields, so a caller can change the sizes in place, and they are
  // valid as long as this object lives. The order is that of GetValue's Index: entry 0 is Height,
  // entry 3 is Width.
  std::vector<Extended*> StoredValues() override { return {&Height, &Left, &Top, &Width}; }

  // In tenths of a millimetre: a new size is 2 mm by 2 mm, placed 2 mm from the left and the top.
  Extended Height = 20, Left = 20, Top = 20, Width = 20;
  // A pointer back to the printable, without ownership: it is the printable that owns its size
  // object.
  TRPPrintable* ParentPrintable = nullptr;
};

class TRPPrintable : public TCustomControl {
  CORVANE_CLASS(TRPPrintable, TCustomControl, "Rpctrls")
public:
  explicit TRPPrintable(TComponent* AOwner);
  ~TRPPrintable() override;
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentFont);

  TAlignment Alignment() const { return FAlignment; }
  // Virtual because a control that keeps its text in another control has to pass the value on: the
  // rich text override sets its inner edit first and then calls this one.
  virtual void SetAlignment(TAlignment Value);
  bool AlignToBand() const { return FAlignToBand; }
  void SetAlignToBand(bool Value);
  TRPFrame* Frame() const { return FFrame.get(); }
  // Copies into the frame this control already owns. The object is not replaced, so a pointer
  // taken from Frame() earlier stays valid.
  void SetFrame(TRPFrame* Value) { FFrame->Assign(Value); }
  TRPPrintableSize* Size() const { return FSize.get(); }
  void SetSize(TRPPrintableSize* Value);
  // Has no field of its own: the answer is read from the control style, so a change of csOpaque
  // made elsewhere changes it too.
  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool Value);
  // The zoom is kept in the size object alone, so there is no second copy to hold in step.
  Integer Zoom() const { return FSize->Zoom; }
  void SetZoom(Integer Value);

  bool Positioning = false;
  bool IsPrinting = false;
  // The way to the printer and the export filter during a run. The picture and rich text Print
  // return at once, with nothing drawn, while this is null.
  TRPReport* ParentReport = nullptr;
  // The picture and rich text Print do not read this field; they take the printer from
  // ParentReport.
  TRPPrinter* RPPrinter = nullptr;
  Integer LoadedTop = 0, LoadedWidth = 0, LoadedHeight = 0, LoadedLeft = 0;

  virtual void PositionInBand();
  // Overrides call this first and then look up their own field.
  virtual void Prepare();
  // The offsets are in the unit of the size object and are added to its Left and Top: with OfsY
  // 500 and Top 20, rich text starts at 520, that is 52 mm down.
  virtual void Print(Integer OfsX, Integer OfsY);
  virtual void NotifyOperation(TObject* Sender, TRPNotifyOperation Operation);
  // Overrides undo Prepare in reverse: they drop their field first and call this last.
  virtual void Unprepare();

  void SetParent(TWinControl* AParent) override;
  // Takes pixels. Derived constructors call it for their starting size, 105 by 105 for the
  // data-aware picture and 100 by 40 for rich text.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  using TCustomControl::Canvas;

protected:
  void Loaded() override;
  void Paint() override;
  // The corner marks and the frame.
  void PaintMarks();
  // The printed rectangle in device pixels at the band's print position.
  TRect PrintRect(Integer OfsX, Integer OfsY) const;

  TAlignment FAlignment = taLeftJustify;
  bool FAlignToBand = false;
  std::unique_ptr<TRPFrame> FFrame;
  std::unique_ptr<TRPPrintableSize> FSize;
};

class TRPCustomLabel : public TRPPrintable {
  CORVANE_CLASS(TRPCustomLabel, TRPPrintable, "Rpctrls")
public:
  explicit TRPCustomLabel(TComponent* AOwner);
  ~TRPCustomLabel() override;

  bool FormatNeeded = false;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool AutoStretch() const { return FAutoStretch; }
  void SetAutoStretch(bool Value);
  // A list apart from Lines(), so the source text and the lines laid out from it exist side by
  // side.
  TStrings* FormattedLines() const { return FFormattedLines.get(); }
  TStrings* Lines() const { return FLines.get(); }
  virtual void SetLines(TStrings* Value);
  TRPLabelOnPrintEvent FOnPrint;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  Integer TextWidth = 0;
  bool Updating = false;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);

  void SetAlignment(TAlignment Value) override;
  virtual void FormatLines();
  void Prepare() override;
  void Print(Integer OfsX, Integer OfsY) override;
  void SetName(const String& NewName) override;

protected:
  void Paint() override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  void CMFontChanged(TMessage& Message);

  bool FAutoSize = true;
  bool FAutoStretch = false;
  bool FWordWrap = true;
  String FCaption;
  std::unique_ptr<TStrings> FFormattedLines;
  std::unique_ptr<TStrings> FLines;
  Integer FReadFontSize = 0;
  // Set by a caller that has just formatted the lines for this print: Print does not format them again.
  bool FLinesFresh = false;

private:
  Integer MeasureWidth(const String& Text);
  Integer LineHeightPixels();
};

// Adds nothing to its base but a class name of its own.
class TRPLabel : public TRPCustomLabel {
  CORVANE_CLASS(TRPLabel, TRPCustomLabel, "Rpctrls")
public:
  explicit TRPLabel(TComponent* AOwner) : TRPCustomLabel(AOwner) {}
};

class TRPMemo : public TRPCustomLabel {
  CORVANE_CLASS(TRPMemo, TRPCustomLabel, "Rpctrls")
public:
  explicit TRPMemo(TComponent* AOwner) : TRPCustomLabel(AOwner) {}
  void SetLines(TStrings* Value) override;
  void Print(Integer OfsX, Integer OfsY) override;

protected:
  void Paint() override;
  void DefineProperties(TFiler* Filer) override;
};

class TRPDBText : public TRPCustomLabel {
  CORVANE_CLASS(TRPDBText, TRPCustomLabel, "Rpctrls")
public:
  explicit TRPDBText(TComponent* AOwner) : TRPCustomLabel(AOwner) {}

  TField* Field = nullptr;
  Integer FieldNo = 0;
  bool FieldOK = false;
  String DataSourceName;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value);
  String FMask;

  void Prepare() override;
  void Print(Integer OfsX, Integer OfsY) override;
  void Unprepare() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

private:
  TDataSet* FDataSet = nullptr;
  String FDataField;
};

class TRPExpr : public TRPCustomLabel {
  CORVANE_CLASS(TRPExpr, TRPCustomLabel, "Rpctrls")
public:
  explicit TRPExpr(TComponent* AOwner);
  ~TRPExpr() override;

  // Owned by this control and gone with it, so a caller must neither free the evaluator nor keep
  // the pointer longer than the control.
  TRPEvaluator* Evaluator() const { return FEvaluator.get(); }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value);
  const String& Mask() const { return FMask; }
  void SetMask(const String& Value);
  TComponent* Master() const { return FMaster; }
  void SetMaster(TComponent* Value);
  bool FResetAfterPrint = false;

  void Prepare() override;
  void Print(Integer OfsX, Integer OfsY) override;
  void NotifyOperation(TObject* Sender, TRPNotifyOperation Operation) override;
  void Unprepare() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DesignCaption();

  std::unique_ptr<TRPEvaluator> FEvaluator;
  String FExpression, FMask;
  TComponent* FMaster = nullptr;
};

// Keeps the field, source, operation and reset band here, while the evaluator and the expression
// text stay in TRPExpr.
class TRPDBCalc : public TRPExpr {
  CORVANE_CLASS(TRPDBCalc, TRPExpr, "Rpctrls")
public:
  explicit TRPDBCalc(TComponent* AOwner) : TRPExpr(AOwner) {}
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value);
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TRPCalcOperation Operation() const { return FOperation; }
  void SetOperation(TRPCalcOperation Value);
  TRPCustomBand* ResetBand() const { return FResetBand; }
  void SetResetBand(TRPCustomBand* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Rebuild();
  String FDataField;
  TDataSource* FDataSource = nullptr;
  TRPCalcOperation FOperation = rpcSum;
  TRPCustomBand* FResetBand = nullptr;
};

class TRPSysData : public TRPCustomLabel {
  CORVANE_CLASS(TRPSysData, TRPCustomLabel, "Rpctrls")
public:
  explicit TRPSysData(TComponent* AOwner);
  TRPSysDataType Data() const { return FData; }
  void SetData(TRPSysDataType Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void Print(Integer OfsX, Integer OfsY) override;

private:
  void DesignCaption();
  TRPSysDataType FData = rpsTime;
  String FText;
};

class TRPShape : public TRPPrintable {
  CORVANE_CLASS(TRPShape, TRPPrintable, "Rpctrls")
public:
  explicit TRPShape(TComponent* AOwner);
  ~TRPShape() override;
  TRPShapeType Shape() const { return FShape; }
  void SetShape(TRPShapeType Value);
  TBrush* Brush() const { return FBrush.get(); }
  // Copies into the owned brush, as SetPen does for the pen; the caller keeps its own object.
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  void Print(Integer OfsX, Integer OfsY) override;

protected:
  void Paint() override;
  void DefineProperties(TFiler* Filer) override;

private:
  // Canvas and rectangle are both arguments, so the caller decides where the shape goes and in
  // which coordinates.
  void Draw(TCanvas* Canvas, const TRect& R);
  void StyleChanged(TObject* Sender);
  TRPShapeType FShape = rpsRectangle;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
};

class TRPImage : public TRPPrintable {
  CORVANE_CLASS(TRPImage, TRPPrintable, "Rpctrls")
public:
  explicit TRPImage(TComponent* AOwner);
  ~TRPImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  void Print(Integer OfsX, Integer OfsY) override;

protected:
  void Paint() override;

private:
  void Adjust();
  std::unique_ptr<TPicture> FPicture;
  // All three start off, unlike TRPDBImage, where centring starts on.
  bool FAutoSize = false, FCenter = false, FStretch = false;
};

// A picture from a data set's graphic field, drawn each time its band prints.
class TRPDBImage : public TRPPrintable {
  CORVANE_CLASS(TRPDBImage, TRPPrintable, "Rpctrls")
public:
  explicit TRPDBImage(TComponent* AOwner);
  ~TRPDBImage() override;

  // Not owned. It is set between Prepare and Unprepare and is null outside a run, or as soon as
  // the data set frees the field.
  TField* Field = nullptr;
  TDataSet* DataSet() const { return FDataSet; }
  // Does not touch Field: printing keeps to the field already found until the next Prepare looks
  // it up in the new data set. The same holds for SetDataField.
  void SetDataSet(TDataSet* Value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value);
  // Shown at design time only.
  TPicture* Picture() const { return FPicture.get(); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);

  void Prepare() override;
  // Loads the picture from the field's current value at each call, so the data set must stand on
  // the wanted record.
  void Print(Integer OfsX, Integer OfsY) override;
  void Unprepare() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;

private:
  TDataSet* FDataSet = nullptr;
  String FDataField;
  std::unique_ptr<TPicture> FPicture;
  // These values must agree with the defaults given where Center and Stretch are published.
  bool FCenter = true, FStretch = false;
};

// The rich edit a rich text control keeps inside itself.
class TRPRichEdit : public TCustomRichEdit {
  CORVANE_CLASS(TRPRichEdit, TCustomRichEdit, "Rpctrls")
public:
  using CorvaneOwner = TComponent;
  explicit TRPRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
};

// Formatted text printed through the rich edit's own page layout: its own rich edit's, or that of a rich
// edit elsewhere on the form. With AutoStretch the band grows, and moves on to new pages, until the text
// is printed whole.
class TRPCustomRichText : public TRPPrintable {
  CORVANE_CLASS(TRPCustomRichText, TRPPrintable, "Rpctrls")
public:
  // The band grows by this much (tenths of a millimetre) at a time.
  static constexpr Integer StretchStep = 50;

  explicit TRPCustomRichText(TComponent* AOwner);
  ~TRPCustomRichText() override;

  bool AutoStretch() const { return FAutoStretch; }
  // Needs no repaint, as the flag matters to Print alone.
  void SetAutoStretch(bool Value) { FAutoStretch = Value; }
  TCustomRichEdit* ParentRichEdit() const { return FParentRichEdit; }
  // Copies the linked edit's text once, at the moment of linking; later edits there do not reach
  // the inner edit. Passing the control's own inner edit counts as null, which unlinks.
  void SetParentRichEdit(TCustomRichEdit* Value);
  TRPRichEdit* RichEdit() const { return FRichEdit; }
  // Hides the base getter and reads the inner edit. The base getter is not virtual, so a call
  // through a TRPPrintable pointer returns FAlignment instead; SetAlignment writes both to keep
  // them equal.
  TAlignment Alignment() const { return FRichEdit->Alignment(); }
  void SetAlignment(TAlignment Value) override;
  // Gives the inner edit's lines even while another edit is linked, although Print then takes its
  // text from the linked one. SetLines writes to both.
  TStrings* Lines() const { return FRichEdit->Lines(); }
  void SetLines(TStrings* Value);

  // With AutoStretch it measures first and grows the band by StretchStep until the rest of the
  // text fits: a text 130 high in a band of 20 goes through 70 and 120 to 170. When the band can't
  // grow on this page, it prints the part that fits, lets the band move and goes on from the first
  // character not yet printed. Without AutoStretch one call prints what fits and the rest is cut.
  void Print(Integer OfsX, Integer OfsY) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Keeps the inner edit one pixel inside the control on each side, 98 by 38 for a control of 100
  // by 40, and never below zero.
  void Resize() override;
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);

  bool FAutoStretch = false;
  // Null means that Print uses the inner edit. Cleared by Notification when the linked edit is
  // freed.
  TCustomRichEdit* FParentRichEdit = nullptr;
  TRPRichEdit* FRichEdit;  // owned as a component
};

class TRPRichText : public TRPCustomRichText {
  CORVANE_CLASS(TRPRichText, TRPCustomRichText, "Rpctrls")
public:
  explicit TRPRichText(TComponent* AOwner) : TRPCustomRichText(AOwner) {}
};

// Rich text from a data set's memo or blob field, loaded each time its band prints.
class TRPDBRichText : public TRPCustomRichText {
  CORVANE_CLASS(TRPDBRichText, TRPCustomRichText, "Rpctrls")
public:
  explicit TRPDBRichText(TComponent* AOwner) : TRPCustomRichText(AOwner) {}

  // Has the same life as the field of TRPDBImage: found in Prepare, cleared in Unprepare or when
  // the field is freed.
  TField* Field = nullptr;
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value) { FDataField = Value; }

  // Empties the inner edit when the field is a blob, so no text of an earlier record is left
  // before the first Print.
  void Prepare() override;
  // Fills the inner edit from a blob field and then prints as the base does. With a field of
  // another type, or none, the edit's text is left as it is.
  void Print(Integer OfsX, Integer OfsY) override;
  void Unprepare() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TDataSet* FDataSet = nullptr;
  String FDataField;
};

// The unit's start: the printable classes join the class registry.
void RegisterRpctrlsClasses();
