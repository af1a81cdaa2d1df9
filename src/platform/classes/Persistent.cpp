/*
 * Copies one object into another by double dispatch: Assign hands the work to the source's
 * AssignTo, whose default makes the destination raise EConvertError, so a pair of classes that
 * overrides neither method ends in that error.
 */
#include "platform/classes/Persistent.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysConst.h"

CORVANE_PUBLISHED(TPersistent, C) { C.RegistrationRoot(); }

void TPersistent::Assign(TPersistent* Source)
{
  // AssignError never returns, so Source is not null on the next line.
  if (!Source) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const
{
  String SourceName = Source ? Source->ClassName() : String("nil");
  throw EConvertError::CreateFmt(SysConst::SAssignError, {SourceName, ClassName()});
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() const { return nullptr; }

String TPersistent::GetNamePath() const
{
  String Result = ClassName();
  if (const TPersistent* Owner = GetOwner()) {
    String S = Owner->GetNamePath();
    if (!S.empty()) Result = S + "." + Result;
  }
  return Result;
}
