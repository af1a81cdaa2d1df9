#pragma once
// What the data-access units share among themselves.
#include <vector>

#include "platform/classes/Components.h"

namespace DBDetail {
// "A; B;C" -> {"A", "B", "C"}: a list of field names.
std::vector<String> SplitFieldNames(const String& Names);
// Inside a catch block: shows the error a component being designed met (a data set that could not open
// while its form was read) and lets the reading go on.
void ReportDesignError(TComponent* Sender);
}  // namespace DBDetail
