// The source editor's units, one entry each.
#include "editor/EditorStartup.h"

#include "editor/ocstringClipboard.h"
#include "editor/OCSearchWin.h"

namespace {
// The text model cuts, copies and pastes through the system clipboard; searching asks through dialogs and
// keeps its options.
const TUnitEntry Units[] = {
    {"ocstring", InstallWindowsMemoClipboard, RemoveWindowsMemoClipboard},
    {"ocsearch", InitializeOCSearch, FinalizeOCSearch},
};
}  // namespace

std::span<const TUnitEntry> EditorUnits() { return Units; }
