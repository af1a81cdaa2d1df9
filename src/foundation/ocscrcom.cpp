// ocscrcom: TScreenComp and the screen's two dispatchers. Windows only.
#include "foundation/ocscrcom.h"

#include <algorithm>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

CORVANE_PUBLISHED(TScreenComp, C)
{
  C.Property("OnControlChange", &TScreenComp::OnControlChange, &TScreenComp::SetOnControlChange);
  C.Property("OnFormChange", &TScreenComp::OnFormChange, &TScreenComp::SetOnFormChange);
}

namespace {
// One list of receivers. A delivery walks it by index; a receiver removed while deliveries run moves their
// index back (or marks the current one gone), so none is skipped and none called after it went.
class TNotifierList {
public:
  void Add(TNotifyEvent Event) { FItems.push_back(Event); }
  void Remove(TNotifyEvent Event)
  {
    // The event is found by equality, so the caller must pass one bound to the same method and
    // object as in Add. One that is not on the list is ignored.
    auto It = std::find(FItems.begin(), FItems.end(), Event);
    if (It == FItems.end()) return;
    const size_t Position = size_t(It - FItems.begin());
    FItems.erase(It);
    // With A B C D on the list and C being called, Index is 2. Taking A out moves Index to 1,
    // where C now stands, so D comes next. Taking C out leaves Index at 2, where D has moved, and
    // the mark stops Deliver stepping past it. A later position needs no change.
    for (TDelivery* D : FDeliveries) {
      if (Position < D->Index) --D->Index;
      else if (Position == D->Index) D->CurrentGone = true;
    }
  }
  bool Empty() const { return FItems.empty(); }
  void Deliver(TObject* Sender)
  {
    TDelivery D;
    // The record lives in this stack frame, so it must leave FDeliveries before the frame ends;
    // Pop sees to that even when a receiver throws. A delivery started inside a receiver ends
    // before the outer one, so the last entry is the one to take off.
    FDeliveries.push_back(&D);
    struct TPop {
      std::vector<TDelivery*>& List;
      ~TPop() { List.pop_back(); }
    } Pop{FDeliveries};
    // The size is read again on each turn, so a receiver added during the delivery is still called
    // in it.
    while (D.Index < FItems.size()) {
      D.CurrentGone = false;
      FItems[D.Index](Sender);
      if (!D.CurrentGone) ++D.Index;
    }
  }

private:
  struct TDelivery {
    size_t Index = 0;
    bool CurrentGone = false;
  };
  std::vector<TNotifyEvent> FItems;
  std::vector<TDelivery*> FDeliveries;
};

// The screen's handlers while components listen: the earlier ones first, then the lists.
class TScreenDispatch : public TObject {
  CORVANE_CLASS(TScreenDispatch, TObject, "ocscrcom")
public:
  TNotifierList ControlChangeList;
  TNotifierList FormChangeList;
  TNotifyEvent SavedControlChange;
  TNotifyEvent SavedFormChange;
  bool Installed = false;

  void Install()
  {
    // Saving twice would store our own handler as the earlier one, and ControlChange would then
    // call itself without end.
    if (Installed || !Screen) return;
    SavedControlChange = Screen->OnActiveControlChange();
    SavedFormChange = Screen->OnActiveFormChange();
    Screen->SetOnActiveControlChange(Bind<&TScreenDispatch::ControlChange>(this));
    Screen->SetOnActiveFormChange(Bind<&TScreenDispatch::FormChange>(this));
    Installed = true;
  }
  // Gives the screen its earlier handlers back, unless someone replaced ours since.
  void Uninstall()
  {
    if (!Installed) return;
    Installed = false;
    if (!Screen) return;
    if (Screen->OnActiveControlChange() == Bind<&TScreenDispatch::ControlChange>(this))
      Screen->SetOnActiveControlChange(SavedControlChange);
    if (Screen->OnActiveFormChange() == Bind<&TScreenDispatch::FormChange>(this))
      Screen->SetOnActiveFormChange(SavedFormChange);
  }
  void ControlChange(TObject* Sender)
  {
    SavedControlChange(Sender);
    ControlChangeList.Deliver(Sender);
  }
  void FormChange(TObject* Sender)
  {
    SavedFormChange(Sender);
    FormChangeList.Deliver(Sender);
  }
};

TScreenDispatch& ScreenDispatch()
{
  static TScreenDispatch Instance;
  return Instance;
}
}  // namespace

CORVANE_PUBLISHED(TScreenDispatch, C) {}

TScreenComp::TScreenComp(TComponent* AOwner) : TComponent(AOwner)
{
  // A component in the designer goes on neither list, and FListening stays false so the destructor
  // leaves the dispatcher alone.
  if (ComponentState().Contains(csDesigning)) return;
  TScreenDispatch& D = ScreenDispatch();
  D.Install();
  D.ControlChangeList.Add(Bind<&TScreenComp::ControlChanged>(this));
  D.FormChangeList.Add(Bind<&TScreenComp::FormChanged>(this));
  FListening = true;
}

TScreenComp::~TScreenComp()
{
  if (!FListening) return;
  TScreenDispatch& D = ScreenDispatch();
  D.ControlChangeList.Remove(Bind<&TScreenComp::ControlChanged>(this));
  D.FormChangeList.Remove(Bind<&TScreenComp::FormChanged>(this));
  if (D.ControlChangeList.Empty() && D.FormChangeList.Empty()) D.Uninstall();
}

void TScreenComp::ControlChanged(TObject* Sender) { FOnControlChange(Sender); }

void TScreenComp::FormChanged(TObject* Sender) { FOnFormChange(Sender); }

void InitializeOcScrCom() { RegisterClasses({TScreenComp::StaticClass()}); }

// Does nothing when the last component has already uninstalled the dispatcher.
void FinalizeOcScrCom() { ScreenDispatch().Uninstall(); }
