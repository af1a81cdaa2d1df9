/*
 * Supplies persistent classes for streaming tests, and helpers that build, write, read and convert
 * them. Widgets carry two separate relations: the owner, which frees and notifies, and the parent
 * widget, which decides where a child is nested in the stream. ReadState sets the parent while
 * loading and GetChildren walks it again while writing, so the two must agree for a form to come
 * back unchanged. RegisterFilerClasses has to run before a stream can create these classes by
 * name. The two checks on arbitrary input return an empty string when satisfied and a description
 * of the failure otherwise.
 */
#include "FilerClasses.h"

#include <algorithm>
#include <array>

#include "StreamHelpers.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/Variants.h"
#include "platform/classes/Streams.h"

namespace FilerTest {
// Number of TFtWidget objects in existence, forms included: the constructor raises it and the
// destructor lowers it. ReadUntrusted compares it before and after a read to find leaked objects.
int Live = 0;

namespace {
// One table serves both directions, so a colour that is written by name can also be read by that
// name.
const std::array<TIdentMapEntry, 3> Colors{{{ftBlack, "ftBlack"}, {ftRed, "ftRed"}, {ftWindow, "ftWindow"}}};

bool ColorToIdent(Integer Color, String& Ident) { return IntToIdent(Color, Ident, Colors); }
bool IdentToColor(const String& Ident, Integer& Color) { return IdentToInt(Ident, Color, Colors); }
}  // namespace

void RegisterFilerClasses()
{
  // The initialiser of a function-local static runs once, so repeated calls do not register the
  // classes and colour names again.
  static const bool Done = [] {
    RegisterClasses({TFtForm::StaticClass(), TFtWidget::StaticClass(), TFtThing::StaticClass()});
    RegisterIntegerConsts(TypeInfo<TFtColor>(), IdentToColor, ColorToIdent);
    return true;
  }();
  (void)Done;
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TFtFont, C)
{
  C.Property("Name", &TFtFont::FName, &TFtFont::FName);
  C.Property("Size", &TFtFont::FSize, &TFtFont::FSize).Default(8);
  C.Property("Style", &TFtFont::FStyle, &TFtFont::FStyle).Default({});
  C.Property<TFtColor>("Color", &TFtFont::FColor, &TFtFont::FColor).Default(ftBlack);
}

void TFtFont::Assign(TPersistent* Source)
{
  // A source of another class is left to the inherited Assign.
  if (auto* F = dynamic_cast<TFtFont*>(Source)) {
    FName = F->FName;
    FSize = F->FSize;
    FStyle = F->FStyle;
    FColor = F->FColor;
    return;
  }
  TPersistent::Assign(Source);
}

CORVANE_PUBLISHED(TFtItem, C)
{
  C.Property("Caption", &TFtItem::FCaption, &TFtItem::FCaption);
  C.Property("Width", &TFtItem::FWidth, &TFtItem::FWidth).Default(50);
  C.Property("Link", &TFtItem::FLink, &TFtItem::FLink);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TFtWidget, C)
{
  // A value equal to its Default is left out of the stream, and reading then leaves the field as
  // the constructor made it. Each default here must therefore equal the field's initial value, or
  // a skipped property would come back different.
  C.Property("Width", &TFtWidget::FWidth, &TFtWidget::FWidth).Default(64);
  C.Property("Mask", &TFtWidget::FMask, &TFtWidget::FMask).Default(0);
  C.Property("Accel", &TFtWidget::FAccel, &TFtWidget::FAccel).Default(0);
  C.Property("WideAccel", &TFtWidget::FWideAccel, &TFtWidget::FWideAccel).Default(0);
  C.Property("Visible", &TFtWidget::FVisible, &TFtWidget::FVisible).Default(true);
  C.Property("Align", &TFtWidget::FAlign, &TFtWidget::FAlign).Default(ftaNone);
  C.Property("Styles", &TFtWidget::FStyles, &TFtWidget::FStyles).Default({});
  C.Property<Named::TCaption>("Caption", &TFtWidget::FCaption, &TFtWidget::FCaption);
  C.Property<TFtColor>("Color", &TFtWidget::FColor, &TFtWidget::FColor).Default(ftBlack);
  C.Property<TFtCursor>("Cursor", &TFtWidget::FCursor, &TFtWidget::FCursor);  // nodefault: always written
  C.Property("Ratio", &TFtWidget::FRatio, &TFtWidget::FRatio);
  C.Property("Scale", &TFtWidget::FScale, &TFtWidget::FScale);
  C.Property("Precise", &TFtWidget::FPrecise, &TFtWidget::FPrecise);
  C.Property("Price", &TFtWidget::FPrice, &TFtWidget::FPrice);
  C.Property<Named::TDateTime>("Born", &TFtWidget::FBorn, &TFtWidget::FBorn);
  C.Property("Big", &TFtWidget::FBig, &TFtWidget::FBig);
  C.Property("Data", &TFtWidget::FData, &TFtWidget::FData);
  C.Property("OnClick", &TFtWidget::FOnClick, &TFtWidget::FOnClick);
  // Reading goes through SetBuddy instead of the field, so that a loaded reference is also
  // registered for free notification.
  C.Property("Buddy", &TFtWidget::FBuddy, &TFtWidget::SetBuddy);
  C.Property("Font", &TFtWidget::FFont, &TFtWidget::SetFont);
  // Items and Inner have no setter: reading fills the objects that the constructor made and does
  // not replace them.
  C.Property("Items", &TFtWidget::FItems);
  C.Property("Inner", &TFtWidget::FInner);
  C.Property("FailAfterChildren", &TFtWidget::FFailAfterChildren, &TFtWidget::FFailAfterChildren).Default(false);
}

TFtWidget::TFtWidget(TComponent* AOwner) : TComponent(AOwner)
{
  ++Live;
  FFont = new TFtFont;
  FItems = new TOwnedCollection(this, TFtItem::StaticClass());
  // Owned by the widget as a component, so DestroyComponents frees it; the font and the collection
  // are deleted by hand in the destructor. Being marked as a sub-component, it has its properties
  // streamed within the widget's own.
  FInner = new TFtThing(this);
  FInner->SetName("Inner");
  FInner->SetSubComponent(true);
}

TFtWidget::~TFtWidget()
{
  // The owned components (the sub-component, a form's widgets) go while this part still exists.
  Destroying();
  DestroyComponents();
  // Leaves the parent's list before the children go. Each child deleted below calls this too and
  // so removes itself from FChildren, which is what ends the loop. FItems is deleted after that,
  // because Notification still walks it while components are going.
  SetParentWidget(nullptr);
  while (!FChildren.empty()) delete FChildren.back();  // as a control frees the controls it holds
  delete FItems;
  delete FFont;
  --Live;
}

// Keeps FParentWidget and the parent's FChildren in step. A new child goes last; setting the same
// parent again returns early and so keeps its place. The owner is not touched.
void TFtWidget::SetParentWidget(TFtWidget* Value)
{
  if (Value == FParentWidget) return;
  if (FParentWidget) std::erase(FParentWidget->FChildren, this);
  FParentWidget = Value;
  if (Value) Value->FChildren.push_back(this);
}

void TFtWidget::SetBuddy(TFtWidget* Value)
{
  // The old request is withdrawn before the new one is made, so setting the same buddy again still
  // ends with a request in place.
  if (FBuddy) FBuddy->RemoveFreeNotification(this);
  FBuddy = Value;
  if (Value) Value->FreeNotification(this);
}

void TFtWidget::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  // Children owned by another root are skipped, as they do not belong to the form being written.
  for (TFtWidget* Child : FChildren)
    if (Child->Owner() == Root) Proc(Child);
}

