#pragma once
// The foundation unit OCGen: the command bus through which the environment's long-lived objects tell each
// other what happened, the hook variables through which later subsystems plug in, the services object
// with its class, verb and ActiveX registries, and the small shared routines (property copying, unit
// texts, backups and saving, names, lists and strings).
//
// The bus, the registries' collections and the routines over strings, streams, files and published
// properties are portable; what needs windows, forms, menus, the settings store or the design-time
// interface is built in the Windows build only (its declarations are here, over forward declarations).
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Components.h"
#include "platform/classes/Forward.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Startup.h"
#include "platform/design/DsgnIntf.h"
#include "platform/rtl/SysSave.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#ifdef _WIN32
#include "foundation/OCGenSettings.h"  // the settings store, part of this unit
#endif

class TRegistry;
class TCustomForm;
class TControl;
class TWinControl;
class TMenu;
class TMenuItem;
class TPopupMenu;
class TPageControl;
class TTabSheet;
class TSpeedButton;
class TComponentEditor;
class TFormDesigner;
class TAxControlInfo;
class TOCApplication;
class TStringList;
struct TGUID;

// ---------------------------------------------------------------------------------------------------
// The command bus

// Bus message ids: the window-message user base (1024) plus 1001 to 1053. "Direct" ids are handed to one
// object's Dispatch, never broadcast.
inline constexpr Cardinal OCM_BASE = 1024 + 1000;
inline constexpr Cardinal OCM_COMPONENTRENAMED = OCM_BASE + 1;    // component (nil: the root); new name (char*)
inline constexpr Cardinal OCM_COMPONENTREMOVED = OCM_BASE + 2;    // component, or a closing document's form
inline constexpr Cardinal OCM_MODIFIED = OCM_BASE + 3;            // TList of objects; property path (char*) or 0
inline constexpr Cardinal OCM_MEMOSOURCECHANGED = OCM_BASE + 4;   // direct
inline constexpr Cardinal OCM_PACKAGEUNLOADING = OCM_BASE + 5;    // module handle
inline constexpr Cardinal OCM_PALETTECLASSCHOSEN = OCM_BASE + 6;  // class name (char*); shift flags
inline constexpr Cardinal OCM_QUERYUNLOADPACKAGE = OCM_BASE + 7;  // module handle; Result <> 0 vetoes
inline constexpr Cardinal OCM_COMPONENTINSERTED = OCM_BASE + 9;   // component
inline constexpr Cardinal OCM_ACTIVEXADDED = OCM_BASE + 10;       // TAxControlInfo
inline constexpr Cardinal OCM_ACTIVEXREMOVED = OCM_BASE + 11;     // TAxControlInfo
inline constexpr Cardinal OCM_ACTIVEPROPCHANGED = OCM_BASE + 13;
inline constexpr Cardinal OCM_REFRESHEDIT = OCM_BASE + 14;  // direct
inline constexpr Cardinal OCM_OPTIONSOPENING = OCM_BASE + 15;
inline constexpr Cardinal OCM_OPTIONSAPPLIED = OCM_BASE + 16;
inline constexpr Cardinal OCM_ITEMTEXTSCHANGED = OCM_BASE + 17;  // TList of text-and-item records; source
inline constexpr Cardinal OCM_SOURCECHANGED = OCM_BASE + 18;     // item (nil: everything); source
inline constexpr Cardinal OCM_ITEMDELETED = OCM_BASE + 19;       // item; source
inline constexpr Cardinal OCM_PASTE = OCM_BASE + 20;
inline constexpr Cardinal OCM_COPY = OCM_BASE + 21;
inline constexpr Cardinal OCM_DELETE = OCM_BASE + 22;
inline constexpr Cardinal OCM_SELECTALL = OCM_BASE + 23;
inline constexpr Cardinal OCM_CUT = OCM_BASE + 24;
inline constexpr Cardinal OCM_TOGGLEFORMUNIT = OCM_BASE + 26;
inline constexpr Cardinal OCM_FIND = OCM_BASE + 27;
inline constexpr Cardinal OCM_REPLACE = OCM_BASE + 28;
inline constexpr Cardinal OCM_SEARCHAGAIN = OCM_BASE + 29;
inline constexpr Cardinal OCM_UNDO = OCM_BASE + 30;
inline constexpr Cardinal OCM_REDO = OCM_BASE + 31;
inline constexpr Cardinal OCM_DOCUMENTCLOSED = OCM_BASE + 32;
inline constexpr Cardinal OCM_GOTOLINE = OCM_BASE + 33;
inline constexpr Cardinal OCM_CREATIONORDER = OCM_BASE + 34;
inline constexpr Cardinal OCM_TABORDER = OCM_BASE + 35;
inline constexpr Cardinal OCM_ALIGNSELECTION = OCM_BASE + 36;  // horizontal code; vertical code
inline constexpr Cardinal OCM_ALIGNDIALOG = OCM_BASE + 37;
inline constexpr Cardinal OCM_SIZEDIALOG = OCM_BASE + 38;
inline constexpr Cardinal OCM_SCALEDIALOG = OCM_BASE + 39;
inline constexpr Cardinal OCM_ALIGNPALETTE = OCM_BASE + 40;
inline constexpr Cardinal OCM_SELECTIONCHANGED = OCM_BASE + 41;  // selection TList; the designer
inline constexpr Cardinal OCM_SHOWINSPECTOR = OCM_BASE + 42;
inline constexpr Cardinal OCM_ALIGNTOGRID = OCM_BASE + 43;
inline constexpr Cardinal OCM_BRINGTOFRONT = OCM_BASE + 44;
inline constexpr Cardinal OCM_SENDTOBACK = OCM_BASE + 45;
inline constexpr Cardinal OCM_LOCKCONTROLS = OCM_BASE + 46;
inline constexpr Cardinal OCM_READONLY = OCM_BASE + 47;
inline constexpr Cardinal OCM_LOADSTYLES = OCM_BASE + 48;  // direct
inline constexpr Cardinal OCM_SAVESTYLES = OCM_BASE + 49;  // direct
inline constexpr Cardinal OCM_PACKAGELOADED = OCM_BASE + 50;  // module handle
inline constexpr Cardinal OCM_HIDEINSPECTOR = OCM_BASE + 51;
inline constexpr Cardinal OCM_ISTOOLWINDOW = OCM_BASE + 52;  // direct; a tool window answers Result 1
inline constexpr Cardinal OCM_SELECTITEM = OCM_BASE + 53;    // item; source

