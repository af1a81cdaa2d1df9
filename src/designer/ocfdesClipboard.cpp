// ocfdes: method codes and handler names, the clipboard (copy, cut, paste as the text form of the
// component stream), writing the form with its designed class and handler names, and saving it. Windows
// only.
#include <algorithm>
#include <map>
#include <memory>

#include "designer/ocax.h"
#include "designer/ocfdes.h"
#include "foundation/occonst.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/CommonDialogs.h"

namespace {
TComponent* ComponentAt(const TList* List, Integer Index) { return static_cast<TComponent*>(List->Items(Index)); }

Integer CodeOf(TObject* Object) { return Integer(reinterpret_cast<std::intptr_t>(Object)); }
TObject* CodeObject(Integer Code) { return reinterpret_cast<TObject*>(std::intptr_t(Code)); }

// Forms and data modules are roots: never a component on another form.
bool IsRootClass(TClass Class)
{
  return Class && (Class->InheritsFrom(TCustomForm::StaticClass()) || Class->InheritsFrom(TDataModule::StaticClass()));
}

// The class named by the object at the start of Binary's data from Start (signature, prefix, class name).
String ObjectClassName(const String& Data, size_t Start)
{
  size_t At = Start + 4;
  if (At < Data.size() && (Byte(Data[At]) & 0xF0) == 0xF0) {
    Byte Flags = Byte(Data[At++]);
    if (Flags & ffChildPos) {  // the position: an integer value
      if (At >= Data.size()) return String();
      Byte Type = Byte(Data[At++]);
      At += Type == vaInt8 ? 1 : Type == vaInt16 ? 2 : 4;
    }
  }
  if (At >= Data.size()) return String();
  size_t Length = Byte(Data[At++]);
  if (At + Length > Data.size()) return String();
  return Data.substr(At, Length);
}

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\0'; }

// The designer's form class patch for the life of the object.
class TPatchScope {
public:
  explicit TPatchScope(TOCFormDesigner& Designer) : FDesigner(Designer) { FDesigner.PatchFormClass(); }
  ~TPatchScope() { FDesigner.RestoreFormClass(); }

private:
  TOCFormDesigner& FDesigner;
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Method codes

Integer TOCFormDesigner::MethodCodeByName(const String& Name)
{
  const String Key = UpperCase(Name);
  if (auto It = FMethodIndex.find(Key); It != FMethodIndex.end()) return It->second;
  if (FNextMethodCode > MaxMethodCode) throw EDesignError::CreateFmt(ocfdesConst::STooManyHandlers, {MaxMethodCode});
  const Integer Code = FNextMethodCode++;
  FMethodNames->AddObject(Name, CodeObject(Code));
  FMethodIndex.emplace(Key, Code);
  return Code;
}

void TOCFormDesigner::RenameMethodCode(const String& CurName, const String& NewName)
{
  // ActiveX holders keep their bindings by name: they follow the handler.
  RenameAxHandlers(Form(), CurName, NewName);
  auto It = FMethodIndex.find(UpperCase(CurName));
  if (It == FMethodIndex.end()) return;
  const Integer Code = It->second;
  FMethodIndex.erase(It);
  FMethodNames->SetStrings(Code - 1, NewName);
  FMethodIndex[UpperCase(NewName)] = Code;
}

// Codes are handed out in order and never taken back: code N is the N-th name.
String TOCFormDesigner::MethodNameByCode(Integer Code) const
{
  if (Code < 1 || Code > FMethodNames->Count() || CodeOf(FMethodNames->Objects(Code - 1)) != Code) return String();
  return FMethodNames->Strings(Code - 1);
}

String TOCFormDesigner::GetMethodName(const TMethod& Method)
{
  String Name = TFDesigner::GetMethodName(Method);
  const auto Code = reinterpret_cast<std::uintptr_t>(Method.Code);
  if (Name.empty() && Code > 0 && Code < MinMethodCode) Name = MethodNameByCode(Integer(Code));
  return Name;
}

void TOCFormDesigner::GetMethods(PTypeData TypeData, const TGetStrProc& Proc)
{
  TComponent* Root = Form();
  if (!Root || !Proc) return;
  TStringList Names;
  Names.SetSorted(true);
  Names.SetDuplicates(dupIgnore);
  for (Integer I = 0; I < Root->ComponentCount(); ++I) {
    TComponent* Component = Root->Components(I);
    for (PPropInfo Info : GetPropList(Component, tkMethods)) {
      if (GetTypeData(Info->PropType()) != TypeData) continue;
      String Name = GetMethodName(GetMethodProp(Component, Info));
      if (!Name.empty()) Names.Add(Name);
    }
  }
  for (Integer I = 0; I < Names.Count(); ++I) Proc(Names.Strings(I));
}

void TOCFormDesigner::FindMethod(TReader&, const String& MethodName, void*& Address, bool& Error)
{
  Error = false;
  Address = reinterpret_cast<void*>(std::uintptr_t(MethodCodeByName(MethodName)));
}

// ---------------------------------------------------------------------------------------------------
// The form's class as the writers see it

// The class library made the form's class look like the designed one for the length of a write; here the
// writers of the form ask the designer instead (ArmWriter), so nothing of the class itself changes.
void TOCFormDesigner::PatchFormClass() { ++FPatchCount; }

void TOCFormDesigner::RestoreFormClass()
{
  if (FPatchCount > 0) --FPatchCount;
}

void TOCFormDesigner::ArmWriter(TWriter& Writer)
{
  if (FPatchCount == 0) return;
  TComponent* Root = Form();
  Writer.OnGetRootClassName = [Root](TWriter&, TComponent* Component, String& ClassName) {
    if (Component == Root) ClassName = ("T" + Root->Name()).substr(0, 255);
  };
  if (FKeepMethodTable || FMethodNames->Count() == 0) return;
  Writer.OnGetMethodName = [this](TWriter&, const TMethod& Method, String& Name) {
    const auto Code = reinterpret_cast<std::uintptr_t>(Method.Code);
    if (Name.empty() && Code > 0 && Code < MinMethodCode) Name = MethodNameByCode(Integer(Code));
  };
}

void TOCFormDesigner::WriteFormToStream(TStream& Stream, bool AsResource)
{
  TComponent* Root = Form();
  TPatchScope Patch(*this);
  // The form first, so that one that cannot be written leaves nothing of itself in Stream.
  TMemoryStream Data;
  {
    TWriter Writer(Data);
    ArmWriter(Writer);
    Writer.WriteDescendent(Root, nullptr);
  }
  Data.SetPosition(0);
  if (!AsResource) {
    Stream.CopyFrom(Data, 0);
    return;
  }
  Int64 FixupInfo = Stream.WriteResourceHeader(("T" + Root->Name()).substr(0, 255));
  Stream.CopyFrom(Data, 0);
  Stream.FixupResourceHeader(FixupInfo);
}

void TOCFormDesigner::WriteFormToFile(const String& FileName)
{
  TFileStream File(FileName, fmCreate);
  WriteFormToStream(File, true);
}

// ---------------------------------------------------------------------------------------------------
// Files

void TOCFormDesigner::SetFileName(const String& FileName)
{
  if (FileName == FBaseFileName) return;
  FBaseFileName = ChangeFileExt(FileName, "");
  FUnitFileName = FBaseFileName + ".pas";
  FUnitName = ExtractFileName(FBaseFileName);
  FFormFileName = FBaseFileName + ".dfm";
}

void TOCFormDesigner::DoSave()
{
  if (!GetModified() && FNamed) return;
  SaveFileWithBackup(FFormFileName, [this](TStream& Stream) { WriteFormToStream(Stream, true); });
  TellAxHolderReport();
  SetModified(false);
  FNamed = true;
}

bool TOCFormDesigner::Save()
{
  if (!FNamed) return SaveAs();
  DoSave();
  return true;
}

bool TOCFormDesigner::SaveAs()
{
  TSaveDialog Dialog(nullptr);
  Dialog.SetFileName(FFormFileName);
  Dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly});
  Dialog.SetFilter(occonst::LoadStr(occonst::SFormFilter));
  if (!Dialog.Execute()) return false;
  const String Chosen = Dialog.FileName();
  if (Chosen.empty()) throw Exception(occonst::LoadStr(occonst::SEmptyFileName));
  const String Unit = ChangeFileExt(ExtractFileName(Chosen), "");
  if (!IsValidIdent(Unit)) throw Exception::CreateFmt(occonst::LoadStr(occonst::SInvalidName), {Unit});
  SetFileName(Chosen);
  FNamed = false;
  DoSave();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The clipboard

String TOCFormDesigner::SelectionText()
{
  if (FSelection->Count() == 0) return String();
  TComponent* Root = FComponentOwner ? FComponentOwner : Form();
  TPatchScope Patch(*this);
  TStringStream Text;
  auto InsideSelected = [this](TComponent* C) {
    auto* Control = dynamic_cast<TControl*>(C);
    for (TControl* P = Control ? Control->Parent() : nullptr; P; P = P->Parent())
      if (Selected(P)) return true;  // it travels inside that one
    return false;
  };
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    TComponent* C = ComponentAt(FSelection.get(), I);
    if (C == Form() || IsRootClass(C->ClassType()))
      throw EDesignError::CreateFmt(ocfdesConst::SPasteFormObject, {C->ClassName()});
    if (InsideSelected(C)) continue;
    TMemoryStream Binary;
    {
      TPerforming Performing(*this);
      TWriter Writer(Binary);
      ArmWriter(Writer);
      Writer.SetRoot(Root);
      Writer.WriteSignature();
      Writer.WriteComponent(C);
      Writer.FlushBuffer();
    }
    Binary.SetPosition(0);
    ObjectBinaryToText(Binary, Text);
    FLastPastedName = C->Name();
    FPasteCount = 0;
  }
  return Text.DataString();
}

