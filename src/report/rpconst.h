/*
 * Keeps the name, number and text of a message together in one macro list, from which the other
 * forms are made. RPCONST_MESSAGES applies the macro it is given to each entry: RPCONST_ID makes
 * the enumerators below, and RPCONST_ENTRY in the source file makes the array that LoadStr
 * searches. A new message therefore needs one new X line, at the place its number calls for, as a
 * compile-time check refuses a list out of order. Gaps are fine, such as the one from 36145 to
 * 36163. Two equal numbers pass that check, and LoadStr then finds the first of them.
 */
#pragma once
// The report engine's own string table: its messages, captions and function descriptions, each with a
// fixed identifier, loaded by number (`rpconst::LoadStr(rpconst::SNotReady)`). Texts are kept exactly as
// the report engine shows them. Also ERPError, the report engine's exception. Portable.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

// A type of its own lets a handler catch the report engine's errors apart from others. Since it
// derives from Exception, a handler for Exception takes it too, so where both are present the one
// for ERPError must stand first: C++ tries handlers in the order they are written.
CORVANE_EXCEPTION(ERPError, Exception, "rpprntr");

namespace rpconst {

// X(name, identifier, text), in identifier order.
#define RPCONST_MESSAGES(X)                                                                                   \
  X(SBandTitle, 36124, "Title")                                                                               \
  X(SBandPageHeader, 36125, "Page Header")                                                                    \
  X(SBandDetail, 36126, "Detail")                                                                             \
  X(SBandPageFooter, 36127, "Page Footer")                                                                    \
  X(SBandSummary, 36128, "Summary")                                                                           \
  X(SBandGroupHeader, 36129, "Group Header")                                                                  \
  X(SBandGroupFooter, 36130, "Group Footer")                                                                  \
  X(SBandSubDetail, 36131, "Sub Detail")                                                                      \
  X(SBandColumnHeader, 36132, "Column Header")                                                                \
  X(SBandOverlay, 36133, "Overlay")                                                                           \
  X(SBandChild, 36134, "Child")                                                                               \
  X(SBandNameTitle, 36135, "TitleBand")                                                                       \
  X(SBandNamePageHeader, 36136, "PageHeaderBand")                                                             \
  X(SBandNameDetail, 36137, "DetailBand")                                                                     \
  X(SBandNamePageFooter, 36138, "PageFooterBand")                                                             \
  X(SBandNameSummary, 36139, "SummaryBand")                                                                   \
  X(SBandNameGroupHeader, 36140, "GroupHeaderBand")                                                           \
  X(SBandNameGroupFooter, 36141, "GroupFooterBand")                                                           \
  X(SBandNameSubDetail, 36142, "SubDetailBand")                                                               \
  X(SBandNameColumnHeader, 36143, "ColumnHeaderBand")                                                         \
  X(SBandNameOverlay, 36144, "OverlayBand")                                                                   \
  X(SBandNameChild, 36145, "ChildBand")                                                                       \
  X(SPage, 36163, "Page")                                                                                     \
  X(SOf, 36164, "of")                                                                                         \
  X(SIllegalNewPage, 36165, "Illegal call to NewPage")                                                        \
  X(SNotReady, 36166, "RPPrinter not ready")                                                                  \
  X(SPreview, 36181, "Preview")                                                                               \
  X(SDataTime, 36200, "Time")                                                                                 \
  X(SDataDate, 36201, "Date")                                                                                 \
  X(SDataDateTime, 36202, "Date/Time")                                                                        \
  X(SDataPageNumber, 36203, "Page#")                                                                          \
  X(SDataReportTitle, 36204, "Report title")                                                                  \
  X(SDataDetailCount, 36205, "Detail count")                                                                  \
  X(SDataDetailNo, 36206, "Detail no")                                                                        \
  X(SVendor, 36207, "Orrin Company")                                                                          \
  X(SAbstractFilterDescription, 36208, "Abstract non-working export filter")                                  \
  X(SAbstractFilterName, 36209, "Abstract filter")                                                            \
  X(STextFilterDescription, 36210, "Text export (ASCII) filter")                                              \
  X(STextFilterName, 36211, "Text file")                                                                      \
  X(STextFilterExtension, 36212, "TXT")                                                                       \
  X(SZoomIn, 36221, "Zoom in")                                                                                \
  X(SZoomOut, 36222, "Zoom out")                                                                              \
  X(SReportSettings, 36223, "Report settings")                                                                \
  X(SNone, 36226, "none")                                                                                     \
  X(SRotateBands, 36227, "Rotate band view")                                                                  \
  X(SHideBands, 36228, "Hide bands")                                                                          \
  X(SResetBands, 36229, "Reset band view")                                                                    \
  X(SFileDoesNotExist, 36245, "File does not exist")                                                          \
  X(SCompleted, 36246, " Completed")                                                                          \
  X(SReportPageFile, 36247, "Report page file")                                                               \
  X(SIfDescription, 36248, "Returns <X> or <Y> depending on the boolean expression <Exp>")                    \
  X(SStrDescription, 36249, "Convert a numeric <X> to a string")                                              \
  X(STimeDescription, 36250, "Return current time as a string")                                               \
  X(SDateDescription, 36251, "Return current date as a string")                                               \
  X(SSumDescription, 36252, "Sums the numeric <X>")                                                           \
  X(SCopyDescription, 36253, "Returns a substring of string X")                                               \
  X(SCountDescription, 36254, "Increments for each iteration")                                                \
  X(SMaxDescription, 36255, "Returns the highest <X>")                                                        \
  X(SMinDescription, 36256, "Returns the lowest <X>")                                                         \
  X(SAverageDescription, 36257, "Returns the average of numeric <X>")                                         \
  X(SBooleanDescription, 36258, "boolean value")                                                              \
  X(SIntDescription, 36259, "Returns the integer part of <X>")                                                \
  X(SFracDescription, 36260, "Returns the fractional part of <X>")                                            \
  X(SSqrtDescription, 36261, "Returns square root of <X>")                                                    \
  X(STypeOfDescription, 36262, "Returns the data type of <Exp>")                                              \
  X(SCircularLink, 36263, "Circular linking not allowed")                                                     \
  X(SUpperDescription, 36264, "Converts a string to upper case letters")                                      \
  X(SLowerDescription, 36265, "Converts a string to lower case letters")                                      \
  X(SPrettyDescription, 36266, "Makes the first character upper case and the rest lower case")                \
  X(SPartiallyConverted, 36269,                                                                               \
    "Your report has been partially converted from version 1 to 2. Save form before proceeding to keep "     \
    "changes or close without saving to cancel")                                                              \
  X(SFormatNumericDescription, 36270, "Formats numeric <N> using the mask in <F>")

// The identifiers by name.
enum TRPMessageId : int {
// Takes the name and number and drops the text, so the entry for SPage becomes SPage = 36163. The
// comma this leaves after the last entry is allowed in an enum. As each number is written out,
// adding or removing an entry does not renumber the others. The enum is unscoped, so
// rpconst::SPage converts to int and goes to LoadStr without a cast; a plain int goes in just as
// well, which is why LoadStr has an answer for numbers outside the list.
#define RPCONST_ID(Name, Id, Text) Name = Id,
  RPCONST_MESSAGES(RPCONST_ID)
#undef RPCONST_ID
};

// The text of message Id; the empty string for an identifier the table does not hold.
String LoadStr(int Id);

}  // namespace rpconst