void TFtWidget::ReadState(TReader* Reader)
{
  // The parent is set before the inherited call reads the properties and nested children. A root,
  // or a component read inside something that is not a widget, keeps the parent it has.
  if (auto* Parent = dynamic_cast<TFtWidget*>(Reader->Parent())) SetParentWidget(Parent);
  TComponent::ReadState(Reader);
  // Raised after the inherited call, when the nested children already exist, so that the reader
  // has to clean up a partly built tree.
  if (FFailAfterChildren) throw EComponentError("Failed after its children");
}

void TFtWidget::Loaded()
{
  // The state is recorded before the inherited Loaded, which clears csLoading. Tests can then tell
  // whether references were already resolved at this point.
  ++LoadedCalls;
  LoadingWhenLoaded = ComponentState().Contains(csLoading);
  ReferencesSetWhenLoaded = FBuddy != nullptr;
  TComponent::Loaded();
}

void TFtWidget::SetChildOrder(TComponent* Child, Integer Order)
{
  auto It = std::find(FChildren.begin(), FChildren.end(), Child);
  if (It == FChildren.end()) return;
  auto* W = *It;
  FChildren.erase(It);
  // Order is clamped to the list as it is after the removal. With A, B, C, moving A to 1 gives B,
  // A, C; moving it to 9 clamps to 2 and gives B, C, A. A component that is not a child is ignored
  // above.
  FChildren.insert(FChildren.begin() + std::clamp<Integer>(Order, 0, Integer(FChildren.size())), W);
}