void TOCFormDesigner::CopySelection()
{
  if (FSelection->Count() == 0) return;
  String Text = SelectionText();
  Clipboard()->SetTextBuf(Text.c_str());
}

void TOCFormDesigner::CutSelection()
{
  if (FSelection->Count() == 0) return;
  CopySelection();
  DeleteSelection();
  FLastPastedName.clear();
  FPasteCount = 0;
}

void TOCFormDesigner::PasteSelection()
{
  if (FBusy || !(FPermissions & dpbInsert)) return;
  String Text = Clipboard()->TextBuf();
  if (Text.empty()) return;
  PasteText(Text);
}

void TOCFormDesigner::PasteText(const String& Text)
{
  TCustomForm* Form = DesignedForm();
  if (FBusy || !(FPermissions & dpbInsert) || !Form) return;
  TWinControl* Parent = FSelection->Count() > 0 ? AcceptingContainer(ComponentAt(FSelection.get(), 0)) : Form;
  if (!CheckPermission(Parent, dpInsert)) return;

  // The objects to binary first: text the converter refuses changes nothing.
  TStringStream In(Text);
  TMemoryStream Binary;
  Integer Objects = 0;
  for (;;) {
    Int64 Pos = In.Position();
    const String& Data = In.DataString();
    while (Pos < Int64(Data.size()) && IsBlank(Data[size_t(Pos)])) ++Pos;
    if (Pos >= Int64(Data.size())) break;
    In.SetPosition(Pos);
    const Int64 Start = Binary.Size();
    ObjectTextToBinary(In, Binary);
    String Written(static_cast<const char*>(Binary.Memory()) + Start, size_t(Binary.Size() - Start));
    String ClassName = ObjectClassName(Written, 0);
    if (IsRootClass(GetClass(ClassName))) throw EDesignError::CreateFmt(ocfdesConst::SPasteFormObject, {ClassName});
    ++Objects;
  }
  if (Objects == 0) return;
  const Byte EndOfList = vaNull;
  Binary.WriteBuffer(&EndOfList, 1);
  Binary.SetPosition(0);

  TFlagScope Busy(FBusy, true);
  FInsertParent = Parent;
  TUpdate Update(*this);
  std::vector<TComponent*> Pasted;
  ReadPasted(Binary, Pasted);
  for (Integer I = 0; I < FIcons->Count(); ++I) static_cast<TComponentContainer*>(FIcons->Items(I))->Place();
  if (FSelection->Count() == 1)
    if (TComponentContainer* Icon = IconOf(ComponentAt(FSelection.get(), 0)); Icon && Icon->Handles())
      Icon->Handles()->PlaceHandles();
  Modified();
}

