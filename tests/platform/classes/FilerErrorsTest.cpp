#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "FilerClasses.h"
#include "FilerFixture.h"
#include "StreamHelpers.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestSupport.h"

using namespace FilerTest;

namespace {
// The root "F: TFtForm" up to its first property.
TBin Root()
{
  TBin B;
  B.Sig().S("TFtForm").S("F");
  return B;
}

class FilerErrors : public TFilerFixture {};

// Reads Data into a new root, and into an existing one; each read must fail with ClassName and Message
// and leave nothing behind but the existing root, which stays usable.
void ExpectReadError(const String& What, const String& Data, const String& ClassName, const String& Message)
{
  int Before = Live;
  for (bool Existing : {false, true}) {
    std::unique_ptr<TFtForm> Root(Existing ? new TFtForm(nullptr) : nullptr);
    TStringStream S(Data);
    try {
      std::unique_ptr<TComponent> Result(S.ReadComponent(Root.get()));
      if (Existing) Result.release();  // the existing root is freed as Root
      ADD_FAILURE() << What << ": no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.ClassName(), ClassName) << What;
      EXPECT_EQ(E.Message(), Message) << What;
    }
    if (Root) {
      EXPECT_FALSE(Root->ComponentState().Contains(csReading)) << What;
    }
    Root.reset();
    EXPECT_EQ(Live, Before) << What << (Existing ? " (existing root)" : " (new root)");
  }
}

String Nested(int Depth, const String& Open, const String& Close, const String& Inner = String())
{
  String R;
  for (int I = 0; I < Depth; ++I) R += Open;
  R += Inner;
  for (int I = 0; I < Depth; ++I) R += Close;
  return R;
}

// Reads the form at S's position into Form with an OnError that passes over every error; the messages
// it was given.
std::vector<String> ReadPassingOverErrors(TStream& S, TFtForm& Form)
{
  std::vector<String> Messages;
  TReader Reader(S);
  Reader.OnError = [&](TReader&, const String& Message, bool& Handled) {
    Messages.push_back(Message);
    Handled = true;
  };
  Reader.ReadRootComponent(&Form);
  return Messages;
}

// A persistent object leading on to the next one, maybe back to itself.
class TFtLink : public TPersistent {
  CORVANE_CLASS(TFtLink, TPersistent, "FtUnit")
public:
  TFtLink* FNext = nullptr;
  Integer FValue = 0;
};
CORVANE_PUBLISHED(TFtLink, C)
{
  C.Property("Next", &TFtLink::FNext);
  C.Property("Value", &TFtLink::FValue, &TFtLink::FValue).Default(0);
}

// A component publishing the first of its links, "Link.Next.Next.Value" naming a property further on.
class TFtChain : public TComponent {
  CORVANE_CLASS(TFtChain, TComponent, "FtUnit")
public:
  using TComponent::TComponent;
  // Links Count new links after Link; the last one.
  TFtLink* Grow(int Count)
  {
    for (int I = 0; I < Count; ++I) {
      TFtLink* Link = FLinks.emplace_back(std::make_unique<TFtLink>()).get();
      (FLinks.size() == 1 ? FLink : FLinks[FLinks.size() - 2]->FNext) = Link;
    }
    return FLinks.back().get();
  }
  TFtLink* FLink = nullptr;

private:
  std::vector<std::unique_ptr<TFtLink>> FLinks;
};
CORVANE_PUBLISHED(TFtChain, C) { C.Property("Link", &TFtChain::FLink); }

// Calls Write with a stream holding "head": '' when it wrote, else the EWriteError's message, once it
// is checked that nothing of what failed reached the stream. What was written goes to Written.
String WriteError(const std::function<void(TStream&)>& Write, String* Written = nullptr)
{
  TStringStream S("head");
  S.SetPosition(4);
  try {
    Write(S);
  } catch (const EWriteError& E) {
    EXPECT_EQ(S.DataString(), "head") << "left behind after: " << E.Message();
    return E.Message();
  }
  if (Written) *Written = S.DataString().substr(4);
  return String();
}

const char* const ReadError = "Stream read error";
const char* const BadValue = "Invalid property value";
const char* const BadFormat = "Invalid stream format";
}  // namespace

