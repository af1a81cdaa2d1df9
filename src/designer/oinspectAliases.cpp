/*
 * Turns the inspector's two plain texts, the alias text and the description text, into indexes
 * searched by property name in any case, and supplies a default for each. The alias text is read
 * in two passes: one gathers the category names into a sorted list, the other files each property
 * line under the number its category has there. The new table replaces the old one only after the
 * whole text has been read, so an exception on the way changes nothing. The description index
 * holds line numbers, not texts, so a lookup needs the same lines the index was built from.
 */
#include "designer/oinspectAliases.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"
#include "platform/rtl/SysStrings.h"

namespace {

// A line of Aliases, trimmed and cut before its comment.
String Significant(const String& Line)
{
  String S = Trim(Line);
  // The first semicolon ends the line wherever it stands, so neither an alias nor a flag can
  // contain one. A line holding only a comment comes out empty, which Parse passes over.
  if (size_t Semicolon = S.find(';'); Semicolon != String::npos) S.erase(Semicolon);
  return S;
}

// The category of a header line ("[Name]"), false for any other line.
bool HeaderName(const String& S, String& Name)
{
  if (S.empty() || S[0] != '[') return false;
  size_t Close = S.find(']');
  if (Close == String::npos) return false;
  // Whatever follows the first ']' is ignored: "[Data] x" gives "Data". When the function returns
  // false, Name keeps its earlier value.
  Name = S.substr(1, Close - 1);
  return true;
}

// Gives a repeated property name the same exception class that the string list uses for a repeated
// category, so a caller handles both alike.
[[noreturn]] void Duplicate() { throw EStringListError(SysConst::SDuplicateString); }

}  // namespace

TAliasTable::TAliasTable() : FGroups(std::make_unique<TStringList>())
{
  // The Duplicates setting takes effect only in a sorted list, so both calls are needed.
  FGroups->SetSorted(true);
  FGroups->SetDuplicates(dupError);
}

// Raises when a category or a property name occurs twice. The same property under two categories
// counts as a repeat too, because the index is keyed by name alone.
void TAliasTable::Parse(const TStrings& Lines, const String& OtherGroupName)
{
  // Everything goes into new structures first: a bad text leaves the table as it was.
  auto Groups = std::make_unique<TStringList>();
  Groups->SetSorted(true);
  Groups->SetDuplicates(dupError);
  String Name;
  // Categories are collected before any property is read, because inserting into a sorted list
  // shifts the numbers after it. With "[Font]" followed by "[Behavior]", Font is 0 at first and 1
  // in the end; a number taken too early would point at the wrong category.
  for (Integer I = 0; I < Lines.Count(); ++I) {
    String S = Significant(Lines[I]);
    if (!S.empty() && S[0] == '[') {
      if (HeaderName(S, Name)) Groups->Add(Name);
    }
  }
  // The catch-all category is added like a header, so a text with a header of that same name
  // raises here. Its position is looked up only now, when no further insertion can move it.
  Groups->Add(OtherGroupName);
  const Integer OtherIndex = Groups->IndexOf(OtherGroupName);

  std::map<String, TPInfo> Index;
  // Properties listed before the first header keep group -1.
  Integer Current = -1;
  for (Integer I = 0; I < Lines.Count(); ++I) {
    String S = Significant(Lines[I]);
    if (S.empty()) continue;
    if (S[0] == '[') {
      // A header without its ']' leaves Current alone, so the lines below it stay in the category
      // before.
      if (HeaderName(S, Name)) Current = Groups->IndexOf(Name);
      continue;  // a '[' without ']' is no line of any kind
    }
    TPInfo Info;
    Info.Group = Current;
    const size_t Equals = S.find('='), Comma = S.find(',');
    // npos is the largest size_t, so min picks whichever separator exists, and with neither the
    // whole line is the name. "Font=Typeface,AutoExpand" has '=' at 4 and ',' at 13: the key is
    // "FONT", the alias is the 8 characters from 5, and the flags begin at 14.
    const size_t NameEnd = std::min(Equals, Comma);
    const String Key = UpperCase(S.substr(0, NameEnd));
    if (Equals != String::npos) {
      size_t AliasEnd = S.find(',', Equals + 1);
      Info.Alias = S.substr(Equals + 1, AliasEnd == String::npos ? String::npos : AliasEnd - Equals - 1);
    }
    if (Comma != String::npos) {
      // Flags are found as substrings of the rest of the line, so their order, case and separators
      // don't matter, several can be set at once, and unknown words are ignored without an error.
      const String Flags = UpperCase(S.substr(Comma + 1));
      Info.AutoExpandFlag = Flags.find("AUTOEXPAND") != String::npos;
      Info.AlwaysExpandFlag = Flags.find("ALWAYSEXPAND") != String::npos;
      Info.NeverExpandFlag = Flags.find("NEVEREXPAND") != String::npos;
      Info.NeverShowFlag = Flags.find("NEVERSHOW") != String::npos;
    }
    if (!Index.emplace(Key, Info).second) Duplicate();
  }
  // The group numbers inside the index refer to positions in this very list, so list, catch-all
  // position and index must be replaced together.
  FGroups = std::move(Groups);
  FOtherGroupIndex = OtherIndex;
  FIndex = std::move(Index);
}