void TFtWidget::DefineProperties(TFiler* Filer)
{
  TComponent::DefineProperties(Filer);
  // Null without an ancestor, and then a value is written if it is not empty. With an ancestor it
  // is written if it differs, so an emptied FSecret is still written against an ancestor holding
  // "hidden".
  auto* Ancestor = dynamic_cast<TFtWidget*>(Filer->Ancestor());
  Filer->DefineProperty(
      "Secret", [this](TReader& Reader) { FSecret = Reader.ReadString(); },
      [this](TWriter& Writer) { Writer.WriteString(FSecret); },
      Ancestor ? Ancestor->FSecret != FSecret : !FSecret.empty());
  Filer->DefineBinaryProperty(
      "Blob",
      [this](TStream& Stream) {
        // Sized from the stream first, since ReadBuffer fills existing memory; this also discards
        // the previous contents.
        FBlob.assign(size_t(Stream.Size()), '\0');
        Stream.ReadBuffer(FBlob.data(), Integer(FBlob.size()));
      },
      [this](TStream& Stream) { Stream.WriteBuffer(FBlob.data(), Integer(FBlob.size())); },
      Ancestor ? Ancestor->FBlob != FBlob : !FBlob.empty());
}

void TFtWidget::Notification(TComponent* AComponent, TOperation Operation)
{
  if (Operation == opRemove) {
    if (AComponent == FBuddy) FBuddy = nullptr;
    // Collection items are not components and receive no notifications, so the widget clears their
    // links for them.
    for (Integer I = 0; I < FItems->Count(); ++I) {
      auto* Item = static_cast<TFtItem*>(FItems->Items(I));
      if (Item->FLink == AComponent) Item->FLink = nullptr;
    }
  }
  TComponent::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TFtThing, C) { C.Property("Target", &TFtThing::FTarget, &TFtThing::SetTarget); }

void TFtThing::SetTarget(TComponent* Value)
{
  // Same order as in SetBuddy: withdraw, then ask again.
  if (FTarget) FTarget->RemoveFreeNotification(this);
  FTarget = Value;
  if (Value) Value->FreeNotification(this);
}

void TFtThing::Loaded()
{
  ++LoadedCalls;
  TComponent::Loaded();
}