TEST_F(FilerErrors, AStreamCutAnywhereIsAReadError)
{
  String Good;
  {
    auto Form = MakeRichForm();
    Good = WriteForm(Form.get());
  }
  for (size_t Length = 0; Length < Good.size(); ++Length)
    ExpectReadError("cut at " + IntToStr(Integer(Length)), Good.substr(0, Length), "EReadError", ReadError);
}

TEST_F(FilerErrors, DamagedStreamsGiveClearErrors)
{
  const String Deep = "Objects and values nested deeper than " + IntToStr(MaxFormNesting) + " levels";
  struct TCase {
    const char* What;
    String Data;
    const char* ClassName;
    String Message;
  };
  const TCase Cases[] = {
      {"wrong signature", TBin().Raw("TPF1").S("TFtForm").S("F").V(0).V(0).B, "EReadError", BadFormat},
      {"unknown prefix flag", TBin().Raw("TPF0").V(0xF8).S("TFtForm").S("F").V(0).V(0).B, "EReadError", BadFormat},
      {"unknown value type", Root().S("Width").V(0x30).V(0).V(0).V(0).B, "EReadError", BadValue},
      {"value of another kind", Root().S("Width").V(vaString).S("1").V(0).V(0).B, "EReadError", BadValue},
      {"huge string", Root().S("Caption").V(vaLString).LE<Integer>(0x7FFFFFF0).Raw("abc").B, "EReadError",
       ReadError},
      {"huge wide string", Root().S("Caption").V(vaWString).LE<Integer>(0x7FFFFFF0).Raw("abc").B,
       "EReadError", ReadError},
      {"huge UTF-8 string", Root().S("Caption").V(vaUTF8String).LE<Integer>(0x40000000).B, "EReadError",
       ReadError},
      {"huge binary", Root().S("Blob").V(vaBinary).LE<Integer>(0x7FFFFFFF).Raw("ab").B, "EReadError",
       ReadError},
      {"negative length", Root().S("Caption").V(vaLString).LE<Integer>(-1).Raw("abc").B, "EReadError",
       BadFormat},
      {"components nested without end",
       Root().V(0).Raw(Nested(1000, TBin().S("TFtWidget").S("").V(0).B, "")).B, "EReadError", Deep},
      {"lists nested without end", Root().S("Data").Raw(Nested(1000, "\x01", "\x00")).V(0).V(0).B,
       "EReadError", Deep},
      {"an identifier no enumeration has", Root().S("Align").V(vaIdent).S("ftaNowhere").V(0).V(0).B,
       "EReadError", BadValue},
      {"a set element not in the enumeration", Root().S("Styles").V(vaSet).S("ftsBold").S("ftsBlink").V(0).V(0).V(0).B,
       "EReadError", BadValue},
      {"a number the property cannot hold", Root().S("Cursor").V(vaInt32).LE<Integer>(70000).V(0).V(0).B,
       "EReadError", BadValue},
      {"an integer name no table has", Root().S("Width").V(vaIdent).S("ftRed").V(0).V(0).B, "EReadError",
       BadValue},
      {"a method the root does not publish", Root().S("OnClick").V(vaIdent).S("Nowhere").V(0).V(0).B,
       "EReadError", BadValue},
      {"items for an object that is no collection", Root().S("Font").V(vaCollection).V(0).V(0).V(0).B,
       "EReadError", BadValue},
      {"a value for a read-only property", Root().S("Items").V(vaInt8).V(1).V(0).V(0).B, "EReadError",
       BadValue},
      {"an unknown property", Root().S("Zzz").V(vaInt8).V(1).V(0).V(0).B, "EReadError",
       "Property Zzz does not exist"},
      {"an unknown property of a sub-object", Root().S("Font.Zzz").V(vaInt8).V(1).V(0).V(0).B, "EReadError",
       "Property Font.Zzz does not exist"},
      {"a path to nothing", Root().S("Font.").V(vaInt8).V(1).V(0).V(0).B, "EReadError",
       "Property Font. does not exist"},
      {"a path through a value", Root().S("Width.Zzz").V(vaInt8).V(1).V(0).V(0).B, "EReadError",
       "Property Width.Zzz does not exist"},
      {"an unknown class", Root().V(0).S("TNope").S("X").V(0).V(0).V(0).B, "EClassNotFound",
       "Class TNope not found"},
      {"a class that is no component", Root().V(0).S("TFtFont").S("X").V(0).V(0).V(0).B, "EClassNotFound",
       "Class TFtFont not found"},
      {"a name that is no identifier", Root().V(0).S("TFtWidget").S("1st").V(0).V(0).V(0).B,
       "EComponentError", "Component name \"1st\" is not valid"},
      {"a name taken twice",
       Root().V(0).S("TFtThing").S("A").V(0).V(0).S("TFtThing").S("A").V(0).V(0).V(0).B,
       "EComponentError", "A component named A already exists"},
      {"an inherited component that is not there", Root().V(0).V(0xF1).S("TFtWidget").S("Gone").V(0).V(0).V(0).B,
       "EReadError", "Ancestor for 'Gone' not found"},
  };
  for (const TCase& C : Cases) ExpectReadError(C.What, C.Data, C.ClassName, C.Message);
}

