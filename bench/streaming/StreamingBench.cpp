// Reading and writing a form of 2,000 components against copying the same bytes in memory (memcpy of
// the stream's size): components per second and the ratio. Converting 2,000 components pasted as text,
// one object after another from one stream, against copying the text.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Components.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysStrings.h"
#include "support/Bench.h"

namespace {
CORVANE_ENUM(TBnAlign, balNone, balTop, balBottom, balClient);

// A control-like component with a handful of published properties.
class TBnItem : public TComponent {
  CORVANE_CLASS(TBnItem, TComponent, "BenchUnit")
public:
  using TComponent::TComponent;
  Integer FLeft = 0, FTop = 0, FWidth = 75, FHeight = 25, FColor = 0;
  String FCaption;
  Boolean FVisible = true;
  TBnAlign FAlign = balNone;
};
CORVANE_PUBLISHED(TBnItem, C)
{
  C.Property("Left", &TBnItem::FLeft, &TBnItem::FLeft);
  C.Property("Top", &TBnItem::FTop, &TBnItem::FTop);
  C.Property("Width", &TBnItem::FWidth, &TBnItem::FWidth).Default(75);
  C.Property("Height", &TBnItem::FHeight, &TBnItem::FHeight).Default(25);
  C.Property<Named::TCaption>("Caption", &TBnItem::FCaption, &TBnItem::FCaption);
  C.Property("Visible", &TBnItem::FVisible, &TBnItem::FVisible).Default(true);
  C.Property("Align", &TBnItem::FAlign, &TBnItem::FAlign).Default(balNone);
  C.Property("Color", &TBnItem::FColor, &TBnItem::FColor).Default(0);
}

// A root that streams every component it owns.
class TBnForm : public TComponent {
  CORVANE_CLASS(TBnForm, TComponent, "BenchUnit")
public:
  using TComponent::TComponent;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override
  {
    if (Root == this)
      for (Integer I = 0; I < ComponentCount(); ++I) Proc(Components(I));
  }
};
CORVANE_PUBLISHED(TBnForm, C) {}

constexpr int ComponentCount = 2000;

std::unique_ptr<TBnForm> MakeForm()
{
  auto Form = std::make_unique<TBnForm>(nullptr);
  Form->SetName("Form1");
  for (int I = 0; I < ComponentCount; ++I) {
    auto* Item = new TBnItem(Form.get());
    Item->SetName("Item" + IntToStr(I));
    Item->FLeft = 8 + (I % 20) * 40;
    Item->FTop = 8 + (I / 20) * 30;
    Item->FWidth = 32 + I % 50;
    Item->FCaption = "Caption " + IntToStr(I);
    Item->FVisible = I % 7 != 0;
    Item->FAlign = TBnAlign(I % 4);
    Item->FColor = I * 4099;
  }
  return Form;
}
}  // namespace

int main()
{
  RegisterClasses({TBnForm::StaticClass(), TBnItem::StaticClass()});
  auto Form = MakeForm();
  TMemoryStream Stream;
  Stream.WriteComponent(Form.get());
  const size_t Size = size_t(Stream.Size());
  std::vector<char> Copy(Size);
  auto Memcpy = [&] {
    std::memcpy(Copy.data(), Stream.Memory(), Size);
    bench::Keep(Copy);
  };

  bench::Case("write 2000 components vs memcpy", ComponentCount, [&] {
    TMemoryStream Out;
    Out.WriteComponent(Form.get());
    bench::Keep(Out);
  }, Memcpy);

  // Reading includes freeing the form read: a form read is a form freed later.
  bench::Case("read 2000 components vs memcpy", ComponentCount, [&] {
    Stream.SetPosition(0);
    std::unique_ptr<TComponent> Read(Stream.ReadComponent(nullptr));
    bench::Keep(Read);
  }, Memcpy);

  // The clipboard's text of many components: objects in a row, each converted by a call of its own.
  String Pasted;
  for (int I = 0; I < ComponentCount; ++I) {
    TMemoryStream Binary, Text;
    Binary.WriteComponent(Form->Components(I));
    Binary.SetPosition(0);
    ObjectBinaryToText(Binary, Text);
    Pasted.append(static_cast<const char*>(Text.Memory()), size_t(Text.Size()));
  }
  std::vector<char> PastedCopy(Pasted.size());
  bench::Case("text to binary, 2000 objects in a row", ComponentCount, [&] {
    TStringStream Text(Pasted);
    TMemoryStream Binary;
    for (int I = 0; I < ComponentCount; ++I) ObjectTextToBinary(Text, Binary);
    bench::Keep(Binary);
  }, [&] {
    std::memcpy(PastedCopy.data(), Pasted.data(), Pasted.size());
    bench::Keep(PastedCopy);
  });
  return 0;
}