namespace {
// The parent of the components while they are read: never shown; it puts the controls read into it in
// the tab order they were copied in.
class TPasteHolder : public TForm {
public:
  TPasteHolder() : TForm(nullptr) {}
  using TWinControl::FixupTabList;
};
}  // namespace

// Reads the components of Binary onto the form: all of them, or none when one fails.
void TOCFormDesigner::ReadPasted(TStream& Binary, std::vector<TComponent*>& Pasted)
{
  TCustomForm* Form = DesignedForm();
  TComponent* Owner = FComponentOwner ? FComponentOwner : Form;
  auto Holder = std::make_unique<TPasteHolder>();
  // Read into a parent as large as theirs will be and with its font, the controls are laid out as there:
  // anchors keep their distances, a label sizes itself in the font it will show.
  if (TWinControl* Target = FInsertParent ? FInsertParent : static_cast<TWinControl*>(Form)) {
    Holder->SetClientWidth(Target->ClientWidth());
    Holder->SetClientHeight(Target->ClientHeight());
    if (auto* Font = dynamic_cast<TFont*>(GetObjectProp(Target, "Font"))) Holder->SetFont(Font);
  }
  // Nothing is aligned before all its properties are read (an alTop splitter is an alLeft one until its
  // Align is read): the controls are aligned where they land.
  Holder->DisableAlign();
  std::vector<TComponent*> Made;  // every component read, children too; freed ones leave it (Forget)
  std::vector<TComponent*>* OldWork = FWorkList;
  std::map<String, String> NewNames;  // old names (upper case) to the copies' names
  std::map<TComponent*, String> OldNames;
  auto Discard = [&] {
    TPerforming Performing(*this);
    while (!Made.empty()) {
      TComponent* C = Made.back();
      Made.pop_back();
      if (TComponentContainer* Icon = IconOf(C)) {
        FIcons->Remove(Icon);
        delete Icon;
      }
      FSelection->Remove(C);
      InspectorRemove(C);
      C->Destroying();
      delete C;
    }
  };
  FWorkList = &Made;
  try {
    {
      TFlagScope Inserting(FInserting, true);
      TPerforming Performing(*this);
      TReader Reader(Binary);
      Reader.OnFindMethod = [this](TReader& R, const String& Name, void*& Address, bool& Error) {
        FindMethod(R, Name, Address, Error);
      };
      Reader.OnSetName = [&](TReader&, TComponent* Component, String& Name) {
        FPastedName = Name;
        OldNames[Component] = Name;
        String Class = Component->ClassName();
        Name = UniqueName(Class.size() > 1 ? Class.substr(1) : Class);
        if (!FPastedName.empty()) NewNames[UpperCase(FPastedName)] = Name;
      };
      // References among the pasted components follow them to their new names.
      Reader.OnReferenceName = [&](TReader&, String& Name) {
        auto It = NewNames.find(UpperCase(Name));
        if (It != NewNames.end()) Name = It->second;
      };
      Reader.ReadComponents(Owner, Holder.get(), [&](TComponent* Component) { Pasted.push_back(Component); });
    }
    FWorkList = OldWork;
    Holder->FixupTabList();
    // Each one read in full and told it is loaded; now onto the form, in the order copied.
    std::vector<std::pair<TWinControl*, Integer>> TabOrders;
    for (TComponent* C : Pasted)
      if (auto* Windowed = dynamic_cast<TWinControl*>(C); Windowed && Windowed->Parent() == Holder.get())
        TabOrders.push_back({Windowed, Windowed->TabOrder()});
    FFirstPasted = true;
    FWorkList = &Made;
    {
      // Aligned once they are all there, as when a form is read: aligned controls keep their order.
      TWinControl* Target = FInsertParent ? FInsertParent : static_cast<TWinControl*>(Form);
      Target->DisableAlign();
      try {
        for (TComponent* C : Pasted) {
          if (std::find(Made.begin(), Made.end(), C) == Made.end()) continue;  // freed with another
          FPastedName = OldNames[C];
          PasteComponent(C);
        }
      } catch (...) {
        Target->EnableAlign();
        throw;
      }
      TPerforming Performing(*this);
      Target->EnableAlign();
    }
    FWorkList = OldWork;
    // The pasted controls keep their order among themselves, after the controls already there.
    std::stable_sort(TabOrders.begin(), TabOrders.end(), [](auto& A, auto& B) { return A.second < B.second; });
    std::erase_if(TabOrders, [&](auto& Entry) {
      return std::find(Made.begin(), Made.end(), static_cast<TComponent*>(Entry.first)) == Made.end();
    });
    if (!TabOrders.empty()) {
      // Each to the end in turn: they take the last places in their former order.
      TPerforming Performing(*this);
      for (auto& Entry : TabOrders) Entry.first->SetTabOrder(SmallInt(32767));
    }
  } catch (...) {
    FWorkList = &Made;
    try {
      Discard();
    } catch (...) {
    }
    FWorkList = OldWork;
    Pasted.clear();
    throw;
  }
}

