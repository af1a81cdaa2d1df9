// The source editor's units, one entry each.
#include "editor/EditorStartup.h"

#include "editor/ocstringClipboard.h"

namespace {
// The text model cuts, copies and pastes through the system clipboard.
const TUnitEntry Units[] = {
    {"ocstring", InstallWindowsMemoClipboard, RemoveWindowsMemoClipboard},
};
}  // namespace

std::span<const TUnitEntry> EditorUnits() { return Units; }