TEST_F(FilerErrors, OnErrorPassesOverWhatFailed)
{
  String Data = ToBinary(R"(object F: TFtForm
  Zzz = (
    1
    <
      item
        A = 1
      end>)
  Caption = 'read'
  Align = ftaNowhere
  object Lost: TNope
    Width = 5
    object LostChild: TFtWidget
    end
  end
  object Kept: TFtWidget
    Width = 7
    Buddy = Lost
  end
end
)");
  TFtForm Form(nullptr);
  TStringStream S(Data);
  std::vector<String> Messages = ReadPassingOverErrors(S, Form);
  EXPECT_EQ(Messages, (std::vector<String>{"Property Zzz does not exist", BadValue, "Class TNope not found"}));
  EXPECT_EQ(Form.FCaption, "read");
  EXPECT_EQ(Form.FindComponent("Lost"), nullptr);
  EXPECT_EQ(Form.FindComponent("LostChild"), nullptr);
  auto* Kept = dynamic_cast<TFtWidget*>(Form.FindComponent("Kept"));
  ASSERT_TRUE(Kept);
  EXPECT_EQ(Kept->FWidth, 7);
  EXPECT_EQ(Kept->FBuddy, nullptr);  // it named a component that was passed over
  EXPECT_EQ(Kept->LoadedCalls, 1);
}

TEST_F(FilerErrors, AFailedComponentIsFreedWithWhatItHeld)
{
  // B fails once its children are read: it goes, with the widget read into it (a control frees the
  // controls it holds); nothing read into B is told Loaded or given a reference.
  String Data = ToBinary(R"(object F: TFtForm
  object A: TFtWidget
  end
  object B: TFtWidget
    FailAfterChildren = True
    object Inside: TFtWidget
      Buddy = A
    end
  end
  object C: TFtWidget
    Buddy = Inside
  end
end
)");
  TFtForm Form(nullptr);
  TStringStream S(Data);
  std::vector<String> Messages = ReadPassingOverErrors(S, Form);
  EXPECT_EQ(Messages, std::vector<String>{"Failed after its children"});
  auto* A = dynamic_cast<TFtWidget*>(Form.FindComponent("A"));
  auto* C = dynamic_cast<TFtWidget*>(Form.FindComponent("C"));
  ASSERT_TRUE(A && C);
  EXPECT_EQ(Form.FindComponent("B"), nullptr);
  EXPECT_EQ(Form.FindComponent("Inside"), nullptr);
  EXPECT_EQ(C->FBuddy, nullptr);
  EXPECT_EQ(A->LoadedCalls, 1);
  EXPECT_EQ(C->LoadedCalls, 1);
  EXPECT_EQ(Form.Children(), (std::vector<TFtWidget*>{A, C}));
}

