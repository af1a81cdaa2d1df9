#pragma once
// Forward declarations of the Classes unit and the object model, for headers that only pass these types
// around.

class TObject;
class TMetaClass;
using TClass = const TMetaClass*;
struct TMethod;
class TPersistent;
class TComponent;
class IDesignerHook;
class TCollection;
class TCollectionItem;
class TFiler;
class TReader;
class TWriter;

class TList;
class TStrings;
class TStringList;
class TStream;
class THandleStream;
class TFileStream;
class TCustomMemoryStream;
class TMemoryStream;
class TStringStream;
