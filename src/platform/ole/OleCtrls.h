#pragma once
// The class library's OleCtrls, the pieces a control holder stands on: which classes may be hosted, a
// control's event interface, and its persisted state as bytes. Windows only.
#include <vector>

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
