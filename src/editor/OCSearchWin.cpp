// Searching's host in the program: the not-found box and the replace question as message dialogs, and the
// search options kept under the settings path "SearchOptions\". Windows only.
#include "editor/OCSearchWin.h"

#include "editor/OCSearch.h"
#include "foundation/OCGen.h"
#include "platform/controls/Dialogs.h"

namespace {
const String SettingsPath = "SearchOptions\\";

class TDialogSearchHost : public IMemoSearchHost {
public:
  void SearchNotFound(const String& Message) override { MessageDlg(Message, mtInformation, {mbOK}, 0); }

  TReplaceAnswer AskReplace(const String& Question) override
  {
    switch (MessageDlg(Question, mtConfirmation, {mbYes, mbNo, mbCancel, mbAll}, 0)) {
    case mrYes: return TReplaceAnswer::Yes;
    case mrNo: return TReplaceAnswer::No;
    case mrAll: return TReplaceAnswer::All;
    default: return TReplaceAnswer::Cancel;
    }
  }

  // A value that is missing keeps the option as it is.
  void LoadSearchOptions(TSearchOptions& O) override
  {
    auto Bool = [](const char* Name, bool Current) {
      Variant V;
      ReadFromRegistry(SettingsPath + Name, Variant(Current), V);
      return bool(V);
    };
    auto Int = [](const char* Name, Integer Current) {
      Variant V;
      ReadFromRegistry(SettingsPath + Name, Variant(Current), V);
      return Integer(V);
    };
    O.SetPromptOnReplace(Bool("PromptOnReplace", O.PromptOnReplace()));
    O.SetCaseSensitive(Bool("CaseSensitive", O.CaseSensitive()));
    O.SetWholeWordsOnly(Bool("WholeWordsOnly", O.WholeWordsOnly()));
    O.SetRegularExpr(Bool("RegularExpr", O.RegularExpr()));
    // A stored number outside an enumeration is no option: the current one stays.
    if (Integer D = Int("Direction", O.Direction()); D >= sdForward && D <= sdBackward)
      O.SetDirection(TSearchDirection(D));
    if (Integer S = Int("Scope", O.Scope()); S >= ssGlobal && S <= ssSelectedText) O.SetScope(TSearchScope(S));
    if (Integer G = Int("Origin", O.Origin()); G >= soFromCursor && G <= soEntireScope)
      O.SetOrigin(TSearchOrigin(G));
  }

  void SaveSearchOptions(const TSearchOptions& O) override
  {
    WriteToRegistry(SettingsPath + "PromptOnReplace", Variant(O.PromptOnReplace()));
    WriteToRegistry(SettingsPath + "CaseSensitive", Variant(O.CaseSensitive()));
    WriteToRegistry(SettingsPath + "WholeWordsOnly", Variant(O.WholeWordsOnly()));
    WriteToRegistry(SettingsPath + "RegularExpr", Variant(O.RegularExpr()));
    WriteToRegistry(SettingsPath + "Direction", Variant(Integer(O.Direction())));
    WriteToRegistry(SettingsPath + "Scope", Variant(Integer(O.Scope())));
    WriteToRegistry(SettingsPath + "Origin", Variant(Integer(O.Origin())));
  }
};

TDialogSearchHost DialogHost;
}  // namespace

void InitializeOCSearch()
{
  SetMemoSearchHost(&DialogHost);
  InitializeSearchOptions();
  // The texts to find and to replace with remember what was entered.
  RegisterPropertyEditor<THistoryStringEdit>(TypeInfo<String>(), TSearchOptions::StaticClass(), "TextToFind");
  RegisterPropertyEditor<THistoryStringEdit>(TypeInfo<String>(), TSearchOptions::StaticClass(), "ReplaceWith");
}

void FinalizeOCSearch()
{
  FinalizeSearchOptions();
  if (&MemoSearchHost() == &DialogHost) SetMemoSearchHost(nullptr);
}
