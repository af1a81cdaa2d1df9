#pragma once
// What the object browser shows, apart from its window: the tree of registered classes under its four
// roots, and the item list of each node, built from the native and constant registries of the script
// engine. Portable.
#include <span>
#include <vector>

#include "platform/classes/Forward.h"
#include "platform/rtl/System.h"

class TFunList;
class TResConstList;

// The roots in the order they are created; the tree shows them sorted.
enum class TBrowserRoot { brProcedures, brFunctions, brObjects, brConsts };
const char* BrowserRootName(TBrowserRoot Root);

// One node of the tree, in the order it is shown (each node after its parent, siblings sorted).
struct TBrowserNode {
  String Text;
  Integer Level = 0;        // 0 for a root
  Integer Parent = -1;      // index of the parent node, -1 for a root
  TBrowserRoot Root = TBrowserRoot::brObjects;  // the root it lies under (or is)
  TClass Class = nullptr;   // nullptr for a root
};

// The tree over Registered (the services object's classes, in registry order): the four roots, TObject
// under "Objects", and every class under its parent's node, its chain up to TObject added as needed. A
// class name stands once whatever its chain; siblings are sorted alphabetically ignoring case.
std::vector<TBrowserNode> BuildBrowserTree(std::span<const TClass> Registered);

// The class names of Tree's class nodes, sorted ignoring case.
std::vector<String> BrowserClassNames(std::span<const TBrowserNode> Tree);

struct TBrowserOptions {
  bool ShowVars = true;
  bool ShowProcs = true;
  bool ShowInherited = false;
  bool Qualified = true;
};

inline constexpr Integer biRoutine = 1;    // image of a procedure or function
inline constexpr Integer biProperty = 2;   // image of a property
inline constexpr Integer biInherited = 3;  // state image of a member of an ancestor

struct TBrowserItem {
  String Caption;
  Integer ImageIndex = -1;
  Integer StateIndex = -1;
  bool operator==(const TBrowserItem&) const = default;
};

// The kind words that begin a member's or routine's caption.
inline constexpr const char* BrowserPropertyWord = "property    ";
inline constexpr const char* BrowserProcedureWord = "procedure ";
inline constexpr const char* BrowserFunctionWord = "function    ";

// The items of Node: class names, routines, constants or the members of Node's class (and, with
// ShowInherited, of each ancestor, marked), sorted by caption ignoring case. Setter entries are never
// listed.
std::vector<TBrowserItem> BrowserItems(const TBrowserNode& Node, const TBrowserOptions& Options,
                                       std::span<const String> ClassNames, const TFunList& Natives,
                                       const TResConstList& Consts);