// Listeners receive bus messages through their message handlers (TObject::Dispatch), in registration
// order. A listener registers in its constructor and unregisters in its destructor; it may unregister
// itself or any other listener, or register new ones, while a message is delivered: nobody is skipped,
// nobody receives a message twice, and a new listener receives the message being delivered. A text
// passed in a message (a char* in WParam or LParam) is valid only while the message is delivered.
void RegisterListener(TObject* Listener);
// Removes the first occurrence of Listener; nothing when it is not registered.
void UnregisterListener(TObject* Listener);

// Delivers one message record (Result 0 at the start, not reset between listeners) to every listener
// but Sender. With StopWhenHandled it stops at the first listener that leaves a non-zero Result and
// returns false; true otherwise. A handler's exception ends the delivery and travels to the caller.
bool DispatchToListeners(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam,
                         bool StopWhenHandled);
// Tells every listener but Sender (everybody when nil).
void Broadcast(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam);
// Asks every listener but Sender; false when one vetoed by answering a non-zero Result.
bool QueryListeners(TObject* Sender, Cardinal Msg, NativeUInt WParam, NativeInt LParam);
// A parameterless command to everybody (the main menu's edit, designer and editor commands).
void SendCommand(Cardinal Msg);
// Called by the options dialog just before it shows.
void NotifyOptionsOpening();