TEST_F(FilerErrors, ARefusedErrorIsAskedOnce)
{
  String Data = ToBinary(R"(object F: TFtForm
  object B: TFtWidget
    object Inside: TFtWidget
      object Bad: TFtWidget
        Zzz = 1
      end
    end
  end
end
)");
  std::vector<String> Messages;
  TStringStream S(Data);
  TReader Reader(S);
  Reader.OnError = [&](TReader&, const String& Message, bool&) { Messages.push_back(Message); };
  try {
    Reader.ReadRootComponent(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Property Zzz does not exist");
  }
  EXPECT_EQ(Messages, std::vector<String>{"Property Zzz does not exist"});  // not again at every level
}

TEST_F(FilerErrors, ACollectionReadTwiceForgetsTheReferencesOfItsFirstItems)
{
  String Data = ToBinary(R"(object F: TFtForm
  object A: TFtWidget
    Items = <
      item
        Link = B
      end>
    Items = <
      item
        Caption = 'second'
      end>
  end
  object B: TFtWidget
  end
end
)");
  auto Form = ReadForm(Data);
  ASSERT_TRUE(Form);
  auto* A = static_cast<TFtWidget*>(Form->FindComponent("A"));
  ASSERT_EQ(A->FItems->Count(), 1);
  auto* Item = static_cast<TFtItem*>(A->FItems->Items(0));
  EXPECT_EQ(Item->FCaption, "second");
  EXPECT_EQ(Item->FLink, nullptr);
}

TEST_F(FilerErrors, ADamagedStreamIsNotOfferedToOnError)
{
  String Good;
  {
    auto Form = MakeRichForm();
    Good = WriteForm(Form.get());
  }
  int Asked = 0;
  for (size_t Length : {Good.size() / 3, Good.size() / 2, Good.size() - 1}) {
    TStringStream S(Good.substr(0, Length));
    TReader Reader(S);
    Reader.OnError = [&](TReader&, const String&, bool& Handled) {
      ++Asked;
      Handled = true;
    };
    EXPECT_THROW(Reader.ReadRootComponent(nullptr), EReadError);
  }
  EXPECT_EQ(Asked, 0);

  // Skipping an unknown value that is nested without end stops at the limit, whatever OnError says.
  String Deep = Root().S("Zzz").Raw(Nested(1000, "\x01", "\x00")).V(0).V(0).B;
  TStringStream S(Deep);
  TReader Reader(S);
  Reader.OnError = [&](TReader&, const String&, bool& Handled) { Handled = true; };
  EXPECT_THROW(Reader.ReadRootComponent(nullptr), EReadError);
}

// Inputs the fuzz target (tests/fuzz/ReaderFuzz.cpp) found failing, each named after what it found.
TEST_F(FilerErrors, KeptFuzzInputsAreRead)
{
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourcePath("tests/platform/classes/filer-inputs"))) {
    std::ifstream F(Entry.path(), std::ios::binary);
    String Input((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadUntrusted(Input), "") << Entry.path();
    ++Files;
  }
  EXPECT_GT(Files, 0);
}

