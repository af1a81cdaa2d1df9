/*
 * Keeps every message once, as a line of a list macro that takes another macro as its argument and
 * applies it to each line. The enum below is one expansion of that list and the lookup table
 * behind FindStr, LoadStr and Messages is another, so a constant, its number and its text cannot
 * drift apart. To add a message, put its line at the place its identifier demands and raise
 * MessageCount by one; both are checked at compile time. The list macro stays defined for whoever
 * includes this, and as a macro it is not confined to the namespace.
 */
#pragma once
// The shared message table: the system's own messages, verbs, captions and palette page names, each a
// resource string with a fixed identifier. Code names a message by its constant (`occonst::SEndExpected`)
// and loads its text with `occonst::LoadStr`, formatting it with `Format` where it has placeholders.
// Texts are kept exactly as the system shows them, misspellings included. Portable.
#include "platform/rtl/System.h"

namespace occonst {

// X(name, identifier, text), in identifier order. Identifiers 65081-65087 and 65232-65239 belong to the
// class library's own table and are not ours.
#define OCCONST_MESSAGES(X)                                                                                   \
  X(SAddFields, 65072, "&Add Fields...")                                                                      \
  X(SAddAllColumns, 65073, "&Add All Columns...")                                                             \
  X(SLoadDefaultValues, 65074, "Load Default Values...")                                                      \
  X(SSaveToFileVerb, 65075, "&Save To File...")                                                               \
  X(SLoadFromFileVerb, 65076, "&Load From File...")                                                           \
  X(SAssignLocalData, 65077, "&Assign Local Data...")                                                         \
  X(SFieldsEditor, 65078, "&Fields Editor...")                                                                \
  X(SParamsEditor, 65079, "&Params Editor...")                                                                \
  X(SFieldExists, 65080, "Field with name %s alredy exists")                                                  \
  X(SBandsEditor, 65088, "Ban&ds Editor...")                                                                  \
  X(SObjectInspector, 65089, "Object &Inspector")                                                             \
  X(SColorSchemeFilter, 65090, "Color scheme|*.RGB")                                                          \
  X(SLoadColorStyles, 65091, "Load color styles")                                                             \
  X(SSaveColorStyles, 65092, "Save color styles")                                                             \
  X(SReplaceColumns, 65093, "Replase existing columns ?")                                                     \
  X(SLinkedToItself, 65094, "Can't be linked to itself")                                                      \
  X(SNoPopupWindowClass, 65095, "PopupWindowClass is not specified")                                          \
  X(SSplitBitmap, 65096,                                                                                      \
    "Bitmap dimensions for %s are greater than imagelist dimensions. Separate into %d separate bitmap ?")     \
  X(SImageListEditor, 65097, "I&mageList Editor...")                                                          \
  X(SOneDOZoze, 65098, "Only one instance of DOZoze can be placed on the form.")                              \
  X(SMenuItemInfoEntered, 65099, "Information for this menuitem is already entered.")                         \
  X(SMainMenuNoImage, 65100, "Main menu items can't contain image")                                           \
  X(SSetMinSize, 65101, "Set MinSize property")                                                               \
  X(SClientDataSetFilter, 65102, "ClientDataset files|*.cds|All files|*.*")                                   \
  X(SClientDataSetExt, 65103, "*.cds")                                                                        \
  X(SNextFrame, 65104, "&Next frame")                                                                         \
  X(SPreviousFrame, 65105, "&Previous frame")                                                                 \
  X(SNewPage, 65106, "New Page")                                                                              \
  X(SNextPage, 65107, "Next Page")                                                                            \
  X(SPreviousPage, 65108, "Previous Page")                                                                    \
  X(SNewButton, 65109, "New b&utton")                                                                         \
  X(SNewSeparator, 65110, "New se&parator")                                                                   \
  X(SInputMaskEditor, 65111, "&Input Mask Editor...")                                                         \
  X(SMaskedTextEditor, 65112, "&Masked Text Editor...")                                                       \
  X(SEditImage, 65113, "Edit &image..")                                                                       \
  X(SSectionsEditor, 65114, "Sectio&ns Editor...")                                                            \
  X(SPanelsEditor, 65115, "&Panels Editor...")                                                                \
  X(SItemsEditor, 65116, "&Items Editor...")                                                                  \
  X(SLinesEditor, 65117, "&Lines Editor...")                                                                  \
  X(STabsEditor, 65118, "&Tabs Editor...")                                                                    \
  X(SMenuDesigner, 65119, "Menu Designer...")                                                                 \
  X(SResFileNotFound, 65120, "File %S not found")                                                             \
  X(SErrorCode, 65121, "\r\nError code : %d")                                                                 \
  X(SCantOpenForWriting, 65122, "Can't open file for writing")                                                \
  X(SCantMapFile, 65123, "Can't map file")                                                                    \
  X(SCantMapView, 65124, "Can't perform MapViewOfFile")                                                       \
  X(SInvalidFileFormat, 65125, "Invalid file format")                                                         \
  X(SNoResources, 65126, "This file doesn't contain resources")                                               \
  X(SResourceNotFound, 65127, "Resource not found")                                                           \
  X(SLoadDefaultParams, 65128, "Load default parameters?")                                                    \
  X(SAliasOrDriverNeeded, 65129, "AliasName or DriverName property should be specified")                      \
  X(SLoadDefaultParamsVerb, 65130, "Load D&efault Parameters...")                                             \
  X(SExecuteVerb, 65131, "E&xecute")                                                                          \
  X(SColumnsEditor, 65132, "Co&lumns Editor...")                                                              \
  X(SInsertObject, 65133, "Insert Object...")                                                                 \
  X(SObjectProperties, 65134, "Object Properties...")                                                         \
  X(SObjectSettings, 65135, "Object Settings...")                                                             \
  X(SFormsKey, 65136, "Forms\\")                                                                              \
  X(SRegistryTypeNotSupported, 65137, "This type isn't supported by WriteToRegistry")                         \
  X(SPropertyReadOnly, 65138, "Property is read-only")                                                        \
  X(SInvalidPropertyValue, 65139, "Invalid property value")                                                   \
  X(SRollbackUnsupported, 65140, "Rollback unsupported for %S class")                                         \
  X(SCRCError, 65141, "CRC Error")                                                                            \
  X(SNoTransactions, 65142, "No transactions were started")                                                   \
  X(SRollbackError, 65143, "Error during RollBack")                                                           \
  X(SStreamNotAssigned, 65144, "Stream not assigned")                                                         \
  X(SUnsupportedPropType, 65145, "Unsupported property type - %S")                                            \
  X(SPropTypeChanged, 65146, "Property type changed")                                                         \
  X(SDeleteRecord, 65147, "Delete Record?")                                                                   \
  X(SPackagesRequired, 65148, "Package Loader will not work if application was compiled without packages")    \
  X(SPackageLoadError, 65149, "Error during package %S loading")                                              \
  X(SOnePackageLoader, 65150, "Only one instance of TOCPackageLoader can be created")                         \
  X(SSamePackageBaseName, 65151, "Can't install package %s\r\nbecause package %s has the same base name")     \
  X(SCloseBracketExpected, 65152, "] expected but %s found")                                                  \
  X(SInvalidFunctionUsage, 65153, "Invalid function usage")                                                   \
  X(SInvalidProcedureUsage, 65154, "Invalid procedure usage")                                                 \
  X(SHexConstError, 65155, "Hex constant declaration error")                                                  \
  X(SScriptFileNotFound, 65156, "File %S not found")                                                          \
  X(SCompileBeforeRun, 65157, "Compile before run")                                                           \
  X(SRealConstError, 65158, "Real constant declaration error")                                                \
  X(SStringConstError, 65159, "String constant declaration error")                                            \
  X(SUnsupportedParamType, 65160, "Unsupported parameter type")                                               \
  X(SResultNotFound, 65161, "Variable Result not found for %s")                                               \
  X(SProcedureNotFound, 65162, "Procedure %s not found")                                                      \
  X(SEqualExpected, 65163, "= expected")                                                                      \
  X(SEndExpected, 65164, "END expected")                                                                      \
  X(SUnknownReaderType, 65165, "Unknown reader type")                                                         \
  X(SPackageLoaderExists, 65166, "Package loader already exists in application")                              \
  X(SFunctionDefined, 65167, "Function %s is already defined")                                                \
  X(SVariableNotDefined, 65168, "Variable <%s> not defined")                                                  \
  X(SElseExpected, 65169, "ELSE expected")                                                                    \
  X(SThenExpected, 65170, "THEN expected")                                                                    \
  X(SIdentifierExpected, 65171, "Identifier expected")                                                        \
  X(SMethodDeclError, 65172, "Method declaration error")                                                      \
  X(SMethodParamsDeclError, 65173, "Method parameters declaration error")                                     \
  X(SPropertiesNotImplemented, 65174, "Properties not implemented")                                           \
  X(SParentNameExpected, 65175, "Parent name expected")                                                       \
  X(SParentCloseExpected, 65176, ") Expected")                                                                \
  X(SOnlyClassDecls, 65177, "Only class declarations allowed")                                                \
  X(STypeDeclError, 65178, "%s declaration  error")                                                           \
  X(SColonExpected, 65179, "Colon expected")                                                                  \
  X(SSyntaxError, 65180, "Syntax error in  (%s): %s.")                                                        \
  X(SBadIdentifierName, 65181, "Bad identifier name <%s>")                                                    \
  X(SBadIdentifier, 65182, "Bad identifier <%s>")                                                             \
  X(SOpenBracketExpected, 65183, "[ expected but %s found")                                                   \
  X(SParameterNotFound, 65184, "Parameter %S not found")                                                      \
  X(SUnknownIdentifier, 65185, "Unknown identifier: %s")                                                      \
  X(SUnknownVarTypeWriting, 65186, "Unknown variable type during writing program")                            \
  X(SDoExpected, 65187, "DO expected")                                                                        \
  X(SToOrDowntoExpected, 65188, "TO or DOWNTO expected")                                                      \
  X(SUntilExpected, 65189, "UNTIL Expected")                                                                  \
  X(SLinkError, 65190, "Link Error")                                                                          \
  X(SLabelNameExpected, 65191, "Label name expected")                                                         \
  X(SLabelDefined, 65192, "Label <%s> already defined")                                                       \
  X(SCommaOrDelimiterExpected, 65193, "Comma or delimeter expected")                                          \
  X(SDeclarationBlockError, 65194, "Error in declaration block")                                              \
  X(SLabelNotDefined, 65195, "Label <%s> not defined")                                                        \
  X(SProgramNameExpected, 65196, "Program name expected")                                                     \
  X(SVariableNameExpected, 65197, "Variable name expected")                                                   \
  X(SVariableDefined, 65198, "Variable <%s> already defined")                                                 \
  X(SVarDeclBlockError, 65199, "Error in variable declaration block")                                         \
  X(SInvalidName, 65200, "'%s' is not a valid name.")                                                         \
  X(SUnitFormFilter, 65201, "Delphi unit|*.pas|Delphi form|*.dfm")                                            \
  X(SListIndexOutOfBounds, 65202, "List index out of bounds (%d)")                                            \
  X(SPropertiesVerb, 65203, "Properties...")                                                                  \
  X(SInvalidTabRack, 65204, "Invalid Tab Rack")                                                               \
  X(SMarkedBlockInvalid, 65205, "Tried to search marked block but it is invalid")                             \
  X(SCursorOutsideBlock, 65206, "Tried to search marked block from cursor but cursor is outside block")       \
  X(SSearchStringNotFound, 65207, "Search string '%s' not found")                                             \
  X(SReplaceOccurence, 65208, "Replace this occurence of '%s'?")                                              \
  X(SEofInComment, 65209, "Unexpected EOF in comment block")                                                  \
  X(SOperatorDelimiterExpected, 65210, "Operator delimeter expected")                                         \
  X(SEofInString, 65211, "Unexpected EOF in string constant declaration")                                     \
  X(SOpenParenExpected, 65212, "( expected")                                                                  \
  X(SCommaExpected, 65213, "Comma expected")                                                                  \
  X(SCloseParenExpected, 65214, ") expected")                                                                 \
  X(SBeginExpected, 65215, "BEGIN expected")                                                                  \
  X(SPageWin31, 65216, "Win 3.1")                                                                             \
  X(SPageOrrinCompany, 65217, "Orrin Company")                                                                \
  X(SPageOrrinTree, 65218, "Orrin Tree")                                                                      \
  X(SPageActiveX, 65219, "ActiveX")                                                                           \
  X(SPageReports, 65220, "Reports")                                                                           \
  X(SCreationOrder, 65221, "Creation Order")                                                                  \
  X(STabOrder, 65222, "Tab order")                                                                            \
  X(SEditing, 65223, "Editing ")                                                                              \
  X(SWindowList, 65224, "Window List")                                                                        \
  X(SAddFieldsCaption, 65225, "Add fields")                                                                   \
  X(SSelectDataSource, 65226, "Select DataSource")                                                            \
  X(SSaveChangesTo, 65227, "Save changes to %s?")                                                             \
  X(SAllUnitsUsed, 65228, "This unit already uses all available units")                                       \
  X(SUseUnit, 65229, "Use Unit")                                                                              \
  X(SEmptyFileName, 65230, "File name can not be empty")                                                      \
  X(SFormFilter, 65231, "Delphi form|*.dfm")                                                                  \
  X(SPackagesFilter, 65240, "Packages|*.dpl")                                                                 \
  X(SPageStandard, 65241, "Standard")                                                                         \
  X(SPageAdditional, 65242, "Additional")                                                                     \
  X(SPageWin32, 65243, "Win32")                                                                               \
  X(SPageDialogs, 65244, "Dialogs")                                                                           \
  X(SPageSystem, 65245, "System")                                                                             \
  X(SPageDataControls, 65246, "Data Controls")                                                                \
  X(SPageDataAccess, 65247, "Data Access")

// The identifiers by name.
enum TOCMessageId : int {
// Keeps the name and the number of a list line and drops the text, so X(SEndExpected, 65164, "END
// expected") becomes SEndExpected = 65164. Each value is given explicitly because the numbering
// has gaps: counting on from SFieldExists, 65080, would give SBandsEditor 65081 instead of 65088,
// and every later constant would be off as well. The comma left after the last enumerator is
// allowed. The helper is undefined straight after its use, so it does not reach code that includes
// this header.
#define OCCONST_ID(Name, Id, Text) Name = Id,
  // The enumerators are unscoped, which is why code writes occonst::SEndExpected without the
  // enum's name, and why a constant converts by itself to the int that FindStr and LoadStr take.
  // It also means that each name in the list must be unique within the namespace: a repeated name
  // fails to compile here, while a repeated number would be accepted by the enum.
  OCCONST_MESSAGES(OCCONST_ID)
#undef OCCONST_ID
};

// Number of messages in the table.
inline constexpr int MessageCount = 161;

// The text of message Id, or nullptr when the table has no such identifier.
const char* FindStr(int Id);

// The text of message Id; the empty string for an identifier the table does not hold, as loading a
// missing resource string gives.
String LoadStr(int Id);

// One entry of the table, for code that lists it.
struct TOCMessage {
  // The sort and search key: entries ascend by this value, but it is not an index into the table.
  // SAddFields, 65072, is at index 0 and SFieldExists, 65080, at index 8, while SBandsEditor,
  // 65088, follows at index 9. The fields are filled by position from the table's initialisers, so
  // their order here has to match the order there.
  int Id;
  // The constant's identifier as spelled in the list, without the namespace, for example
  // "SCRCError". Lookups do not use it. It has the same type as Text, so exchanging these two
  // fields would still compile, and FindStr would then return names in place of messages.
  const char* Name;
  // The raw text, to be formatted by the caller where it has placeholders, with arguments in the
  // order they appear: SSplitBitmap takes a string and then a whole number. White space and
  // control characters at the ends belong to the text: SErrorCode starts with a line break and
  // SEditing ends with a space. In SFormsKey the doubled backslash of the source is a single one
  // in the string. Filter texts such as SClientDataSetFilter alternate a description and a
  // pattern, divided by vertical bars. Both pointers refer to string literals, so copying an entry
  // copies no text and nothing has to be released.
  const char* Text;
};

// All messages in identifier order.
const TOCMessage* Messages();

}  // namespace occonst
