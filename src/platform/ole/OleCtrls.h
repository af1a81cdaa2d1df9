#pragma once
// The class library's OleCtrls, the pieces a control holder stands on: which classes may be hosted, a
// control's event interface, and its persisted state as bytes. Windows only.
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/ole/ComObj.h"
#include "platform/rtl/SysGuid.h"

// Whether ClassID is registered as a control ("Control" key, or the "Controls" category) with an in-process
// server: only such classes are hosted.
bool IsRegisteredControl(const TGUID& ClassID);

// The type information of the control's default source interface (its events): from IProvideClassInfo,
// else from the coclass of the registered type library of ClassID; nullptr when neither names one. The
// caller releases it.
ITypeInfo* FindEventTypeInfo(IUnknown* Control, const TGUID& ClassID);

// The control's state saved through IPersistStreamInit: exactly the bytes it wrote. EOleSysError when it
// has no IPersistStreamInit or refuses to save.
std::vector<Byte> SaveControlData(IUnknown* Control);
// Loads state that SaveControlData gave; EOleSysError when the control refuses it.
void LoadControlData(IUnknown* Control, const std::vector<Byte>& Data);

// ---------------------------------------------------------------------------------------------------
// TOleControl: a window holding one ActiveX control, created for the class its description names. The
// control gets a client site (with the ambient properties), an in-place site whose window is this
// control's and a frame that is the form's; it is active in place when it has IOleInPlaceObject, and
// drawn through OleDraw otherwise. While designed it reads ambient UserMode False and takes no mouse.
namespace OleCtrlsDetail {
class TControlSite;
}

// The class library's control description: the class to create (the rest of its fields are of no use
// to a holder that has no licence keys and handles events itself).
struct TControlData {
  TGUID ClassID{};
};

class TOleControl : public TWinControl {
  CORVANE_CLASS(TOleControl, TWinControl, "OleCtrls")
public:
  explicit TOleControl(TComponent* AOwner);
  ~TOleControl() override;

  // The control's default automation interface; nullptr before the control is made.
  IDispatch* OleObject() const { return FDispatch; }
  IUnknown* ControlUnknown() const { return FOleObject; }
  // Whether the control is active in place in this window (else it is drawn).
  bool InPlaceActive() const { return FInPlaceObject != nullptr; }
  DWORD MiscStatus() const { return FMiscStatus; }

  // A fresh control's state (IPersistStreamInit InitNew); done once, before the first activation.
  void InitNew();
  // The control's state from bytes a SaveData gave, in place of InitNew.
  void LoadData(const std::vector<Byte>& Data);
  std::vector<Byte> SaveData();
  bool Initialized() const { return FInitialized; }

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
  // Sets FControlData to the description of the control to make.
  virtual void InitControlData() = 0;
  // Makes the control the description names (a derived constructor calls it). EOleSysError when the
  // class is not a registered in-process control or will not be created.
  void CreateControl();
  void CreateHandle() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void PaintWindow(HDC DC) override;

  TControlData* FControlData = nullptr;

private:
  friend class OleCtrlsDetail::TControlSite;
  void Activate();
  void Deactivate();
  void DestroyControl();
  // The control's own window, subclassed while designing so that the mouse reaches the designer.
  void HookControlWindow();
  void UnhookControlWindow();
  bool ControlTakesKey(TMessage& Message);
  bool Designing() const;

  OleCtrlsDetail::TControlSite* FSite = nullptr;  // holds a reference
  IOleObject* FOleObject = nullptr;
  IDispatch* FDispatch = nullptr;
  IOleInPlaceObject* FInPlaceObject = nullptr;
  DWORD FMiscStatus = 0;
  bool FInitialized = false;
  HWND FControlWindow = nullptr;
  WNDPROC FControlWindowProc = nullptr;
};
