#pragma once
// The class library's ExtCtrls notebook: TNotebook, a stack of pages (TPage) of which only the active one
// shows, chosen by PageIndex or by its caption (ActivePage); the pages are its children in the form stream,
// without names. Also the page list both notebooks (this one and TabNotBk's) show as their Pages. Windows
// only.
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"

// What a notebook does for the TStrings of its page captions.
class IPageHost {
public:
  virtual Integer PageCount() const = 0;
  virtual String PageCaption(Integer Index) const = 0;
  virtual void SetPageCaption(Integer Index, const String& Caption) = 0;
  virtual TObject* PageObject(Integer Index) const = 0;
  // A new page at Index (0 .. PageCount) with Caption.
  virtual void InsertPage(Integer Index, const String& Caption) = 0;
  virtual void DeletePage(Integer Index) = 0;
  virtual void MovePage(Integer CurIndex, Integer NewIndex) = 0;
  virtual void PagesChanged() = 0;

protected:
  ~IPageHost() = default;
};

// A notebook's Pages: the captions of its pages, the pages as the Objects. Adding a string adds a page,
// deleting one frees its page and what is on it.
class TPageAccess : public TStrings {
  CORVANE_CLASS(TPageAccess, TStrings, "ExtCtrls")
public:
  explicit TPageAccess(IPageHost* AHost) : FHost(AHost) {}

  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  void Move(Integer CurIndex, Integer NewIndex) override;

protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override { return FHost->PageCount(); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer, TObject*) override {}
  void SetUpdateState(bool Updating) override;

private:
  void CheckIndex(Integer Index, Integer Limit) const;
  IPageHost* FHost;
};

class TNotebook;

// A page of a TNotebook: fills the notebook, shown while it is the active page.
class TPage : public TCustomControl {
  CORVANE_CLASS(TPage, TCustomControl, "ExtCtrls")
public:
  explicit TPage(TComponent* AOwner);
  ~TPage() override;

  CORVANE_PUBLIC(Caption);
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;

protected:
  void Paint() override;
  void ReadState(TReader* Reader) override;

private:
  friend class TNotebook;
  TNotebook* FNotebook = nullptr;
};

CORVANE_EVENT(TNotebookPageChanged, void(TObject* Sender));

class TNotebook : public TCustomControl, public IPageHost {
  CORVANE_CLASS(TNotebook, TCustomControl, "ExtCtrls")
public:
  explicit TNotebook(TComponent* AOwner);
  ~TNotebook() override;

  TStrings* Pages() const { return FAccess.get(); }
  void SetPages(TStrings* Value) { FAccess->Assign(Value); }
  Integer PageIndex() const { return FPageIndex; }
  // Shows page Value and hides the one shown; an index outside the pages is ignored.
  void SetPageIndex(Integer Value);
  // The caption of the page shown, "" for none.
  String ActivePage() const;
  // Shows the page with caption Value (case ignored); EListError "'%s' is not a valid page name"
  // (no page has it).
  void SetActivePage(const String& Value);
  bool IsActivePageStored() const { return false; }

  CORVANE_PUBLIC(Color);
  CORVANE_PUBLIC(Font);
  CORVANE_PUBLIC(ParentColor);
  CORVANE_PUBLIC(ParentFont);
  CORVANE_PUBLIC(Ctl3D);
  using TControl::FOnClick;
  using TControl::FOnDblClick;
  using TControl::FOnMouseDown;
  using TControl::FOnMouseMove;
  using TControl::FOnMouseUp;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  TNotifyEvent FOnPageChanged;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  bool IsCtl3DStored() const { return !ParentCtl3D(); }
  TComponent* GetChildOwner() override { return this; }
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void ShowControl(TControl* AControl) override;

private:
  friend class TPage;
  Integer PageCount() const override { return Integer(FPageList.size()); }
  String PageCaption(Integer Index) const override;
  void SetPageCaption(Integer Index, const String& Caption) override;
  TObject* PageObject(Integer Index) const override { return FPageList[size_t(Index)]; }
  void InsertPage(Integer Index, const String& Caption) override;
  void DeletePage(Integer Index) override;
  void MovePage(Integer CurIndex, Integer NewIndex) override;
  void PagesChanged() override;
  void ForgetPage(TPage* Page);

  std::vector<TPage*> FPageList;
  std::unique_ptr<TPageAccess> FAccess;
  Integer FPageIndex = -1;
};

// The ExtCtrls notebook and header's part of the widgets' start-up. Calling it again does nothing.
void RegisterNotebookControls();
