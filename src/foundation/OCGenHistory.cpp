// OCGen's value histories: THistoryStringEdit, the string property editor that remembers what was entered.
#include "foundation/OCGenSettings.h"

#include "platform/classes/Components.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"

// Keeps a most-recent-first list of entered strings per edited property and stores it as one text
// in the registry. The list is loaded on first use through GetHistory, and each recorded value is
// written back at once, so no separate save is needed.
CORVANE_PUBLISHED(THistoryStringEdit, C) {}

THistoryStringEdit::~THistoryStringEdit() { delete FHistory; }

TPropertyAttributes THistoryStringEdit::GetAttributes()
{
  return TStringProperty::GetAttributes().Include(paValueList);
}

void THistoryStringEdit::GetValues(const TGetStrProc& Proc)
{
  TStringList* History = GetHistory();
  for (Integer I = 0; I < History->Count(); ++I) Proc(History->Strings(I));
}

void THistoryStringEdit::SetValue(const String& Value)
{
  // The property takes the value first; if that raises an exception, nothing is recorded.
  TStringProperty::SetValue(Value);
  AddToHistory(Value);
}

void THistoryStringEdit::SaveHistory() { WriteToRegistry(HistoryKey(), GetHistory()->Text()); }

void THistoryStringEdit::LoadHistory()
{
  if (!FHistory) FHistory = new TStringList;
  Variant Value;
  ReadFromRegistry(HistoryKey(), String(), Value);
  FHistory->SetText(String(Value));
}

String THistoryStringEdit::HistoryKey()
{
  String Path;
  // Only the first edited object decides the key, even when several are selected.
  TPersistent* Edited = GetComponent(0);
  if (auto* Component = dynamic_cast<TComponent*>(Edited); Component && Component->Owner())
    Path += Component->Owner()->GetNamePath();
  // The parts are joined without a separator: name paths "Form1" and "Edit1" with property "Text"
  // give "EditHistory\Form1Edit1Text".
  Path += Edited->GetNamePath() + GetPropInfo()->Name;
  return "EditHistory\\" + (Path.empty() ? String("Default") : Path);
}

TStringList* THistoryStringEdit::GetHistory()
{
  if (!FHistory) {
    FHistory = new TStringList;
    LoadHistory();
  }
  return FHistory;
}

void THistoryStringEdit::AddToHistory(const String& Value)
{
  if (Value.empty()) return;
  TStringList* History = GetHistory();
  Integer Index = History->IndexOf(Value);
  // Removing the old entry first prevents duplicates: entering B into A, B, C gives B, A, C.
  if (Index >= 0) History->Delete(Index);
  History->Insert(0, Value);
  SaveHistory();
}
