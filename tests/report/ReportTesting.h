#pragma once
// What the report tests share: the report engine's units started once for the test program, and an
// in-memory table that field references read through the evaluator's data-set interface.
#include <memory>
#include <vector>

#include "platform/controls/PlatformUnits.h"
#include "platform/rtl/SysStrings.h"
#include "report/ReportStartup.h"
#include "report/rpprntrEval.h"

namespace ReportTesting {

inline void StartReportUnits()
{
  static TUnitsStarted Units({ReportUnits()});
}

// A table of named columns, each row a list of values; Row is the current record.
class TMemTable : public IRPDataSet {
public:
  struct TColumn : TObject {
    String Name;
    Integer Index = 0;
  };

  TMemTable(String AName, std::vector<String> Columns, bool ADefaultFields = false)
      : FName(std::move(AName)), FDefaultFields(ADefaultFields)
  {
    for (const String& C : Columns) AddColumn(C);
  }
  void AddColumn(const String& Name)
  {
    auto C = std::make_unique<TColumn>();
    C->Name = Name;
    C->Index = Integer(FColumns.size());
    FColumns.push_back(std::move(C));
  }
  // Replaces every column object by a new one, as a data set that makes its own fields does on opening.
  void Reopen()
  {
    for (auto& C : FColumns) {
      auto New = std::make_unique<TColumn>();
      New->Name = C->Name;
      New->Index = C->Index;
      C = std::move(New);
    }
  }
  std::vector<std::vector<TRPEvResult>> Rows;
  size_t Row = 0;

  String ComponentName() override { return FName; }
  Integer FindField(const String& FieldName) override
  {
    for (auto& C : FColumns)
      if (AnsiUpperCase(C->Name) == FieldName) return C->Index;
    return -1;
  }
  bool DefaultFields() override { return FDefaultFields; }
  TObject* Field(Integer Index) override
  {
    return Index >= 0 && size_t(Index) < FColumns.size() ? FColumns[size_t(Index)].get() : nullptr;
  }
  void FieldValue(TObject* Field, TRPEvResult& Result) override
  {
    // A field object of an earlier opening is gone: it reads as an error.
    auto* C = static_cast<TColumn*>(Field);
    bool Live = false;
    for (auto& Own : FColumns) Live = Live || Own.get() == C;
    if (!Live || Row >= Rows.size()) return Result.SetError();
    Result = Rows[Row][size_t(C->Index)];
  }

private:
  String FName;
  bool FDefaultFields;
  std::vector<std::unique_ptr<TColumn>> FColumns;
};

inline TRPEvResult Int(Integer V)
{
  TRPEvResult R;
  R.SetInteger(V);
  return R;
}
inline TRPEvResult Float(double V)
{
  TRPEvResult R;
  R.SetFloat(V);
  return R;
}
inline TRPEvResult Str(const String& V)
{
  TRPEvResult R;
  R.SetString(V);
  return R;
}
inline TRPEvResult Bool(bool V)
{
  TRPEvResult R;
  R.SetBoolean(V);
  return R;
}

}  // namespace ReportTesting
