/*
 * Keeps the wording of errors, questions and hints as named constants and declares the two
 * functions that turn such a text into a raised error. A text without placeholders suits
 * DatabaseError, while one with %s or %d goes through DatabaseErrorFmt with its arguments in the
 * order the text uses them. Nothing ties a constant to its number or order of arguments, so
 * rewording one means checking the places that format it. The constants are inline, so the files
 * that include the header share one definition of each.
 */
#pragma once
// The data-access layer's messages (its error class, EDatabaseError, is the run-time library's). Portable:
// the filter parser and the SQL parameter scanner raise them in both builds.
#include "platform/rtl/Exceptions.h"

namespace DBConsts {
inline constexpr const char* SFieldNotFound = "Field '%s' not found";
inline constexpr const char* SFieldRequired = "Field '%s' must have a value";
inline constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* SFieldIndexError = "Field index out of range";
// Takes the field name first and the type name second. Both are strings, so swapped arguments
// would still compile and only the message would read wrongly.
inline constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
// Here the value comes first and the field name second, the reverse of a message that opens with
// the field.
inline constexpr const char* SLookupTextNotFound = "'%s' is not a value of field '%s'";
// Needs four arguments in this order: value, field, lower bound, upper bound. With 300, Age, 0 and
// 255 it reads "300 is not a valid value for field 'Age'. The allowed range is 0 to 255". All four
// are %s, so numbers must be turned into text first.
inline constexpr const char* SFieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
// This text and the three after it take the rejected text first, then the field name: "abc" and
// "Qty" give "'abc' is not a valid integer value for field 'Qty'".
inline constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* SInvalidDateValue = "'%s' is not a valid date and time for field '%s'";
inline constexpr const char* SFieldValueError = "Invalid value for field '%s'";
inline constexpr const char* SFieldSizeError = "Value too long for field '%s'";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SFieldNameMissing = "Field name missing";
inline constexpr const char* SInvalidFieldSize = "Invalid field size";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
// Named for the state the data set is in when the operation is refused, so this one belongs to
// operations that need an open data set, and SDataSetOpen to those that need a closed one.
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetUnidirectional = "Operation not allowed on a unidirectional dataset";
inline constexpr const char* SDataSetMissing = "Missing DataSet property";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* SRecordNotFound = "Record not found";
inline constexpr const char* SBookmarkNotFound = "Bookmark not found for this dataset";
// Despite the name, the text speaks of a lookup field whose definition is incomplete, not of a
// calculated value.
inline constexpr const char* SNotCalculated = "Lookup information for field '%s' is incomplete";
inline constexpr const char* SNoIndex = "No index currently active";
inline constexpr const char* SIndexNotFound = "Index '%s' not found";
inline constexpr const char* SFieldIndexNotFound = "No index for fields '%s'";
inline constexpr const char* SNoTableName = "Missing TableName property";
inline constexpr const char* SNoDatabaseName = "Missing DatabaseName property";
inline constexpr const char* SNoSQL = "No SQL statement available";
inline constexpr const char* SNoStoredProcName = "Missing StoredProcName property";
inline constexpr const char* SParameterNotFound = "Parameter '%s' not found";
inline constexpr const char* SNoParameterValue = "No value for parameter '%s'";
inline constexpr const char* SNoCachedUpdates = "Not in cached update mode";
inline constexpr const char* SRecordChanged = "Record not found or changed by another user";
// The one text in the list with %d, so its argument must be an integer and not a string.
inline constexpr const char* SRowsAffected = "%d rows affected where one was expected";
inline constexpr const char* SNotSupported = "Paradox, dBASE and text tables are not supported (%s)";
inline constexpr const char* SNoStoredProcs = "The database '%s' has no stored procedures (%s)";
inline constexpr const char* SProcNotFound = "Stored procedure '%s' not found";
inline constexpr const char* SRequestLiveOneTable = "A live result needs a select from one table (%s)";
inline constexpr const char* SDatabaseNameMissing = "Database name missing";
inline constexpr const char* SDuplicateDatabaseName = "Duplicate database name '%s'";
// As with the data set pair, the name gives the state that blocks the operation, not the state it
// needs.
inline constexpr const char* SDatabaseOpen = "Cannot perform this operation on an open database";
inline constexpr const char* SDatabaseClosed = "Cannot perform this operation on a closed database";
inline constexpr const char* SUnknownDatabase = "Unknown database: %s";
inline constexpr const char* SAliasNotFound = "Alias '%s' not found";
inline constexpr const char* SLoginCancelled = "Login cancelled";
inline constexpr const char* SSessionActive = "Cannot perform this operation on an active session";
inline constexpr const char* SDuplicateSessionName = "Duplicate session name '%s'";
inline constexpr const char* SSessionNotFound = "Session '%s' not found";
inline constexpr const char* SKeyViolation = "Key violation";
inline constexpr const char* SNoPrimaryKey = "Table '%s' has no key to update a row by";
inline constexpr const char* SDeleteRecordQuestion = "Delete record?";
inline constexpr const char* SDeleteMultipleRecordsQuestion = "Delete all selected records?";
inline constexpr const char* SNotInTransaction = "Not in a transaction";
inline constexpr const char* SInTransaction = "A transaction is already active";

// Filter expressions.
inline constexpr const char* SExprTermination = "Filter expression incorrectly terminated";
inline constexpr const char* SExprNameError = "Unterminated field name";
inline constexpr const char* SExprStringError = "Unterminated string constant";
inline constexpr const char* SExprInvalidChar = "Invalid filter expression character: '%s'";
// The quotes belong to the parenthesis alone. The %s has none, so with SExprNothing as its
// argument the text reads "')' expected but nothing found", and a token that should appear quoted
// must bring its own quotes.
inline constexpr const char* SExprNoRParen = "')' expected but %s found";
inline constexpr const char* SExprExpected = "Expression expected but %s found";
inline constexpr const char* SExprBadField = "Field '%s' cannot be used in a filter expression";
inline constexpr const char* SExprBadNullTest = "NULL only allowed with '=' and '<>'";
inline constexpr const char* SExprTypeMis = "Type mismatch in expression";
inline constexpr const char* SExprUnknownFunction = "Unknown function '%s' in filter expression";
inline constexpr const char* SExprNothing = "nothing";
inline constexpr const char* SExprTooDeep = "Filter expression nested too deeply";
// Wraps another message: the first %s is the finished description of what is wrong, the second the
// whole filter text. SExprTypeMis with the filter "A > 1" gives "Type mismatch in expression in
// filter: A > 1". A description with placeholders of its own has to be formatted before it goes in
// here.
inline constexpr const char* SExprInFilter = "%s in filter: %s";

// The navigator's hints.
inline constexpr const char* SFirstRecord = "First record";
inline constexpr const char* SPriorRecord = "Prior record";
inline constexpr const char* SNextRecord = "Next record";
inline constexpr const char* SLastRecord = "Last record";
inline constexpr const char* SInsertRecord = "Insert record";
inline constexpr const char* SDeleteRecord = "Delete record";
inline constexpr const char* SEditRecord = "Edit record";
inline constexpr const char* SPostEdit = "Post edit";
inline constexpr const char* SCancelEdit = "Cancel edit";
inline constexpr const char* SRefreshRecord = "Refresh data";
}  // namespace DBConsts

// Never returns, so callers need no return value or fallback after it, and code placed behind a
// call is not reached.
[[noreturn]] void DatabaseError(const String& Message);
// Args must match the placeholders of Fmt in number, order and kind. It does not return either.
[[noreturn]] void DatabaseErrorFmt(const String& Fmt, TVarRecs Args);
