#pragma once
// Search options shared by every editor, and what searching needs from outside the text model. The search
// itself is TMemoSource's (FindNext, ReplaceNext, Replace, SearchAgain, in OCSearch.cpp). Unit ocsearch.
// Portable.
#include "platform/classes/Persistent.h"
#include "platform/classes/TypInfo.h"

class TMemoSource;

CORVANE_ENUM(TSearchDirection, sdForward, sdBackward);
CORVANE_ENUM(TSearchScope, ssGlobal, ssSelectedText);
CORVANE_ENUM(TSearchOrigin, soFromCursor, soEntireScope);

// The options of finding and replacing. The global instance (SearchOptions) keeps the first seven in the
// settings ("SearchOptions\"): each instance loads them when made, and the global one saves them when freed;
// the dialogs edit copies of it.
class TSearchOptions : public TPersistent {
  CORVANE_CLASS(TSearchOptions, TPersistent, "ocsearch")
public:
  TSearchOptions();
  ~TSearchOptions() override;
  // Copies all thirteen properties.
  void Assign(TPersistent* Source) override;

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  bool WholeWordsOnly() const { return FWholeWordsOnly; }
  void SetWholeWordsOnly(bool Value) { FWholeWordsOnly = Value; }
  bool RegularExpr() const { return FRegularExpr; }  // kept, but searching ignores it
  void SetRegularExpr(bool Value) { FRegularExpr = Value; }
  TSearchDirection Direction() const { return FDirection; }
  void SetDirection(TSearchDirection Value) { FDirection = Value; }
  TSearchScope Scope() const { return FScope; }
  void SetScope(TSearchScope Value) { FScope = Value; }
  TSearchOrigin Origin() const { return FOrigin; }
  void SetOrigin(TSearchOrigin Value) { FOrigin = Value; }
  bool PromptOnReplace() const { return FPromptOnReplace; }
  void SetPromptOnReplace(bool Value) { FPromptOnReplace = Value; }
  const String& TextToFind() const { return FTextToFind; }
  void SetTextToFind(const String& Value) { FTextToFind = Value; }
  const String& ReplaceWith() const { return FReplaceWith; }
  void SetReplaceWith(const String& Value) { FReplaceWith = Value; }
  // Not kept: the next search starts from the origin / search-again replaces / replace every occurrence /
  // a failed search is reported.
  bool FirstSearch() const { return FFirstSearch; }
  void SetFirstSearch(bool Value) { FFirstSearch = Value; }
  bool InReplace() const { return FInReplace; }
  void SetInReplace(bool Value) { FInReplace = Value; }
  bool ReplaceAll() const { return FReplaceAll; }
  void SetReplaceAll(bool Value) { FReplaceAll = Value; }
  bool ShowNotFound() const { return FShowNotFound; }
  void SetShowNotFound(bool Value) { FShowNotFound = Value; }

private:
  bool FCaseSensitive = false;
  bool FWholeWordsOnly = false;
  bool FRegularExpr = false;
  TSearchDirection FDirection = sdForward;
  TSearchScope FScope = ssGlobal;
  TSearchOrigin FOrigin = soFromCursor;
  bool FPromptOnReplace = true;
  String FTextToFind;
  String FReplaceWith;
  bool FFirstSearch = true;
  bool FInReplace = false;
  bool FReplaceAll = false;
  bool FShowNotFound = true;
};

// The one set of options of all editors, made by the editor's start-up (InitializeSearchOptions) and freed
// by its end, when it saves itself.
extern TSearchOptions* SearchOptions;
void InitializeSearchOptions();
void FinalizeSearchOptions();

// The answers to "Replace this occurence of '%s'?".
enum class TReplaceAnswer { Yes, No, Cancel, All };

// What searching needs from outside the text model: the two questions it asks the user and the place the
// options are kept. The Windows editor installs message dialogs and the settings store; without a host
// nothing is shown, a replace question is answered Yes, and the options are not kept.
class IMemoSearchHost {
public:
  // Message: the information text of a failed search.
  virtual void SearchNotFound(const String& Message) = 0;
  virtual TReplaceAnswer AskReplace(const String& Question) = 0;
  virtual void LoadSearchOptions(TSearchOptions& Options) = 0;
  virtual void SaveSearchOptions(const TSearchOptions& Options) = 0;

protected:
  ~IMemoSearchHost() = default;
};

IMemoSearchHost& MemoSearchHost();
// Installs Host (not owned); nullptr goes back to the silent one.
void SetMemoSearchHost(IMemoSearchHost* Host);

// S with every ampersand doubled, for a text shown in a label that draws mnemonics.
String DoubleAmpersands(const String& S);
