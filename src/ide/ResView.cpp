/*
 * Shows the resources of an executable file in a tree and lets a form stored among them be edited
 * in the designer and written back. ShowResourceWindow creates the window and List fills it;
 * OpenSelected reads the chosen resource, checks that it is a component stream and has the
 * document manager open it in a TResourceDesigner. That designer's ResourceInfo remembers the
 * file, the key and the stored names, and DoSave relies on it to put the form back where it came
 * from. Save As goes another way and produces a form file with its unit, leaving the resource as
 * it was.
 */
#include "ide/ResView.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "foundation/OCGenFiles.h"
#include "foundation/OCGenSettings.h"
#include "foundation/OCGenText.h"
#include "foundation/occonst.h"
#include "ide/ResWrite.h"
#include "ide/ocL0.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/ResourceStreams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysPlatform.h"
#include "platform/rtl/SysStrings.h"
#include "platform/widgets/ComCtrlsTree.h"
#include "platform/widgets/CommonDialogs.h"
#include "platform/win/WinUtils.h"

CORVANE_PUBLISHED(TResourceDesigner, C) {}
CORVANE_PUBLISHED(TFormResources, C)
{
  C.Method<&TFormResources::TreeResourcesDblClick>("TreeResourcesDblClick");
  C.Method<&TFormResources::TreeResourcesKeyDown>("TreeResourcesKeyDown");
}

using namespace ResWritePE;

namespace ResViewConst {
inline constexpr const char* SCantOpenModule = "Can't open module %s\r\nError code : %d";
inline constexpr const char* SOnlyForms = "This version of Resource Velmor edits only forms";
inline constexpr const char* SExecutableFilter = "Executable Files|*.EXE;*.DLL|All Files|*.*";
inline constexpr const char* SPlacement = "ResView";
inline constexpr const char* SNewClasses =
    "The form now holds components of classes its stored form did not have (%s). If %s was built without "
    "them, it cannot load this form any more.\r\n\r\nSave anyway?";
}  // namespace ResViewConst
using namespace ResViewConst;

namespace {

// Indexed by the number of a predefined resource type. An empty entry marks a number without a
// name here, which ResourceTypeText then shows as a number.
constexpr const char* TypeNames[] = {"",      "CURSOR", "BITMAP",       "ICON",     "MENU",         "DIALOG",
                                     "STRING", "FONTDIR", "FONT",       "ACCELERATOR", "RCDATA",    "MESSAGETABLE",
                                     "GROUP_CURSOR", "", "GROUP_ICON",  "",         "VERSION",      "DLGINCLUDE",
                                     "",       "PLUGPLAY", "VXD",       "ANICURSOR", "ANIICON"};
constexpr Word RcData = 10;

// The cast relies on wchar_t being 16 bits wide, as it is on Windows.
String Utf8(const WideString& S) { return FromWide(reinterpret_cast<const wchar_t*>(S.data()), S.size()); }

// The system passes either a number in the low word or a pointer to a string. The string is
// copied, because it is only valid during the callback.
TResId IdFromArg(LPCWSTR Arg)
{
  TResId Id;
  if (IS_INTRESOURCE(Arg)) {
    Id.Id = Word(reinterpret_cast<ULONG_PTR>(Arg));
  } else {
    Id.IsString = true;
    for (LPCWSTR C = Arg; *C; ++C) Id.Name += char16_t(*C);
  }
  return Id;
}

}  // namespace