// True unless Form answers OCM_ISTOOLWINDOW (handed to its Dispatch, not broadcast) with a non-zero
// Result.
bool IsNotToolWindow(TObject* Form);
// True when Form is the first visible form with a window, in the screen's order, that is Form itself or
// any form but the main form that is no tool window: the window in front for a command. (Windows build.)
bool IsTopmostForm(TCustomForm* Form);

// ---------------------------------------------------------------------------------------------------
// Hook variables

// Runs a form file with the script engine; installed by the script engine, nil until then.
using TRunProc = Integer (*)(const String& FileName);
// Hands an ActiveX control's event to the script engine: the holder control, the bound handler name and
// the event's arguments, last argument first. Installed by the script engine, nil until then.
using TOleEventProc = void (*)(TComponent* Control, const String& HandlerName, Integer ArgCount, Variant* Args);

extern TRunProc RunProc;
extern TOleEventProc OleEventHook;
// The palette choice: a class name, a class identifier in braces for an ActiveX control, or '' for
// selection mode.
extern String ChosenClass;
// The module registering classes and verbs now (a package's handle while it registers); 0 is the program.
extern THandle RegisteringModule;

// ---------------------------------------------------------------------------------------------------
// The class registry

// Flag bits of a registered class, or-ed over all its registrations.
inline constexpr Byte cfNonActiveX = 1;  // registered through RegisterNonActiveX
inline constexpr Byte cfFieldClass = 2;  // a field class the New Field dialog offers
inline constexpr Byte cfNoIcon = 4;      // no palette icon (RegisterNoIcon)
inline constexpr Byte cfPalette = 8;     // a palette component (RegisterComponents)

// One registered class: the module that registered it, its flags and its palette page.
class TClassItem : public TCollectionItem {
  CORVANE_CLASS(TClassItem, TCollectionItem, "OCGen")
public:
  using TCollectionItem::TCollectionItem;

  THandle Module() const { return FModule; }
  TClass RegisteredClass() const { return FClass; }
  Byte Flags() const { return FFlags; }
  const String& Page() const { return FPage; }

private:
  friend class TClassItems;
  THandle FModule = 0;
  TClass FClass = nullptr;
  Byte FFlags = 0;
  String FPage;
  // The classes this entry put into the streaming registry (the class and any ancestors RegisterClass
  // added with it), which leave it again with the entry.
  std::vector<TClass> FStreamed;
};

class TClassItems : public TCollection {
  CORVANE_CLASS(TClassItems, TCollection, "OCGen")
public:
  TClassItems() : TCollection(TClassItem::StaticClass()) {}

  TClassItem* Items(Integer Index) const { return static_cast<TClassItem*>(TCollection::Items(Index)); }
  // The entry of AClass (by identity, never by name), or nullptr.
  TClassItem* FindItem(TClass AClass) const;
  // The entry of AClass, appended when missing, with Flags or-ed in. A new entry belongs to
  // RegisteringModule; an existing one keeps its module, so a package that registers a class again does
  // not take it over (and does not take it away when it unloads).
  TClassItem* AddClass(TClass AClass, Byte Flags);
  // Frees every entry of Module, the last first, and takes the classes those entries added to the
  // streaming registry out of it again. Nothing for 0, the program.
  void RemoveModule(THandle Module);
  // The module of AClass's entry; 0 for the program or a class not registered.
  THandle ModuleOf(TClass AClass) const;
  // False only for a class registered without an icon.
  bool HasIcon(TClass AClass) const;
  // Fills List (cleared first) with the field classes / all registered classes, in registry order.
  void GetFieldClasses(TList* List) const;
  void GetRegisteredClasses(TList* List) const;
  // For each class in order: into the streaming registry unless a class of its name is there, its entry
  // with Flags, and Page as its palette page unless it has one.
  void RegisterClassesWithFlags(const String& Page, std::span<const TClass> Classes, Byte Flags);
  void RegisterClassesWithFlags(const String& Page, std::initializer_list<TClass> Classes, Byte Flags)
  {
    RegisterClassesWithFlags(Page, std::span<const TClass>(Classes.begin(), Classes.size()), Flags);
  }
  void RegisterNoIconClasses(std::span<const TClass> Classes) { RegisterClassesWithFlags("", Classes, cfNoIcon); }
};