// The result points into the table's own index: it is null for an unlisted name, and must not be
// kept across another successful Parse, which replaces the entries.
const TPInfo* TAliasTable::Find(const String& Name) const
{
  auto Found = FIndex.find(UpperCase(Name));
  return Found == FIndex.end() ? nullptr : &Found->second;
}

// Must run again after any change to Lines, since inserting or deleting a line shifts the stored
// numbers. Names are not trimmed here, so a space before '=' becomes part of the key.
void TDescriptionIndex::Rebuild(const TStrings& Lines)
{
  FLines.clear();
  for (Integer I = 0; I < Lines.Count(); ++I) {
    const String& Line = Lines[I];
    size_t Equals = Line.find('=');
    if (Equals == String::npos || Equals == 0) continue;
    FLines.emplace(UpperCase(Line.substr(0, Equals)), I);  // the first line of a name wins
  }
}

String TDescriptionIndex::Find(const TStrings& Lines, const String& FullName) const
{
  auto Found = FLines.find(UpperCase(FullName));
  // The range check keeps a number stored before Lines became shorter from reading past its end;
  // the answer is then empty, as for an unknown name.
  if (Found == FLines.end() || Found->second >= Lines.Count()) return String();
  const String& Line = Lines[Found->second];
  // Only the first '=' separates, so a description may itself contain the character.
  return Line.substr(Line.find('=') + 1);
}

// The text only assigns categories; it has no aliases or flags. A name added here must not occur
// in another block, or Parse raises. The order of the blocks doesn't matter to Parse, which
// numbers categories by sorted name: with "Other" as the catch-all, Appearance is 0 and Behavior
// 1.
String DefaultAliasesText()
{
  static const char* const Blocks[] = {
      "[Behavior]\r\nOnEditButtonClick\r\nOnEnter\r\nOnExit\r\nTabOrder\r\nTabStop\r\nDragCursor\r\nDragMode\r\n"
      "Cancel\r\nDefault\r\nEnabled\r\nVisible\r\nGroupIndex\r\nImeMode\r\nImeName\r\n",
      "[List]\r\nIntegralHeight\r\nItemHeight\r\nItems\r\nMultiSelect\r\n",
      "[Font]\r\nFont\r\nParentFont\r\n",
      "[Misc]\r\nName\r\nPopupMenu\r\nHelpContext\r\nTag\r\nFocusControl\r\n",
      "[Hint]\r\nParentShowHint\r\nShowHint\r\nHint\r\n",
      "[Position]\r\nHeight\r\nTop\r\nLeft\r\nWidth\r\nAutosize\r\nAlign\r\n",
      "[Data]\r\nDataSource\r\nDataSet\r\nDataField\r\n",
      "[Appearance]\r\nColor\r\nCaption\r\nCursor\r\nAlignment\r\nParentColor\r\nTransparent\r\nWordWrap\r\nFlat\r\n"
      "Glyph\r\nCtl3d\r\n",
      "[Keyboard]\r\nOnKeyDown\r\nOnKeyPress\r\nOnKeyUp\r\n",
      "[Mouse]\r\nOnClick\r\nOnDblClick\r\nOnMouseDown\r\nOnMouseMove\r\nOnMouseUp\r\n",
      "[DragDrop]\r\nOnDragDrop\r\nOnDragOver\r\nOnEndDrag\r\nOnStartDrag\r\n",
  };
  String Text;
  for (const char* Block : Blocks) {
    // Each block already ends its last line, so this adds an empty line between categories, which
    // Parse skips.
    if (!Text.empty()) Text += "\r\n";
    Text += Block;
  }
  return Text;
}

