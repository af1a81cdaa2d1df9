#pragma once
// Component classes for the form stream's tests and its fuzz target: a published property of every kind,
// a persistent sub-object, a collection, a sub-component, defined and binary properties, parents and
// children as controls have them, and a form with published methods. Every instance is counted, so a
// test sees what a failed read left behind.
#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Components.h"
#include "platform/classes/TypInfo.h"

namespace FilerTest {

// A named integer type without identifiers (the program's TCursor has them once its units start).
CORVANE_NAMED_TYPE(TFtCursor, SmallInt);
CORVANE_ENUM(TFtAlign, ftaNone, ftaTop, ftaBottom, ftaClient);
CORVANE_ENUM(TFtStyle, ftsBold, ftsItalic, ftsUnderline, ftsStrikeOut);
CORVANE_SET(TFtStyles, TFtStyle);
// An integer type with names for some of its values, as TColor has clRed.
CORVANE_NAMED_TYPE(TFtColor, Integer);
inline constexpr Integer ftBlack = 0, ftRed = 0xFF, ftWindow = Integer(0x80000005);

// Objects of the classes below alive now.
extern int Live;

// Registers the classes below (once) and TFtColor's names.
void RegisterFilerClasses();

class TFtFont : public TPersistent {
  CORVANE_CLASS(TFtFont, TPersistent, "FtUnit")
public:
  TFtFont() { ++Live; }
  ~TFtFont() override { --Live; }
  void Assign(TPersistent* Source) override;

  String FName;
  Integer FSize = 8;
  TFtStyles FStyle;
  Integer FColor = ftBlack;
};

class TFtWidget;
class TFtThing;

class TFtItem : public TCollectionItem {
  CORVANE_CLASS(TFtItem, TCollectionItem, "FtUnit")
public:
  explicit TFtItem(TCollection* Collection) : TCollectionItem(Collection) { ++Live; }
  ~TFtItem() override { --Live; }

  String FCaption;
  Integer FWidth = 50;
  TFtWidget* FLink = nullptr;
};

class TFtWidget : public TComponent {
  CORVANE_CLASS(TFtWidget, TComponent, "FtUnit")
public:
  explicit TFtWidget(TComponent* AOwner);
  ~TFtWidget() override;

  TFtWidget* ParentWidget() const { return FParentWidget; }
  void SetParentWidget(TFtWidget* Value);
  const std::vector<TFtWidget*>& Children() const { return FChildren; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetParentComponent() const override { return FParentWidget; }
  void SetFont(TFtFont* Value) { FFont->Assign(Value); }
  void SetBuddy(TFtWidget* Value);
  bool HasParent() const override { return true; }

  // The published values.
  Integer FWidth = 64;
  Cardinal FMask = 0;
  Char FAccel = '\0';
  WideChar FWideAccel = 0;
  Boolean FVisible = true;
  TFtAlign FAlign = ftaNone;
  TFtStyles FStyles;
  String FCaption;
  Integer FColor = ftBlack;
  SmallInt FCursor = 0;
  Double FRatio = 0;
  Single FScale = 0;
  Extended FPrecise = 0;
  Currency FPrice;
  TDateTime FBorn = 0;
  Int64 FBig = 0;
  Variant FData;
  TNotifyEvent FOnClick;
  TFtWidget* FBuddy = nullptr;
  TFtFont* FFont;
  TOwnedCollection* FItems;
  TFtThing* FInner;  // a sub-component: streamed as Inner.Tag
  // Data only DefineProperties streams.
  String FSecret;
  String FBlob;
  // Makes ReadState fail once the children are read, as a control's may.
  Boolean FFailAfterChildren = false;
  // What reading did.
  int LoadedCalls = 0;
  bool LoadingWhenLoaded = false;
  bool ReferencesSetWhenLoaded = false;

protected:
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TFtWidget* FParentWidget = nullptr;
  std::vector<TFtWidget*> FChildren;
};

// A component with no parent, which the form streams among its children (a menu, a timer).
class TFtThing : public TComponent {
  CORVANE_CLASS(TFtThing, TComponent, "FtUnit")
public:
  explicit TFtThing(TComponent* AOwner) : TComponent(AOwner) { ++Live; }
  ~TFtThing() override { --Live; }

  TComponent* FTarget = nullptr;  // a reference, maybe into another form
  void SetTarget(TComponent* Value);
  int LoadedCalls = 0;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

// A root: streams its widgets and the components it owns that have no parent.
class TFtForm : public TFtWidget {
  CORVANE_CLASS(TFtForm, TFtWidget, "FtUnit")
public:
  explicit TFtForm(TComponent* AOwner) : TFtWidget(AOwner) {}
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  void ButtonClick(TObject* Sender);
  void OtherClick(TObject* Sender);
  TObject* LastSender = nullptr;
  int Clicks = 0;
};
// Helpers of the tests.
String CrLf(const String& Text);  // LF line ends made CR LF, as the text form has them
String WriteForm(TComponent* Root);
String ToBinary(const String& Text);  // text with LF line ends
std::unique_ptr<TFtForm> ReadForm(const String& Binary);  // a new root; nullptr when of another class
// A form with a property of every kind set away from its default, a panel holding a button, and a
// non-visual component referring to the button.
std::unique_ptr<TFtForm> MakeRichForm();

// What the fuzz target does with each input, and the test replaying the inputs it found: reads Input as
// a form into a new root and, passing over every error, into an existing one; a form read is written,
// read and written again, which must give the same bytes. Failing must end in one of the class
// library's exceptions, which it catches. What went wrong besides: objects left behind, or other bytes
// written; '' when nothing.
String ReadUntrusted(const String& Input);

// What the fuzz target of the form-file converters does with each input, and the test replaying the
// inputs it found: Input converted from binary (with and without a resource header) and from text. Bad
// input must end in the class library's exceptions, which it catches; text the converter takes must come
// back from its binary stream as text that converts to the same text again. What went wrong besides, or ''.
String ConvertUntrusted(const String& Input);

// A new component named Name, owned by Owner and placed in Parent.
template <class T>
T* Make(TComponent* Owner, const char* Name, TFtWidget* Parent = nullptr)
{
  auto* C = new T(Owner);
  C->SetName(Name);
  if constexpr (std::is_base_of_v<TFtWidget, T>)
    if (Parent) C->SetParentWidget(Parent);
  return C;
}
}  // namespace FilerTest