// The callbacks only copy keys: nothing may throw through the system's code.
std::vector<TResKey> ModuleResources(HMODULE Module)
{
  // The callbacks capture nothing, so that they convert to plain function pointers; they reach
  // this state through Param. Type and Name hold what is being enumerated at the moment.
  struct TState {
    std::vector<TResKey> Keys;
    std::vector<TResId> Types;
    TResId Type, Name;
  } State;
  auto OnType = [](HMODULE, LPWSTR Type, LONG_PTR Param) -> BOOL {
    auto& S = *reinterpret_cast<TState*>(Param);
    // A failed allocation loses this one entry. Returning TRUE keeps the enumeration going.
    try {
      S.Types.push_back(IdFromArg(Type));
    } catch (...) {
    }
    return TRUE;
  };
  auto OnName = [](HMODULE, LPCWSTR, LPWSTR Name, LONG_PTR Param) -> BOOL {
    auto& S = *reinterpret_cast<TState*>(Param);
    try {
      S.Keys.push_back({S.Type, IdFromArg(Name), 0});
    } catch (...) {
    }
    return TRUE;
  };
  auto OnLanguage = [](HMODULE, LPCWSTR, LPCWSTR, WORD Language, LONG_PTR Param) -> BOOL {
    auto& S = *reinterpret_cast<TState*>(Param);
    try {
      S.Keys.push_back({S.Type, S.Name, Language});
    } catch (...) {
    }
    return TRUE;
  };
  // Three passes, one after the other: all types, then the names of each type, then the languages
  // of each name. The keys therefore come out grouped by type and name, which List needs for
  // building its nodes.
  EnumResourceTypesW(Module, OnType, reinterpret_cast<LONG_PTR>(&State));
  std::vector<TResKey> Named;
  for (const TResId& Type : State.Types) {
    // OnName takes the type from the state, so it must be set before the call.
    State.Type = Type;
    State.Keys.clear();
    std::wstring TypeBuffer;
    EnumResourceNamesW(Module, ResourceIdArg(Type, TypeBuffer), OnName, reinterpret_cast<LONG_PTR>(&State));
    Named.insert(Named.end(), State.Keys.begin(), State.Keys.end());
  }
  // Drops the names left over from the last type; from here on Keys collects only complete keys
  // with their language.
  State.Keys.clear();
  for (const TResKey& K : Named) {
    State.Type = K.Type;
    State.Name = K.Name;
    std::wstring TypeBuffer, NameBuffer;
    EnumResourceLanguagesW(Module, ResourceIdArg(K.Type, TypeBuffer), ResourceIdArg(K.Name, NameBuffer), OnLanguage,
                           reinterpret_cast<LONG_PTR>(&State));
  }
  return State.Keys;
}

