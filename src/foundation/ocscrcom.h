#pragma once
// ocscrcom: TScreenComp, a component told when the application's active control or active form changes.
// The screen object has one handler for each change; the first component made at run time puts a dispatcher
// in each that calls the screen's earlier handler and then every component's event, in creation order. When
// the last component goes (and at the unit's end) the screen gets its earlier handlers back. Windows only.
#include "platform/classes/Components.h"

class TScreenComp : public TComponent {
  CORVANE_CLASS(TScreenComp, TComponent, "ocscrcom")
public:
  explicit TScreenComp(TComponent* AOwner);
  ~TScreenComp() override;

  TNotifyEvent OnControlChange() const { return FOnControlChange; }
  void SetOnControlChange(TNotifyEvent Value) { FOnControlChange = Value; }
  TNotifyEvent OnFormChange() const { return FOnFormChange; }
  void SetOnFormChange(TNotifyEvent Value) { FOnFormChange = Value; }

private:
  void ControlChanged(TObject* Sender);
  void FormChanged(TObject* Sender);

  TNotifyEvent FOnControlChange;
  TNotifyEvent FOnFormChange;
  bool FListening = false;  // made outside design: its relays are on the lists
};

// The unit's start registers the class for the form reader; its end gives the screen its handlers back.
void InitializeOcScrCom();
void FinalizeOcScrCom();
