#pragma once
// The class library's TabNotBk unit: TTabbedNotebook, rows of tabs (TabsPerRow to a row) over a stack of
// pages (TTabPage), the page of the chosen tab shown. Our own control: the tabs are painted with TCanvas,
// the row of the chosen tab lies next to the page as on a card index. Windows only.
#include <memory>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/widgets/Notebook.h"

CORVANE_EVENT(TPageChangeEvent, void(TObject* Sender, Integer NewTab, Boolean& AllowChange));

class TTabbedNotebook;

class TTabPage : public TCustomControl {
  CORVANE_CLASS(TTabPage, TCustomControl, "TabNotBk")
public:
  explicit TTabPage(TComponent* AOwner);
  ~TTabPage() override;

  CORVANE_PUBLIC(Caption);

protected:
  void ReadState(TReader* Reader) override;

private:
  friend class TTabbedNotebook;
  TTabbedNotebook* FNotebook = nullptr;
};

class TTabbedNotebook : public TCustomControl, public IPageHost {
  CORVANE_CLASS(TTabbedNotebook, TCustomControl, "TabNotBk")
public:
  explicit TTabbedNotebook(TComponent* AOwner);
  ~TTabbedNotebook() override;

  TStrings* Pages() const { return FAccess.get(); }
  void SetPages(TStrings* Value) { FAccess->Assign(Value); }
  Integer PageIndex() const { return FPageIndex; }
  // Asks OnChange, shows the page, then OnClick; an index outside the pages or unchanged does nothing.
  void SetPageIndex(Integer Value);
  String ActivePage() const;
  // EListError "'%s' is not a valid page name" when no page has the caption.
  void SetActivePage(const String& Value);
  bool IsActivePageStored() const { return false; }
  Integer TabsPerRow() const { return FTabsPerRow; }
  void SetTabsPerRow(Integer Value);
  TFont* TabFont() const { return FTabFont.get(); }
  void SetTabFont(TFont* Value) { FTabFont->Assign(Value); }
  // The index of the page with caption PageName, -1 for none.
  Integer GetIndexForPage(const String& PageName) const;
  // The tab at X, Y of the client area, -1 for none.
  Integer TabAtPos(const TPoint& Pos);
  TRect TabRect(Integer Index);
  // The rectangle the pages fill.
  TRect PageRect();

  CORVANE_PUBLIC(Font);
  using TControl::FOnClick;
  using TWinControl::FOnEnter;
  using TWinControl::FOnExit;
  TPageChangeEvent FOnChange;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  TComponent* GetChildOwner() override { return this; }
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void ShowControl(TControl* AControl) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  friend class TTabPage;
  Integer PageCount() const override { return Integer(FPageList.size()); }
  String PageCaption(Integer Index) const override;
  void SetPageCaption(Integer Index, const String& Caption) override;
  TObject* PageObject(Integer Index) const override { return FPageList[size_t(Index)]; }
  void InsertPage(Integer Index, const String& Caption) override;
  void DeletePage(Integer Index) override;
  void MovePage(Integer CurIndex, Integer NewIndex) override;
  void PagesChanged() override;
  void ForgetPage(TTabPage* Page);
  void ShowPage(Integer Value);
  Integer RowCount() const;
  Integer TabHeight();
  void PlacePages();
  void TabFontChanged(TObject* Sender);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMGetDlgCode(TMessage& Message);

  std::vector<TTabPage*> FPageList;
  std::unique_ptr<TPageAccess> FAccess;
  std::unique_ptr<TFont> FTabFont;
  Integer FPageIndex = -1;
  Integer FTabsPerRow = 3;
};

// The TabNotBk unit's part of the widgets' start-up. Calling it again does nothing.
void RegisterTabbedNotebookControls();
