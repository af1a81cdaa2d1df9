#pragma once
// The class library's ComCtrls unit, the date and time picker over the common control of that name.
// Windows only.
#include "platform/controls/Controls.h"
#include "platform/rtl/SysDates.h"
#include "platform/widgets/StdCtrls.h"

CORVANE_ENUM(TDTCalAlignment, dtaLeft, dtaRight);
CORVANE_ENUM(TDTDateMode, dmComboBox, dmUpDown);
CORVANE_ENUM(TDTDateFormat, dfShort, dfLong);
CORVANE_ENUM(TDateTimeKind, dtkDate, dtkTime);
CORVANE_EVENT(TDTParseInputEvent, void(TObject* Sender, const String& UserString, Named::TDateTime& DateAndTime,
                                       Boolean& AllowChange));
CORVANE_EXCEPTION(EDateTimeError, Exception, "ComCtrls");

// A date (Kind dtkDate) or a time (dtkTime) the user edits field by field, with a drop-down calendar
// (dmComboBox) or arrows (dmUpDown). With ShowCheckbox the user can also leave it unchecked: Checked is
// then False and the date stays what it was. MinDate and MaxDate (0 for none) bound the date. OnChange
// comes when the user changed the date, the time or the check mark.
class TDateTimePicker : public TWinControl {
  CORVANE_CLASS(TDateTimePicker, TWinControl, "ComCtrls")
public:
  using CorvaneOwner = TComponent;
  explicit TDateTimePicker(TComponent* AOwner);

  // Date and Time both read the whole date and time (and are stored so); Date sets the day only, Time
  // the time of day only. A day outside MinDate .. MaxDate is refused with EDateTimeError.
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  TDateTime Date() const { return FDateTime; }
  void SetDate(TDateTime Value);
  TDateTime Time() const { return FDateTime; }
  void SetTime(TDateTime Value);
  // False only while ShowCheckbox and the box is clear.
  bool Checked() const;
  void SetChecked(bool Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  TDTCalAlignment CalAlignment() const { return FCalAlignment; }
  void SetCalAlignment(TDTCalAlignment Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  // The bounds, whole days; 0 for none. A bound that would leave the date outside is refused.
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  // The user may type a whole date, handed to OnUserInput.
  bool ParseInput() const { return FParseInput; }
  void SetParseInput(bool Value);
  // While the calendar is down.
  bool DroppedDown() const { return FDroppedDown; }

  TNotifyEvent FOnChange;
  TNotifyEvent FOnCloseUp;
  TNotifyEvent FOnDropDown;
  TDTParseInputEvent FOnUserInput;
  CORVANE_STDCTRLS_WIN_MEMBERS;

protected:
  virtual void Change();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  // EDateTimeError when Value's day is outside MinDate .. MaxDate.
  void CheckValidDate(TDateTime Value) const;
  // Sends the range, the date and the check mark to the window.
  void UpdateRange();
  void UpdateDateTime();
  void CNNotify(TWMNotify& Message);

  TDateTime FDateTime;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  TDTCalAlignment FCalAlignment = dtaLeft;
  TDTDateFormat FDateFormat = dfShort;
  TDTDateMode FDateMode = dmComboBox;
  TDateTimeKind FKind = dtkDate;
  bool FChecked = true;
  bool FShowCheckbox = false;
  bool FParseInput = false;
  bool FDroppedDown = false;
};

void RegisterDateTimePicker();