// ---------------------------------------------------------------------------------------------------
// The verb registry

// A verb's routine, called with the component the verb was chosen for.
using TComponentActionProc = void (*)(TComponent* Component);

inline constexpr Byte akEditProperty = 0;  // run the property editor of PropName
inline constexpr Byte akCallProc = 1;      // call Proc

// One registered verb: offered for components of ComponentClass or a descendant (every component when
// nil) whose name is ComponentName (any case; every name when empty).
class TActionListItem : public TCollectionItem {
  CORVANE_CLASS(TActionListItem, TCollectionItem, "OCGen")
public:
  using TCollectionItem::TCollectionItem;

  const String& Caption() const { return FCaption; }
  const String& ComponentName() const { return FComponentName; }
  TClass ComponentClass() const { return FComponentClass; }
  TComponentActionProc Proc() const { return FProc; }
  THandle Module() const { return FModule; }
  const String& PropName() const { return FPropName; }
  Byte Kind() const { return FKind; }
  bool Matches(TComponent* Component) const;

private:
  friend class TActionList;
  String FCaption;
  String FComponentName;
  TClass FComponentClass = nullptr;
  TComponentActionProc FProc = nullptr;
  THandle FModule = 0;
  String FPropName;
  Byte FKind = akEditProperty;
};

class TActionList : public TCollection {
  CORVANE_CLASS(TActionList, TCollection, "OCGen")
public:
  TActionList() : TCollection(TActionListItem::StaticClass()) {}

  TActionListItem* Items(Integer Index) const { return static_cast<TActionListItem*>(TCollection::Items(Index)); }
  // A verb that runs the property editor of PropName / calls Proc, stamped with RegisteringModule.
  void RegisterComponentAction(const String& Caption, const String& ComponentName, TClass ComponentClass,
                               const String& PropName);
  void RegisterComponentActionProc(const String& Caption, const String& ComponentName, TClass ComponentClass,
                                   TComponentActionProc Proc);
  // The Index-th (0-based) verb that applies to Component, in registration order; nullptr when none.
  TActionListItem* FindAction(TComponent* Component, Integer Index) const;
  Integer GetVerbCount(TComponent* Component) const;
  String GetVerb(TComponent* Component, Integer Index) const;  // '' when none
  // Runs the Index-th verb of Component: its property editor or its routine. (Windows build.)
  void ExecuteVerb(TComponent* Component, Integer Index) const;
  // Frees every verb of Module, the last first. Nothing for 0, the program.
  void RemoveModule(THandle Module);
};

// ---------------------------------------------------------------------------------------------------
// Property copying by type information

// Copies one published property's value from Source to Dest: ordinal, real, string, Int64 and variant
// values as they are; an object property through Assign (Dest's object takes a copy of Source's), except
// a reference to a component, which Dest then references too. Nothing when either property is missing,
// their kinds differ, Dest's is read-only, or the kind holds no copyable value (method, array, record,
// interface).
void CopyProp(TObject* Source, TObject* Dest, PPropInfo SourceProp, PPropInfo DestProp);
void CopyPropByName(TObject* Source, TObject* Dest, const String& Name);
// The properties named in the comma-separated Names, in order. Nothing unless both exist and differ.
void CopyNamedProps(TObject* Source, TObject* Dest, const String& Names);
// Every published property of Source that Dest publishes too, in Source's property order. Nothing unless
// both exist and differ.
void CopyAllProps(TObject* Source, TObject* Dest);
// Sets PropName on each component that publishes it: a True Boolean becomes 1 first; ordinal properties
// take the value as an integer, real ones as a real, string ones as text, variant ones as it is.
void SetComponentsProp(std::span<TComponent* const> Components, const String& PropName, const Variant& Value);
void SetComponentsEnabled(std::span<TComponent* const> Components, bool Value);