void TFtThing::Notification(TComponent* AComponent, TOperation Operation)
{
  if (Operation == opRemove && AComponent == FTarget) FTarget = nullptr;
  TComponent::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------------

CORVANE_PUBLISHED(TFtForm, C)
{
  // Published by name, so that an event such as OnClick can be streamed as the method's name and
  // bound again on reading.
  C.Method<&TFtForm::ButtonClick>("ButtonClick");
  C.Method<&TFtForm::OtherClick>("OtherClick");
}

void TFtForm::GetChildren(TGetChildProc Proc, TComponent* Root)
{
  TFtWidget::GetChildren(Proc, Root);
  // Owned components without a parent, such as Thing1 in MakeRichForm, would be reached by no
  // widget, so the form adds them after its child widgets. It does so only as the root itself.
  if (Root == this)
    for (Integer I = 0; I < ComponentCount(); ++I)
      if (!Components(I)->HasParent()) Proc(Components(I));
}

void TFtForm::ButtonClick(TObject* Sender)
{
  LastSender = Sender;
  ++Clicks;
}

void TFtForm::OtherClick(TObject* Sender) { LastSender = Sender; }
// ---------------------------------------------------------------------------------------------------
// Helpers

String CrLf(const String& Text)
{
  String R;
  for (char C : Text) {
    // "a\nb" becomes "a\r\nb". Text that already has CR LF would get a second CR, so callers pass
    // bare line feeds.
    if (C == '\n') R += '\r';
    R += C;
  }
  return R;
}

String WriteForm(TComponent* Root)
{
  TStringStream S;
  S.WriteComponent(Root);
  return S.DataString();
}

String ToBinary(const String& Text) { return TextToBin(CrLf(Text)); }

std::unique_ptr<TFtForm> ReadForm(const String& Binary)
{
  TStringStream S(Binary);
  std::unique_ptr<TComponent> Root(S.ReadComponent(nullptr));
  auto* Form = dynamic_cast<TFtForm*>(Root.get());
  // Ownership moves to the result only when the cast succeeds. A root of another class stays with
  // Root, is freed on return, and the caller gets null.
  if (Form) Root.release();
  return std::unique_ptr<TFtForm>(Form);
}

std::unique_ptr<TFtForm> MakeRichForm()
{
  auto Form = std::make_unique<TFtForm>(nullptr);
  Form->SetName("Form1");
  Form->FCaption = "Main";
  // The form owns all three, but Button1 sits inside Panel1 and Thing1 has no parent, so both
  // parts of TFtForm::GetChildren are exercised.
  auto* Panel = Make<TFtWidget>(Form.get(), "Panel1", Form.get());
  auto* Button = Make<TFtWidget>(Form.get(), "Button1", Panel);
  auto* Thing = Make<TFtThing>(Form.get(), "Thing1");
  Thing->SetTarget(Button);

  TFtWidget* W = Panel;
  W->FWidth = 300;
  // These bits are -16 as a 32-bit Integer.
  W->FMask = 0xFFFFFFF0u;  // streamed as the Integer of its bits
  W->FAccel = 'P';
  W->FWideAccel = u'\u03A9';
  W->FVisible = false;
  W->FAlign = ftaClient;
  W->FStyles = {ftsBold, ftsUnderline};
  // The literal is split before the "e" because a hex escape takes every hex digit that follows,
  // and would swallow it.
  W->FCaption = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC";  // "Größe €"
  W->FColor = ftRed;
  W->FCursor = -21;
  W->FRatio = 0.1;
  W->FScale = 2.5f;
  W->FPrecise = 1.0L / 3;
  W->FPrice = Currency::FromRaw(123456789);  // 12345.6789
  W->FBorn = 36526.5;
  // Too large for a 32-bit Integer.
  W->FBig = Int64(1) << 40;
  W->FData = VarArrayOf({Variant(1), Variant("two"), Variant(true)});
  W->FOnClick = Bind<&TFtForm::ButtonClick>(Form.get());
  // Panel1's properties come before its children in the stream, so this name is read before
  // Button1 exists and has to be resolved later.
  W->SetBuddy(Button);
  W->FFont->FName = "Arial";
  W->FFont->FStyle = {ftsItalic};
  W->FFont->FColor = ftWindow;
  auto* Item = static_cast<TFtItem*>(W->FItems->Add());
  Item->FCaption = "First";
  Item->FLink = Button;
  Item = static_cast<TFtItem*>(W->FItems->Add());
  Item->FWidth = 75;
  W->FInner->SetTag(7);
  W->FInner->SetTarget(Form.get());
  W->FSecret = "hidden";
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  W->FBlob = String("\x00\x01\xFF", 3);

  Button->FWidth = 75;
  Button->FCaption = "OK";
  Button->FOnClick = Bind<&TFtForm::OtherClick>(Form.get());
  return Form;
}

namespace {
// '' when Root, written, read back and written again, gives the same bytes.
String CheckRoundTrip(TComponent* Root)
{
  String First;
  try {
    First = WriteForm(Root);
  } catch (const EWriteError&) {
    return String();  // a value the stream cannot hold (a Null in an array): refused, not lost
  }
  // Bytes are compared, not objects, so a property lost or changed on the way shows up as a
  // difference.
  TStringStream S(First);
  std::unique_ptr<TComponent> Again(S.ReadComponent(nullptr));
  return WriteForm(Again.get()) == First ? String() : String("a form written and read back writes other bytes");
}
}  // namespace

// Reads the input twice: into a root created from the stream, then into an existing form. An
// Exception counts as a refusal of the input, not as a failure; what is reported is a round trip
// that differs or a changed Live.
String ReadUntrusted(const String& Input)
{
  RegisterFilerClasses();
  int Before = Live;
  String Failure;
  try {
    TStringStream S(Input);
    std::unique_ptr<TComponent> Root(S.ReadComponent(nullptr));
    Failure = CheckRoundTrip(Root.get());
  } catch (const Exception&) {
  }
  if (!Failure.empty()) return Failure;
  // Checked outside the try block, once Root has been destroyed on either path.
  if (Live != Before) return "objects left behind by a new root";
  try {
    // Declared inside the try block so that the form is gone before Live is compared below.
    TFtForm Form(nullptr);
    TStringStream S(Input);
    TReader Reader(S);
    // Marking errors as handled lets the reader carry on after a bad property, which reaches
    // states that the first pass leaves by exception.
    Reader.OnError = [](TReader&, const String&, bool& Handled) { Handled = true; };
    Reader.ReadRootComponent(&Form);
  } catch (const Exception&) {
  }
  return Live != Before ? String("objects left behind by an existing root") : String();
}

namespace {
String Converted(void (*Convert)(TStream&, TStream&), const String& Input)
{
  TStringStream In(Input), Out;
  Convert(In, Out);
  return Out.DataString();
}
}  // namespace

String ConvertUntrusted(const String& Input)
{
  // The input is taken as binary here and the output dropped: refusing it with an Exception is
  // acceptable.
  for (auto Convert : {ObjectBinaryToText, ObjectResourceToText}) {
    try {
      Converted(Convert, Input);
    } catch (const Exception&) {
    }
  }
  String Binary;
  try {
    // Has its own try block, so that text refused here ends the check quietly while a failure
    // further down is reported.
    Binary = Converted(ObjectTextToBinary, Input);
  } catch (const Exception&) {
    return String();
  }
  try {
    String Text = Converted(ObjectBinaryToText, Binary);
    // Compares the written text with its own second conversion, not with Input, whose spacing or
    // layout may legitimately differ.
    if (Converted(ObjectBinaryToText, Converted(ObjectTextToBinary, Text)) != Text)
      return "the text written converts to other text";
  } catch (const Exception& E) {
    return "the binary stream of accepted text fails: " + E.Message();
  }
  return String();
}
}  // namespace FilerTest