// Keys are full names, so "Color" and "Font.Color" are separate entries, and their case is free. A
// repeated name raises nothing here, unlike in the alias text: the later line would just never be
// found.
String DefaultDescriptionsText()
{
  static const char* const Lines[] = {
      "name=Returns/sets the name by which the object is known in the form and its code.",
      "caption=Returns/sets the text shown in an object's title bar or on the object itself.",
      "borderstyle=Returns/sets the border style of an object.",
      "ctl3d=Returns/sets whether an object is drawn with a three-dimensional look.",
      "Keypreview=Returns/sets whether the form receives keyboard events before its controls.",
      "height=Returns/sets the height of an object.",
      "Left=Returns/sets the distance between the left edge of an object and the left edge of its container.",
      "Top=Returns/sets the distance between the top edge of an object and the top edge of its container.",
      "Width=Returns/sets the width of an object.",
      "WindowState=Returns/sets whether the form is shown normal, minimized or maximized.",
      "visible=Returns/sets whether an object is shown at run time.",
      "position=Returns/sets where the form appears when it is first shown.",
      "cursor=Returns/sets the mouse pointer shown over an object.",
      "icon=Returns/sets the icon shown for the form.",
      "HelpContext=Returns/sets the help topic shown for an object.",
      "Enabled=Returns/sets whether an object responds to the mouse and the keyboard.",
      "DragMode=Returns/sets whether dragging starts by itself or from code.",
      "Passwordchar=Returns/sets the character shown in place of each character typed.",
      "ScrollBars=Returns/sets which scroll bars an object shows.",
      "Hint=Returns/sets the text shown when the mouse rests over an object.",
      "DataField=Returns/sets the field of the data set whose value the control shows.",
      "DataSource=Returns/sets the data source that links the control to a data set.",
      "AutoSize=Returns/sets whether an object sizes itself to fit its contents.",
      "Interval=Returns/sets the number of milliseconds between two timer events.",
      "Tag=Returns/sets a number the program can keep with an object.",
      "TabStop=Returns/sets whether the Tab key stops at an object.",
      "TabIndex=Returns/sets the index of the selected tab.",
      "Shape=Returns/sets the geometric shape drawn by a shape control.",
      "Cancel=Returns/sets whether the Escape key presses the button.",
      "Default=Returns/sets whether the Enter key presses the button.",
      "Color=Returns/sets the background color of an object.",
      "Font=Returns/sets the font of the text an object shows.",
      "ParentFont=Returns/sets whether an object uses the font of its container.",
      "ShowHint=Returns/sets whether an object shows its hint.",
      "PopupMenu=Returns/sets the menu shown when an object is clicked with the right mouse button.",
      "ActiveControl=Returns/sets the control that has the focus when the form is shown.",
      "Scaled=Returns/sets whether the form is scaled to the screen's font size.",
      "PrintScale=Returns/sets how the form is scaled when it is printed.",
      "AutoScroll=Returns/sets whether scroll bars appear when the contents do not fit.",
      "BorderIcons=Returns/sets which icons the form's title bar shows.",
      "ClientHeight=Returns/sets the height of the form's client area.",
      "ClientWidth=Returns/sets the width of the form's client area.",
      "WindowMenu=Returns/sets the menu item that lists the child windows.",
      "FormStyle=Returns/sets whether the form is a normal, a child or a stay-on-top form.",
      "HelpFile=Returns/sets the help file the form's help topics come from.",
      "Menu=Returns/sets the main menu shown in the form's menu bar.",
      "ObjectMenuItem=Returns/sets the menu item that holds an embedded object's verbs.",
      "PixelsPerInch=Returns/sets the screen resolution the form was designed at.",
      "HorzScrollBar=Returns/sets the horizontal scroll bar of the form.",
      "VertScrollBar=Returns/sets the vertical scroll bar of the form.",
      "Font.CharSet=CharSet is the character set the font draws its characters from.",
      "Font.Color=Color is the color of the text drawn with the font.",
      "Font.Height=Height is the height of the font in pixels.",
      "Font.Name=Name is the typeface of the font.",
      "Font.Pitch=Pitch says whether all characters of the font have the same width.",
      "Font.Size=Size is the height of the font in points.",
      "Font.Style=Style says whether the font is bold, italic, underlined or struck out.",
      "OnActivate=Occurs when the form becomes the active window.",
      "OnClick=Occurs when the user clicks an object.",
      "OnClose=Occurs when the form closes.",
      "OnCloseQuery=Occurs when the form is about to close and may refuse it.",
      "OnCreate=Occurs when the form is created.",
      "OnDblClick=Occurs when the user double-clicks an object.",
      "OnDestroy=Occurs when the form is destroyed.",
      "OnDeactivate=Occurs when the form stops being the active window.",
      "OnDragDrop=Occurs when the user drops a dragged object onto an object.",
      "OnDragOver=Occurs when the user drags an object over an object.",
      "OnHide=Occurs when the form is hidden.",
      "OnHelp=Occurs when the form is asked for help.",
      "OnKeyDown=Occurs when the user presses a key while an object has the focus.",
      "OnKeyPress=Occurs when the user types a character while an object has the focus.",
      "OnKeyUp=Occurs when the user releases a key while an object has the focus.",
      "OnMouseDown=Occurs when the user presses a mouse button over an object.",
      "OnMouseMove=Occurs when the user moves the mouse over an object.",
      "OnMouseUp=Occurs when the user releases a mouse button over an object.",
      "OnPaint=Occurs when the form must be redrawn.",
      "OnResize=Occurs when the size of an object changes.",
      "OnShow=Occurs when the form is shown.",
  };
  String Text;
  for (const char* Line : Lines) {
    Text += Line;
    Text += "\r\n";
  }
  return Text;
}