using TEnumPropProc = std::function<void(TObject* Instance, PPropInfo PropInfo)>;
// Calls Proc for each published property of Instance of one of Kinds, in property order; with StoredOnly
// only for those stored for this instance. Nothing when Proc is empty.
void EnumPublishedProps(TObject* Instance, TTypeKinds Kinds, bool StoredOnly, const TEnumPropProc& Proc);

// Runs the property editor of Component's published property PropName (any case) as the object
// inspector would, with the designer of the component's form (none when the form has no designer).
// Nothing when Component is nil or has no such property. (Windows build.)
void EditComponentProperty(TComponent* Component, const String& PropName);

// ---------------------------------------------------------------------------------------------------
// Unit texts

// The unit of a new form numbered N: "unitN" declaring TFormN and FormN. CR LF line breaks.
String NewFormUnitText(const String& N);
// The unit UnitName for an existing form: the default units and the unit of each named component's class
// in its uses clause, a field for each named component, the form's class and variable. CR LF line breaks.
String GenerateFormUnit(TComponent* Form, const String& UnitName);
// The class-library unit declaring Obj's class ('' for nil).
String ClassUnitName(const TObject* Obj);

// ---------------------------------------------------------------------------------------------------
// Files and names

// FileName with "~" after the extension's dot and the extension cut to four characters: a.pas gives
// a.~pa; a name without extension gets ".~".
String BackupFileName(const String& FileName);
// When FileName exists: deletes an older backup and renames the file to its backup name. EFCreateError
// naming the file when a delete or a rename fails.
void BackupFile(const String& FileName);
// Saves FileName as the system does: Write fills a stream with the new content, which goes to a
// temporary file beside FileName; only once that file is complete does the old file become the backup
// (BackupFile's naming) and the temporary file take its name. When any step fails, the old file and its
// backup are as they were, the temporary file is gone, and an exception names the file: EFCreateError or
// EWriteError. (Should deleting the previous backup fail at the very end, the new file is in place, the
// old one is the backup, and the error names the file left over.)
void SaveFileWithBackup(const String& FileName, const std::function<void(TStream& Stream)>& Write);

// The file operations of BackupFile and SaveFileWithBackup are the rtl's (TSaveFileOps, SysSave.h): tests
// install one that fails on purpose.

// Base, or Base_1, Base_2, ... until no form or data module has that name (FindGlobalComponent); ''
// when no global lookup is installed.
String MakeUniqueName(const String& Base);
// Base1, Base2, ...: the first name Owner has no component of (any case); Base1 when Owner is nil.
String UniqueComponentName(TComponent* Owner, const String& Base);
// Only the letters A-Z, a-z and '_' of S.
String RemoveNonLetters(const String& S);
// Path with a trailing '\' unless it is empty or has one.
String AddBackslash(const String& Path);
// RegisterClass unless a class of AClass's name is registered.
void EnsureClassRegistered(TClass AClass);

// ---------------------------------------------------------------------------------------------------
// Lists and strings

void CopyList(const TList* Source, TList* Dest);  // Dest := Source's items
// Between the design-time component list and a TList: Dest (a TList is cleared first) takes Source's
// items in order. (Windows build.)
void ComponentListToList(const TComponentList& Source, TList* Dest);
void ListToComponentList(const TList* Source, TComponentList& Dest);
bool SameListItems(const TList* A, const TList* B);  // same count, every item of A in B
bool ListsIntersect(const TList* A, const TList* B);  // an item of A in B
// Frees every item (objects), then the list, and clears List.
void FreeListAndObjects(TList*& List);

String RemoveChars(const String& Chars, const String& S);  // S without any of Chars
String ReplaceChar(const String& S, char Old, char New);
String ReplicateChar(char Ch, Integer Count);  // '' for Count <= 0
void PadRight(String& S, Integer Length);     // blanks up to Length
// 1-based position of the first Sub at or after Start / of the last one beginning at or before Start; 0
// when none, when either text is empty or Sub is longer than S.
Integer PosFrom(const String& Sub, const String& S, Integer Start);
Integer BackPosFrom(const String& Sub, const String& S, Integer Start);
inline Integer IntMin(Integer A, Integer B) { return A < B ? A : B; }
inline Integer IntMax(Integer A, Integer B) { return A > B ? A : B; }
Integer MaxOfArray(std::span<const Integer> Values);  // 0 for none