namespace {

std::vector<Byte> ReadAll(const String& FileName)
{
  // Sharing is left fully open, so a file that another program is using can still be read.
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
  std::vector<Byte> Bytes(std::size_t(Stream.Size()));
  if (!Bytes.empty()) Stream.ReadBuffer(Bytes.data(), Integer(Bytes.size()));
  return Bytes;
}

[[noreturn]] void CantOpenModule(const String& FileName, DWORD Code)
{
  throw Exception::CreateFmt(SCantOpenModule, {FileName, Integer(Code)});
}

// The file's resources as the system lists them, those our reader does not confirm left out (Wine lists
// names of damaged files that are not there). "Can't open module" for a file our reader refuses.
std::vector<TResKey> ListResources(const String& FileName, TResourceModule& Module)
{
  // The file is read twice, by our own reader and by the system, and a key must be known to both.
  // Any stream error while reading is reported as file not found; errors of our reader keep their
  // own code.
  std::vector<TResource> Ours;
  try {
    const std::vector<Byte> Bytes = ReadAll(FileName);
    Ours = ReadResources(Bytes.data(), Bytes.size());
  } catch (const EResourceFile& E) {
    CantOpenModule(FileName, E.Code);
  } catch (const EStreamError&) {
    CantOpenModule(FileName, ERROR_FILE_NOT_FOUND);
  }
  if (!Module.Handle()) CantOpenModule(FileName, Module.Error());
  std::vector<TResKey> Keys = ModuleResources(Module.Handle());
  std::erase_if(Keys, [&](const TResKey& K) { return FindResource(Ours, K) < 0; });
  return Keys;
}

// The root's class and name as a binary component stream stores them, and where the name's length byte is.
bool RootNames(const TMemoryStream& Stream, String& ClassName, String& Name, std::size_t& NameAt)
{
  // After the signature and an optional flag byte come two strings, each with its length in one
  // byte. For class TForm and name Form1 the class length is at offset 4 and the name length at 4
  // + 1 + 5 = 10, which is returned in NameAt. Anything that does not fit this pattern gives
  // false.
  const auto* P = static_cast<const Byte*>(Stream.Memory());
  const std::size_t Size = std::size_t(const_cast<TMemoryStream&>(Stream).Size());
  if (Size < 4 || std::memcmp(P, "TPF0", 4) != 0) return false;
  std::size_t At = 4;
  if (At < Size && (P[At] & 0xF0) == 0xF0) {
    if (P[At] & 0x02) return false;  // a child position: not a root as a program stores it
    ++At;
  }
  // Size - At - 1 is the number of bytes after the length byte. At is tested first, as the
  // unsigned subtraction would wrap around otherwise.
  if (At >= Size || Size - At - 1 < P[At]) return false;
  ClassName.assign(reinterpret_cast<const char*>(P + At + 1), P[At]);
  At += 1 + P[At];
  if (At >= Size || Size - At - 1 < P[At]) return false;
  NameAt = At;
  Name.assign(reinterpret_cast<const char*>(P + At + 1), P[At]);
  return true;
}

// The classes of the components a binary component stream stores, upper case.
std::set<String> StoredClasses(TMemoryStream& Binary)
{
  // Goes through the text form of the stream, where each component begins on a line of its own
  // with its class after the colon. The stream is rewound before the conversion and again after
  // it, for the caller.
  std::set<String> Classes;
  TStringStream Text;
  Binary.SetPosition(0);
  ObjectBinaryToText(Binary, Text);
  Binary.SetPosition(0);
  std::istringstream Lines(Text.DataString());
  for (String Line; std::getline(Lines, Line);) {
    const auto Start = Line.find_first_not_of(' ');
    if (Start == String::npos) continue;
    const String Head = Line.substr(Start);
    if (Head.rfind("object ", 0) != 0 && Head.rfind("inherited ", 0) != 0 && Head.rfind("inline ", 0) != 0) continue;
    const auto Colon = Head.find(": ");
    if (Colon == String::npos) continue;
    String Class = Head.substr(Colon + 2);
    // Cuts off what follows the class, a position or the carriage return that getline leaves:
    // "object Edit1: TEdit [2]" gives TEDIT.
    if (const auto End = Class.find_first_of(" \r["); End != String::npos) Class.resize(End);
    Classes.insert(UpperCase(Class));
  }
  return Classes;
}

}  // namespace

// Type 10 gives RCDATA; 13, which has an empty entry, gives #13, and 24, beyond the table, gives
// #24. The length test has to come before the table is read.
String ResourceTypeText(const TResId& Type)
{
  if (Type.IsString) return Utf8(Type.Name);
  if (Type.Id < std::size(TypeNames) && *TypeNames[Type.Id]) return TypeNames[Type.Id];
  return "#" + IntToStr(Type.Id);
}

String ResourceNameText(const TResId& Name) { return Name.IsString ? Utf8(Name.Name) : "#" + IntToStr(Name.Id); }

// ---------------------------------------------------------------------------------------------------
// The designer of a form stored in a program