void TOCFormDesigner::PasteComponent(TComponent* Component)
{
  if (FFirstPasted) {
    ++FChangeCount;
    ClearSelection();
  }
  if (SameText(FPastedName, FLastPastedName)) {
    ++FPasteCount;
  } else {
    FPasteCount = 0;
    FLastPastedName = FPastedName;
  }
  TWinControl* P = FInsertParent ? FInsertParent : DesignedForm();
  const bool First = FFirstPasted;
  FFirstPasted = false;
  if (auto* Control = dynamic_cast<TControl*>(Component)) {
    TPerforming Performing(*this);
    if (Control->ControlStyle().Contains(csNoDesignVisible)) {
      Control->Destroying();
      delete Control;
      return;
    }
    const Integer Offset = First ? 1 : 0;
    Control->SetBounds(std::min(Control->Left() + FGridStepX * FPasteCount * Offset, P->ClientWidth() - Control->Width()),
                       std::min(Control->Top() + FGridStepY * FPasteCount * Offset, P->ClientHeight() - Control->Height()),
                       Control->Width(), Control->Height());
    Control->SetParent(P);
  } else {
    const Integer Left = SmallInt(LOWORD(Component->DesignInfo())), Top = SmallInt(HIWORD(Component->DesignInfo()));
    const Integer X = std::min(Left + FGridStepX * FPasteCount, P->ClientWidth() - IconSize);
    const Integer Y = std::min(Top + FGridStepY * FPasteCount, P->ClientHeight() - IconSize);
    Component->SetDesignInfo(Integer(MAKELONG(Word(SmallInt(X)), Word(SmallInt(Y)))));
    AddIcon(Component, -1, -1);
  }
  AddToSelection(Component);
}