// Calls Proc for each string of Strings in order.
void EnumStrings(const TStrings& Strings, const std::function<void(const String& S)>& Proc);
// Calls a method given as its object and code address (a published method's Code): a procedure without
// parameters / a function without parameters, its result. Nothing (0) when Code is nil.
void CallMethodProc(TObject* Data, void* Code);
Integer CallMethodFunc(TObject* Data, void* Code);
// Storage size of an ordinal type: 1 for (un)signed bytes, 2 for words, 4 otherwise.
Integer OrdTypeSize(TOrdType OrdType);

// The short string of the stream formats: a length byte and at most 255 bytes of text; EWriteError for
// a longer text, before anything is written.
void WriteShortString(TStream& Stream, const String& S);
void WriteWord(TStream& Stream, Word Value);     // little-endian
void WriteDWord(TStream& Stream, Cardinal Value);  // little-endian

// ---------------------------------------------------------------------------------------------------
// The services object (Windows build)

// The environment's one services object, made by OCGen's initialisation before any window and freed by
// its finalisation; a bus listener, which forgets a package's classes and verbs when it unloads.
class TOCApplication : public TObject {
  CORVANE_CLASS(TOCApplication, TObject, "OCGen")
public:
  TOCApplication();
  ~TOCApplication() override;

  // The registry accessor the settings share (root HKEY_CURRENT_USER).
  TRegistry* Registry() const { return FRegistry.get(); }
  TActionList* Actions() const { return FActions.get(); }
  TClassItems* ClassItems() const { return FClassItems.get(); }
  // The type libraries (GUIDs in braces, sorted, no duplicates) whose ActiveX controls are on the palette.
  TStringList* KnownActiveXs() const { return FKnownActiveXs.get(); }

  bool IsKnownActiveX(const TGUID& TypeLib) const;
  // Adds the type library TypeLib of Info's controls, tells the bus (OCM_ACTIVEXADDED with Info; also
  // when it was known already) and saves the list.
  void AddKnownActiveX(TAxControlInfo* Info, const TGUID& TypeLib);
  // Removes a known type library, tells the bus (OCM_ACTIVEXREMOVED with Info) and saves the list;
  // nothing for an unknown one.
  void RemoveKnownActiveX(TAxControlInfo* Info, const TGUID& TypeLib);
  // The list as the setting "KnownActiveXs": one GUID a line.
  void SaveKnownActiveXs();

private:
  void PackageUnloading(TMessage& Message);

  std::unique_ptr<TRegistry> FRegistry;
  std::unique_ptr<TActionList> FActions;
  std::unique_ptr<TClassItems> FClassItems;
  std::unique_ptr<TStringList> FKnownActiveXs;
};

extern TOCApplication* OCApplication;

// OCGen's initialisation and finalisation: the services object with its registries and the class
// library's registration hooks; at the end also the palette choice.
void InitializeOCGen();
void FinalizeOCGen();
// The foundation's units in their order, for the program's list of unit initialisations.
std::span<const TUnitEntry> FoundationUnits();

// The class registry's hooks for RegisterComponents (flag cfPalette with the page), RegisterNoIcon
// (cfNoIcon) and RegisterNonActiveX (cfNonActiveX).
void RegisterComponentsHook(const String& Page, std::span<const TClass> Classes);
void RegisterNoIconHook(std::span<const TClass> Classes);
void RegisterNonActiveXHook(std::span<const TClass> Classes, TActiveXRegType AxRegType);
// Installs each hook only where no other party installed one; removes only this unit's own.
void InstallRegisterHooks();
void RemoveRegisterHooks();