void TResourceDesigner::WriteResourceStream(TMemoryStream& Stream)
{
  TCustomForm* Root = DesignedForm();
  TMemoryStream Data;
  PatchFormClass();
  {
    // The form's class is patched only while it is written. The restore also runs when writing
    // throws, and the block ends before the result is examined.
    TScopeExit Restore([&] { RestoreFormClass(); });
    TWriter Writer(Data);
    ArmWriter(Writer);
    // The root is written under the class name the program stored, as the program looks for that
    // one; the other components keep theirs.
    Writer.OnGetRootClassName = [&](TWriter&, TComponent* Component, String& ClassName) {
      if (Component == Root) ClassName = ResourceInfo.StoredClass;
    };
    Writer.WriteDescendent(Root, nullptr);
  }
  // The stored root name, unless the user gave the form another: a second copy of an open form is named
  // Form1_1 here only.
  String ClassName, Name;
  std::size_t NameAt = 0;
  // The stored name is put back only if the form still has the name it got on opening. Form1
  // opened as Form1_1 is written as Form1, but if the user renamed it to Main, Main is kept. The
  // limit of 255 characters comes from the single length byte.
  if (RootNames(Data, ClassName, Name, NameAt) && Name != ResourceInfo.StoredName &&
      Name == ResourceInfo.OpenedName && ResourceInfo.StoredName.size() < 256) {
    const auto* P = static_cast<const Byte*>(Data.Memory());
    Stream.WriteBuffer(P, Integer(NameAt));
    const Byte Length = Byte(ResourceInfo.StoredName.size());
    Stream.WriteBuffer(&Length, 1);
    Stream.WriteBuffer(ResourceInfo.StoredName.data(), Length);
    // Rest is the first byte after the old name: with NameAt 10 and Form1_1, of length 7, it is
    // 18. What stands before the length byte and what follows the name are copied unchanged.
    const std::size_t Rest = NameAt + 1 + P[NameAt];
    Stream.WriteBuffer(P + Rest, Integer(Data.Size() - Int64(Rest)));
  } else {
    Stream.CopyFrom(Data, 0);
  }
}

// SaveAsFiles, set only for the duration of SaveAs, decides between writing two files and writing
// the resource back into its executable.
void TResourceDesigner::DoSave()
{
  if (SaveAsFiles) {
    // The form file and its unit in one save, neither in place before both are ready. The form has no
    // events, and neither has its unit.
    TCustomForm* Root = DesignedForm();
    SaveFilesWithBackup({{FormFileName(), [this](TStream& S) { WriteFormToStream(S, true); }},
                         {UnitFileName(), [&](TStream& S) {
                            const String Text = GenerateFormUnit(Root, UnitName());
                            S.WriteBuffer(Text.data(), Integer(Text.size()));
                          }}});
    return;
  }
  // Collects classes the stored form did not contain. They are compared in upper case but kept as
  // spelled for the message, and the set names a class once even if several new components use it.
  std::set<String> Added;
  TCustomForm* Root = DesignedForm();
  for (Integer I = 0; I < Root->ComponentCount(); ++I) {
    const String Class = UpperCase(Root->Components(I)->ClassName());
    if (!ResourceInfo.KnownClasses.count(Class)) Added.insert(Root->Components(I)->ClassName());
  }
  if (!Added.empty()) {
    String Names;
    for (const String& C : Added) Names += (Names.empty() ? "" : ", ") + C;
    // Any answer but Yes leaves by EAbort before something is written, so the file is untouched
    // and the form still counts as modified.
    if (InteractionService().MessageBox(Format(SNewClasses, {Names, ResourceInfo.FileName}), Application->Title(),
                                        MB_YESNO | MB_ICONWARNING) != IDYES)
      throw EAbort("");
    // Accepted classes become known, and the next save does not ask about them again.
    for (const String& C : Added) ResourceInfo.KnownClasses.insert(UpperCase(C));
  }
  TMemoryStream Stream;
  WriteResourceStream(Stream);
  WriteResource(ResourceInfo.FileName, ResourceInfo.Key, Stream.Memory(), Integer(Stream.Size()));
  // Comes after the write, so that an exception from it leaves the form marked as modified.
  SetModified(false);
}

