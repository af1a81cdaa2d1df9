// OCGen's window placements of controls and forms, over the placement record of their windows.
#include "foundation/OCGenSettings.h"

#include "foundation/occonst.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/os/Registry.h"

namespace {
String WindowStateName(const String& Name)
{
  return occonst::LoadStr(occonst::SFormsKey) + Name + "\\WindowState";
}

// The stored window state of Name: 0 (normal) when none is stored; false when the stored one is not a
// state at all.
bool ReadWindowState(const String& Name, TWindowState& State)
{
  State = wsNormal;
  String Key, ValueName;
  RegistryKeyAndValue(WindowStateName(Name), Key, ValueName);
  TRegistry Reg;
  if (!Reg.OpenKeyReadOnly(Key)) return true;
  TRegDataInfo Info;
  if (!Reg.GetDataInfo(ValueName, Info)) return true;
  if (Info.RegData != rdInteger || Info.DataSize != Integer(sizeof(Integer))) return false;
  Integer Value = Reg.ReadInteger(ValueName);
  if (Value < Integer(wsNormal) || Value > Integer(wsMaximized)) return false;
  State = TWindowState(Value);
  return true;
}
}  // namespace

void SaveFormPlacement(TControl* Control, const String& Name)
{
  auto* WinControl = dynamic_cast<TWinControl*>(Control);
  if (!WinControl || !WinControl->HandleAllocated()) return;
  SaveFormPlacement(WinControl->Handle(), Name);
  if (auto* Form = dynamic_cast<TCustomForm*>(Control))
    WriteToRegistry(WindowStateName(Name), Integer(Form->WindowState()));
}

void RestoreFormPlacement(TControl* Control, const String& Name)
{
  WINDOWPLACEMENT Placement{};
  if (!Control || !ReadFormPlacement(Name, Placement)) return;
  auto* Form = dynamic_cast<TCustomForm*>(Control);
  TWindowState State = wsNormal;
  if (Form && !ReadWindowState(Name, State)) return;
  const RECT& R = Placement.rcNormalPosition;
  Control->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  if (Form) Form->SetWindowState(State);
}