// False only for a class registered without an icon.
bool ClassHasIcon(TClass AClass);
// The module that registered AClass; the program's own instance for the program's classes.
THandle ClassModule(TClass AClass);
// The first class from AClass up to (not including) TPersistent whose module holds a bitmap resource
// named as the class: its module and name; Module 0 when none has one.
void FindClassBitmapModule(TClass AClass, THandle& Module, String& Name);
// True when the program runs on run-time packages ("VCL30.DPL" is loaded).
bool IsVclPackageLoaded();

// Registers the class library's standard property editors for their types, unless the design-time
// registry has them already (the editor it gives a TColor property is a TColorProperty).
void RegisterStandardPropertyEditors();

// A component editor offering the verbs registered for its component.
class TActionEditor : public TDefaultEditor {
  CORVANE_CLASS(TActionEditor, TDefaultEditor, "OCGen")
public:
  using TDefaultEditor::TDefaultEditor;
  void ExecuteVerb(Integer Index) override;
  String GetVerb(Integer Index) override;
  Integer GetVerbCount() override;
};

// The data of every verb menu item's OnClick: the component editor of the menu built last. It keeps the
// editor (a menu's click arrives after the menu has closed, when whoever asked for the menu has moved on)
// until the next menu is built, or until the editor's component goes.
class TFakeClickClass : public TComponent {
  CORVANE_CLASS(TFakeClickClass, TComponent, "OCGen")
public:
  TFakeClickClass();
  ~TFakeClickClass() override;

  TComponentEditor* Editor() const { return FEditor.get(); }
  // Takes Editor (nullptr for none), freeing the one before.
  void SetEditor(std::unique_ptr<TComponentEditor> Editor);
  // A verb item's click (Sender's Tag): 2000 + N runs the N-th registered verb of the editor's component,
  // 1000 + N the editor's own verb N.
  void VerbItemClick(TObject* Sender);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TComponentEditor> FEditor;
};

extern TFakeClickClass* MenuClickTarget;

// Fills Target, the designer's context menu, for Editor's component: the verbs registered for it (Tags
// 2000 + N) and Editor's own verbs (Tags 1000 + N), each clicking through MenuClickTarget, a separator, then
// a copy of Source's items (nameless, owned by Source's owner, with their captions, shortcuts and
// handlers), Target's OnPopup cleared. Separators at the top, at the bottom and after another go.
// MenuClickTarget keeps Editor (nullptr: no verbs) for the clicks. Source may be nullptr.
void BuildComponentMenu(TPopupMenu* Source, TPopupMenu* Target, std::unique_ptr<TComponentEditor> Editor);

// ---------------------------------------------------------------------------------------------------
// Desktop, keyboard and drawing (Windows build)

#ifdef _WIN32
#include "platform/controls/Messages.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinApi.h"

// Opens a document or an address with the shell's default verb, shown normally: Target goes to the shell
// as the file to open, never through a command line, so no character in it is interpreted.
// EOSError with the system's reason when the shell cannot open it.
void ShellOpen(const String& Target);

// Shift and Ctrl by their current key state, Alt by its asynchronous state.
TShiftState KeyboardShiftState();
bool IsAltDown();

// A one-pixel frame inside Rect: left and top edges in TopLeftColor, right and bottom edges (the bottom
// one pixel above Rect's bottom) in BottomRightColor.
void DrawFrame3D(HDC DC, const TRect& Rect, COLORREF TopLeftColor, COLORREF BottomRightColor);
// Text the way disabled text looks: in the window colour, then one pixel up and left in the button-shadow
// colour, on a transparent background. Format takes DrawText's DT_ flags.
void DrawEmbossedText(HDC DC, const TRect& Rect, const String& Text, UINT Format);
// Copies SourceRect of SourceDC to DestPoint of DestDC leaving out the pixels of TransparentColor.
void DrawTransparentBitmap(HDC SourceDC, HDC DestDC, const TRect& SourceRect, COLORREF TransparentColor,
                           const TPoint& DestPoint);
COLORREF GetPixelAt(HDC DC, const TPoint& Point);
#endif

// ---------------------------------------------------------------------------------------------------
// Forms and controls (Windows build)