// Borrows the inherited Save As by changing the designer's state for a while. The restore runs on
// success, on cancelling and on an exception, and brings back the file name that belongs to the
// resource.
bool TResourceDesigner::SaveAs()
{
  const String Base = BaseFileName();
  const bool Modified = GetModified();
  TScopeExit Restore([&] {
    SaveAsFiles = false;
    SetKeepMethodTable(false);
    SetFileName(Base);
    SetNamed(true);
  });
  // Suggests a file name made from the form's name: Form1 gives frmForm1.
  SetFileName("frm" + DesignedForm()->Name());
  SetKeepMethodTable(true);
  SaveAsFiles = true;
  if (!TOCFormDesigner::SaveAs()) return false;
  SetModified(Modified);  // the resource itself is as unsaved as before
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The tree window

TFormResources::TFormResources(TComponent* AOwner) : TForm(AOwner)
{
  // The layout reader finds the tree's class by name, so it has to be registered before the layout
  // is read.
  if (!GetClass("TTreeView")) RegisterClass(TTreeView::StaticClass());
}

void TFormResources::Loaded()
{
  TForm::Loaded();
  TreeResources = dynamic_cast<TTreeView*>(FindComponent("TreeResources"));
  if (!TreeResources) throw EComponentError("The resource window's layout lacks TreeResources");
  RestoreFormPlacement(this, SPlacement);
}

TFormResources::~TFormResources()
{
  // An exception leaving a destructor would end the program, so a placement that cannot be saved
  // is given up silently.
  try {
    if (HandleAllocated()) SaveFormPlacement(this, SPlacement);
  } catch (...) {
  }
}

void TFormResources::DoClose(TCloseAction& Action)
{
  TForm::DoClose(Action);
  // Set after the inherited call, so that closing frees the window whatever was chosen there.
  Action = caFree;
}

void TFormResources::List(const String& FileName)
{
  FFileName = FileName;
  TResourceModule Module(FileName);
  // Throws for a file that cannot be opened. The tree is cleared only afterwards and so keeps its
  // old nodes in that case.
  const std::vector<TResKey> Keys = ListResources(FileName, Module);
  TTreeNodes& Items = *TreeResources->Items();
  Items.BeginUpdate();
  TScopeExit End([&] { Items.EndUpdate(); });
  Items.Clear();
  FNodes.clear();
  auto Add = [&](TTreeNode* Parent, const String& Text, bool Openable, const TResKey& Key, Integer Image) {
    // The tree node keeps a pointer to this entry. FNodes must therefore not move its elements
    // while it grows, and may be cleared only together with the nodes.
    FNodes.push_back({Openable, Key});
    TTreeNode* Node = Parent ? Items.AddChildObject(Parent, Text, &FNodes.back())
                             : Items.AddObject(nullptr, Text, &FNodes.back());
    Node->SetImageIndex(Image);
    Node->SetSelectedIndex(Image);
    Node->SetStateIndex(Image);
    return Node;
  };
  TTreeNode* RcDataNode = nullptr;
  for (std::size_t I = 0; I < Keys.size();) {
    const TResKey& First = Keys[I];
    TTreeNode* TypeNode = Add(nullptr, ResourceTypeText(First.Type), false, {First.Type, {}, 0}, 0);
    if (!First.Type.IsString && First.Type.Id == RcData) RcDataNode = TypeNode;
    while (I < Keys.size() && Keys[I].Type == First.Type) {
      std::size_t Languages = 1;
      while (I + Languages < Keys.size() && Keys[I + Languages].Type == First.Type &&
             Keys[I + Languages].Name == Keys[I].Name)
        ++Languages;
      const String Name = ResourceNameText(Keys[I].Name);
      // A name with one language is opened directly. With several, such as 1031 and 1033, the name
      // node cannot be opened and gets a child for each language id instead.
      if (Languages == 1) {
        Add(TypeNode, Name, true, Keys[I], 2);
      } else {
        TTreeNode* NameNode = Add(TypeNode, Name, false, Keys[I], 2);
        for (std::size_t L = 0; L < Languages; ++L)
          Add(NameNode, IntToStr(Keys[I + L].Language), true, Keys[I + L], 2);
      }
      I += Languages;
    }
  }
  TreeResources->AlphaSort();
  // Forms are stored as RCDATA, so that branch is the one shown open.
  if (RcDataNode) RcDataNode->Expand(false);
  SetCaption(FileName);
}

// Gives nullptr for no node and for nodes that only group others. The pointer leads into FNodes
// and is valid until the next List.
const TResKey* TFormResources::KeyOf(TTreeNode* Node) const
{
  const auto* Info = Node ? static_cast<const TNodeInfo*>(Node->Data()) : nullptr;
  return Info && Info->Openable ? &Info->Key : nullptr;
}

void TFormResources::OpenSelected()
{
  TTreeNode* Node = TreeResources->Selected();
  const TResKey* Key = KeyOf(Node);
  if (!Key) return;
  // Types are at level 0 and names at level 1. A node at level 2 shows a language id, so the
  // resource's name is its parent's text.
  const String ResName = Node->Level() == 2 ? Node->Parent()->Text() : Node->Text();
  TCorvaneReport* Manager = GetCorvaneReport();
  if (Manager) {
    // A form already open from the same file, name and language is brought to the front. A second
    // designer for it would let one save overwrite the other.
    for (TOCFormDesigner* D : Manager->Documents()) {
      auto* R = dynamic_cast<TResourceDesigner*>(D);
      if (R && SameText(R->ResourceInfo.FileName, FFileName) && R->ResourceInfo.Key == *Key) {
        R->DesignedForm()->Show();
        R->DesignedForm()->BringToFront();
        return;
      }
    }
  }
  TResourceModule Module(FFileName);
  ListResources(FFileName, Module);  // the file as it is now, checked again
  std::wstring TypeBuffer, NameBuffer;
  TResourceStream Stream(Module.Handle(), ResourceIdArg(Key->Name, NameBuffer), ResourceIdArg(Key->Type, TypeBuffer),
                         Key->Language, ResName);
  TMemoryStream Data;
  Data.CopyFrom(Stream, 0);
  TFormInfo Info{FFileName, ResName, *Key, "", "", "", {}};
  std::size_t NameAt = 0;
  // Other resources, including RCDATA that holds no component stream, end here with the message.
  if (!RootNames(Data, Info.StoredClass, Info.StoredName, NameAt)) {
    InteractionService().MessageBox(SOnlyForms, Application->Title(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  Info.KnownClasses = StoredClasses(Data);
  if (!Manager) return;
  Data.SetPosition(0);
  // The manager asks this hook for its designer while it opens the form. It is reset on any way
  // out, so that documents opened later get their usual designer.
  Manager->DesignerClassOverride = [] { return std::unique_ptr<TOCFormDesigner>(new TResourceDesigner); };
  TCustomForm* Form = nullptr;
  {
    TScopeExit Restore([&] { Manager->DesignerClassOverride = nullptr; });
    Form = Manager->OpenFromStreams(&Data, nullptr, "[" + Caption() + "]\\" + ResName, true);
  }
  if (auto* D = Form ? dynamic_cast<TResourceDesigner*>(Manager->DocumentOf(Form)) : nullptr) {
    // Read after opening, because the form's name may by then differ from the stored one.
    // WriteResourceStream compares with it to tell a renaming by the user.
    Info.OpenedName = Form->Name();
    D->ResourceInfo = Info;
  }
}

void TFormResources::TreeResourcesDblClick(TObject*) { OpenSelected(); }

void TFormResources::TreeResourcesKeyDown(TObject*, Word& Key, TShiftState)
{
  if (Key == VK_RETURN) OpenSelected();
}

// If the file cannot be listed, the window is deleted before it was ever shown and the exception
// goes on to the caller. Otherwise the window frees itself on closing, and the returned pointer is
// valid only until then.
TFormResources* ShowResourceWindow(const String& FileName)
{
  auto* Window = TCustomForm::Create<TFormResources>(Application);
  try {
    Window->List(FileName);
  } catch (...) {
    delete Window;
    throw;
  }
  Window->Show();
  return Window;
}

void TCorvaneReport::OpenResourceFile()
{
  TOpenDialog Dialog(nullptr);
  Dialog.SetFilter(SExecutableFilter);
  Dialog.SetOptions(TOpenOptions{ofHideReadOnly});
  if (Dialog.Execute()) ShowResourceWindow(Dialog.FileName());
}
