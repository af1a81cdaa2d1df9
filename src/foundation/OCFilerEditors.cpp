// ocfiler's design-time editors: TDiffMaker's file names are chosen in the open dialog. Windows only.
#include "foundation/OCFiler.h"
#include "foundation/OCGen.h"

void RegisterDiffMakerEditors()
{
  for (const char* Name : {"InFile", "OutFile", "UseFile"})
    RegisterPropertyEditor<TFileNameEdit>(TypeInfo<String>(), TDiffMaker::StaticClass(), Name);
}