class TForm;
Integer ScreenFormCount();
TForm* ScreenFormAt(Integer Index);
// Shows Form with its window state normal and its window restored.
void RestoreForm(TCustomForm* Form);
// A control's parent form; otherwise the first form up the owner chain; nullptr when none.
TCustomForm* ComponentForm(TComponent* Component);
// The designer of ComponentForm, nullptr when none.
TFormDesigner* ComponentDesigner(TComponent* Component);
// The popup menu of Control or of its nearest parent that has one.
TPopupMenu* FindPopupMenu(TControl* Control);
// Sends OCM_REFRESHEDIT to each child control of Parent: property-bound editors commit their text.
void RefreshChildEditors(TWinControl* Parent);
// The class library's design-state switch of a component (and what it owns).
void SetComponentDesigning(TComponent* Component, bool Value);
// Name (the component's own when empty), ": " and the class name; for a designed form Name + ": T" +
// Name. '' for nil or no name.
String ComponentDisplayName(TComponent* Component, const String& Name);

// A new tab sheet owned by PageControl's owner, PageControl's last page.
TTabSheet* NewTabSheet(TPageControl* PageControl);
// Shows (Value) or hides the tabs of all pages of PageControl / of its pages named Names (looked up among
// its owner's components; a sheet of another page control is left alone); then the first page with a
// visible tab, when there is one, becomes the active page.
void SetTabsVisible(TPageControl* PageControl, bool Value);
void SetPagesVisible(TPageControl* PageControl, const std::vector<String>& Names, bool Value);
// Each label Owner owns that has a FocusControl takes that control's Enabled.
void SyncLabelsEnabled(TComponent* Owner);
// Flat on or off for Buttons / for every speed button Owner owns.
void SetButtonsFlat(const std::vector<TSpeedButton*>& Buttons, bool Value);
void SetOwnedButtonsFlat(TComponent* Owner, bool Value);
// MenuItem's index among its parent's visible items (its index less the hidden items at or before it);
// -1 without a parent.
Integer VisibleMenuIndex(TMenuItem* MenuItem);
// True when Item stands, at any depth, in Menu's items.
bool MenuItemBelongsTo(TMenuItem* Item, TMenu* Menu);

// ---------------------------------------------------------------------------------------------------
// Property editors of this unit (Windows build)

// Integer editor that offers the usual font sizes.
class TFontSizePropEdit : public TIntegerProperty {
  CORVANE_CLASS(TFontSizePropEdit, TIntegerProperty, "OCGen")
public:
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override;  // the inherited ones and paValueList
  void GetValues(const TGetStrProc& Proc) override;  // 8, 9, 10, 11, 12, 14, ... 72
};

// String editor of a file name, typed or chosen in the open dialog (offering GetDefaultExt and GetFilter).
class TFileNameEdit : public TPropertyEditor {
  CORVANE_CLASS(TFileNameEdit, TPropertyEditor, "OCGen")
public:
  using TPropertyEditor::TPropertyEditor;
  // The open dialog; accepted, the file chosen becomes the value.
  void Edit() override;
  TPropertyAttributes GetAttributes() override;  // paDialog
  String GetValue() override;
  void SetValue(const String& Value) override;
  virtual String GetDefaultExt();  // ''
  virtual String GetFilter();      // "All files|*.*"
};

// A file name editor for video clips.
class TAVIFileNameEdit : public TFileNameEdit {
  CORVANE_CLASS(TAVIFileNameEdit, TFileNameEdit, "OCGen")
public:
  using TFileNameEdit::TFileNameEdit;
  String GetDefaultExt() override;  // "avi"
  String GetFilter() override;      // "AVI files|*.avi"
};

// String editor whose value is the name of a published property (of any kind but an event) of
// GetInstance, which it offers as its value list.
class TPropNameEditor : public TStringProperty {
  CORVANE_CLASS(TPropNameEditor, TStringProperty, "OCGen")
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;  // the inherited ones and paValueList
  void GetValues(const TGetStrProc& Proc) override;
  // The object whose properties are offered: the first edited one here.
  virtual TPersistent* GetInstance();
};