// Inputs the fuzz target of the converters (tests/fuzz/FormTextFuzz.cpp) found failing, and the form
// files, which are its starting corpus.
TEST_F(FilerErrors, KeptFuzzInputsAreConverted)
{
  int Files = 0;
  for (const char* Folder : {"tests/platform/classes/formtext-inputs", "tests/platform/classes/dfm/dfm"}) {
    if (!std::filesystem::is_directory(SourcePath(Folder))) continue;  // none kept yet
    for (const auto& Entry : std::filesystem::directory_iterator(SourcePath(Folder))) {
      std::ifstream F(Entry.path(), std::ios::binary);
      String Input((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
      EXPECT_EQ(ConvertUntrusted(Input), "") << Entry.path();
      ++Files;
    }
  }
  EXPECT_GE(Files, 42);
}

// Real form files need classes this layer does not have: with hooks that pass over unknown classes and
// properties they are read as far as the test classes go, and nothing is left behind.
TEST_F(FilerErrors, RealFormFilesAreReadPastWhatIsUnknown)
{
  std::filesystem::path Folder = SourcePath("tests/platform/classes/dfm/dfm-standard");
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    std::ifstream F(Entry.path(), std::ios::binary);
    String Text((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    TStringStream In(Text), Binary;
    ObjectTextToBinary(In, Binary);
    Binary.SetPosition(0);
    std::vector<String> Messages;
    TFtForm Form(nullptr);
    ASSERT_NO_THROW(Messages = ReadPassingOverErrors(Binary, Form)) << Entry.path();
    EXPECT_EQ(Binary.Position(), Binary.Size()) << Entry.path();
    EXPECT_FALSE(Form.Name().empty()) << Entry.path();
    bool SawClass = false;
    for (const String& M : Messages) {
      bool Known = M.find(" not found") != String::npos || M.find(" does not exist") != String::npos ||
                   M == BadValue || M.find("is read-only") != String::npos;
      EXPECT_TRUE(Known) << Entry.path() << ": " << M;
      SawClass = SawClass || M.find("Class T") == 0;
    }
    bool HasChildren = Text.find("\n  object ") != String::npos;
    EXPECT_EQ(SawClass, HasChildren) << Entry.path();
    ++Files;
  }
  EXPECT_GT(Files, 10);
}

// A name is stored with a length byte: one of 255 bytes is written whole, a longer one refused (cut, it
// would read back as another name). A component's name, a sub-object's property path, a reference to
// another form's component and a method name, each at the limit and past it.
TEST_F(FilerErrors, ANameTooLongToStoreIsRefusedNotCut)
{
  struct TCase {
    const char* What;
    void (*Write)(TStream& S, bool Over, String& Stored);
  };
  const TCase Cases[] = {
      {"component name",
       [](TStream& S, bool Over, String& Stored) {
         TFtForm Form(nullptr);
         Stored = String(Over ? 256 : 255, 'n');
         Form.SetName(Stored);
         S.WriteComponent(&Form);
       }},
      {"property path",  // Link. Next. ... Value: 10 bytes and 5 for each link after the first
       [](TStream& S, bool Over, String& Stored) {
         TFtChain Chain(nullptr);
         Chain.SetName("Chain");
         const int Links = Over ? 51 : 50;
         Chain.Grow(Links)->FValue = 1;
         Stored = "Link.";
         for (int I = 1; I < Links; ++I) Stored += "Next.";
         Stored += "Value";
         S.WriteComponent(&Chain);
       }},
      {"reference to another form",
       [](TStream& S, bool Over, String& Stored) {
         TFtForm Other(nullptr), Form(nullptr);
         Other.SetName(String(127, 'f'));
         auto* Button = Make<TFtWidget>(&Other, String(Over ? 128 : 127, 'b').c_str());
         Form.SetName("Form1");
         Make<TFtThing>(&Form, "Thing1")->SetTarget(Button);
         Stored = Other.Name() + "." + Button->Name();
         S.WriteComponent(&Form);
       }},
      {"method name",
       [](TStream& S, bool Over, String& Stored) {
         TFtForm Form(nullptr);
         Form.SetName("Form1");
         Form.FOnClick = Bind<&TFtForm::ButtonClick>(&Form);
         Stored = String(Over ? 256 : 255, 'm');
         TWriter Writer(S);
         Writer.OnGetMethodName = [&](TWriter&, const TMethod&, String& Name) { Name = Stored; };
         Writer.WriteRootComponent(&Form);
       }},
  };
  for (const TCase& C : Cases) {
    String Stored, Written;
    EXPECT_EQ(WriteError([&](TStream& S) { C.Write(S, false, Stored); }, &Written), "") << C.What;
    EXPECT_EQ(Stored.size(), 255u) << C.What;
    EXPECT_NE(BinToText(Written).find(Stored), String::npos) << C.What;
    EXPECT_EQ(WriteError([&](TStream& S) { C.Write(S, true, Stored); }),
              "Name too long to be stored: " + Stored.substr(0, 64) + "...")
        << C.What;
  }
}

// Objects in objects nest at most MaxFormNesting deep with the root, and an object that leads back to
// itself is refused when it gets there, not followed until the stack overflows. Nothing of a form that
// could not be written is left in the stream, a form file's resource header included.
TEST_F(FilerErrors, ObjectsInObjectsAreBoundedAndACycleIsRefused)
{
  const String Deep = "Objects and values nested deeper than " + IntToStr(MaxFormNesting) + " levels";
  for (int Links : {MaxFormNesting - 1, MaxFormNesting}) {
    TFtChain Chain(nullptr);
    Chain.SetName("Chain");
    Chain.Grow(Links);
    EXPECT_EQ(WriteError([&](TStream& S) { S.WriteComponent(&Chain); }), Links < MaxFormNesting ? "" : Deep)
        << Links;
  }

  TFtChain Chain(nullptr);
  Chain.SetName("Chain");
  TFtLink* Last = Chain.Grow(2);
  Last->FNext = Chain.FLink;
  EXPECT_EQ(WriteError([&](TStream& S) { S.WriteComponent(&Chain); }), Deep);
  EXPECT_EQ(WriteError([&](TStream& S) { S.WriteComponentRes("CHAIN", &Chain); }), Deep);
}
