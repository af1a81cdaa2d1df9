/*
 * Holds message texts as constants, so that code raising an error takes its wording from one
 * place. Some texts are complete and are thrown as they stand; others are templates whose %s and
 * %d the raising code fills, through Format or by replacing the placeholder itself. The number,
 * order and kind of a template's placeholders are therefore a contract with the code that fills
 * it. As constexpr pointers to literals they need no initialisation at run time, so they can be
 * used before any unit has started.
 */
#pragma once
// The run-time library's messages, as the class library words them.

namespace SysConst {
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidCurrency = "'%s' is not a valid currency value";
// RaiseConvertError in SysDates fills this text and the next two by replacing the first %s and
// nothing else: for the input 31/02 the message reads '31/02' is not a valid date. A second
// placeholder added here would be shown unfilled.
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SInvalidBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* SInvalidGUID = "'%s' is not a valid GUID value";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
// EncodeDate and FileDateToDateTime throw this without formatting it, as their time checks do with
// the next text, so a placeholder in either would appear literally.
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* SOperationAborted = "Operation aborted";
inline constexpr const char* SOutOfMemory = "Out of memory";
inline constexpr const char* SInOutError = "I/O error %d";
inline constexpr const char* SFileNotFound = "File not found";
inline constexpr const char* SDivByZero = "Division by zero";
inline constexpr const char* SRangeError = "Range check error";
inline constexpr const char* SIntOverflow = "Integer overflow";
inline constexpr const char* SInvalidOp = "Invalid floating point operation";
inline constexpr const char* SZeroDivide = "Floating point division by zero";
inline constexpr const char* SOverflow = "Floating point overflow";
inline constexpr const char* SUnderflow = "Floating point underflow";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SInvalidVarCast = "Invalid variant type conversion";
inline constexpr const char* SInvalidVarOp = "Invalid variant operation";
inline constexpr const char* SVarArrayCreate = "Error creating variant array";
inline constexpr const char* SVarNotArray = "Variant is not an array";
inline constexpr const char* SVarArrayBounds = "Variant array index out of bounds";
// The numeric code comes first and the text second, on a line of its own.
inline constexpr const char* SOSError = "System Error.  Code: %d.\n%s";
inline constexpr const char* SUnkOSError = "A call to an OS function failed";
// Classes
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted string list";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SFOpenError = "Cannot open file %s";
inline constexpr const char* SFCreateError = "Cannot create file %s";
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
// Both placeholders take strings, so swapped arguments would still format: the first is what is
// assigned, the second what it is assigned to.
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SDuplicateClass = "A class named %s already exists";
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* SInvalidPropertyElement = "Invalid property element: %s";
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
inline constexpr const char* SReadOnlyProperty = "Property %s is read-only";
inline constexpr const char* SUnsupportedPropertyVariantType = "Unsupported property variant type";
inline constexpr const char* SAncestorNotFound = "Ancestor for '%s' not found";
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SInvalidName = "Component name \"%s\" is not valid";
inline constexpr const char* SParseError = "%s on line %d";
inline constexpr const char* SIdentifierExpected = "Identifier expected";
inline constexpr const char* SStringExpected = "String expected";
inline constexpr const char* SNumberExpected = "Number expected";
// The placeholder is %s, so a single expected character has to be passed as a string.
inline constexpr const char* SCharExpected = "'%s' expected";
inline constexpr const char* SInvalidNumber = "Invalid numeric value";
inline constexpr const char* SInvalidString = "Invalid string constant";
inline constexpr const char* SInvalidBinary = "Invalid binary value";
// The form streams' own limits, which the class library does not have.
inline constexpr const char* SNestingTooDeep = "Objects and values nested deeper than %d levels";
// Here %d is the limit itself, while the next text takes the offending name.
inline constexpr const char* SNameTooLong = "Name longer than %d characters";
inline constexpr const char* SStringTooLong = "Name too long to be stored: %s";
// Where a binary form stream was found damaged: its offset in the file.
inline constexpr const char* SAtByte = "%s at byte %d";
// Two numbers that a swap would not reveal: first where the data ends, then what the header gives,
// as in "ends at byte 120 where its resource header says 128".
inline constexpr const char* SFormSizeMismatch = "Form data ends at byte %d where its resource header says %d";
}  // namespace SysConst
