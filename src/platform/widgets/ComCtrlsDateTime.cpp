// TDateTimePicker.
#include "platform/widgets/ComCtrlsDateTime.h"

#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/widgets/ComCtrlsDetail.h"
#include "platform/widgets/Menus.h"
#include "platform/win/WinUtils.h"
#include "platform/controls/ControlsPublish.h"

namespace {
// The day and the time of day of a date and time (before 1899-12-30 the time still counts forwards).
TDateTime DayOf(TDateTime Value) { return std::trunc(Value); }
// For -1.25 the whole part is -1 and the rest is -0.25, so the result is 0.25, six in the morning.
// Without fabs a date before day 0 would give a negative time of day.
TDateTime TimeOf(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }
// Puts back together what DayOf and TimeOf took apart. Day -1 with 0.25 must become -1.25; adding
// would give -0.75, which reads as day 0 at 18:00.
TDateTime Combine(TDateTime Day, TDateTime TimeOfDay) { return Day < 0 ? Day - TimeOfDay : Day + TimeOfDay; }

SYSTEMTIME ToSystemTime(TDateTime Value)
{
  Word Year, Month, Day, Hour, Min, Sec, MSec;
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
  SYSTEMTIME Result{};
  Result.wYear = Year;
  Result.wMonth = Month;
  Result.wDay = Day;
  // DayOfWeek counts Sunday as 1, SYSTEMTIME counts it as 0.
  Result.wDayOfWeek = WORD(DayOfWeek(Value) - 1);
  Result.wHour = Hour;
  Result.wMinute = Min;
  Result.wSecond = Sec;
  Result.wMilliseconds = MSec;
  return Result;
}

// False for a time the picker could not have meant (a damaged notification).
bool FromSystemTime(const SYSTEMTIME& Time, TDateTime& Value)
{
  TDateTime Day, TimeOfDay;
  if (!TryEncodeDate(Time.wYear, Time.wMonth, Time.wDay, Day) ||
      !TryEncodeTime(Time.wHour, Time.wMinute, Time.wSecond, Time.wMilliseconds, TimeOfDay))
    return false;
  // Value is written only after both parts were accepted, so on a false result the caller must not
  // use it.
  Value = Combine(Day, TimeOfDay);
  return true;
}

// The same instant to the millisecond, the finest the picker keeps.
bool SameMoment(TDateTime A, TDateTime B)
{
  // Compares the decoded fields, not the doubles: a value that went through SYSTEMTIME and back
  // can differ in its last bits and still be the same moment. The day of the week is left out
  // because it follows from the date.
  SYSTEMTIME X = ToSystemTime(A), Y = ToSystemTime(B);
  return X.wYear == Y.wYear && X.wMonth == Y.wMonth && X.wDay == Y.wDay && X.wHour == Y.wHour &&
         X.wMinute == Y.wMinute && X.wSecond == Y.wSecond && X.wMilliseconds == Y.wMilliseconds;
}
}  // namespace

CORVANE_PUBLISHED(TDateTimePicker, C)
{
  PublishLaterVersions(C);
  C.Publish("Anchors");
  C.Property("CalAlignment", &TDateTimePicker::CalAlignment, &TDateTimePicker::SetCalAlignment);
  C.Property<Named::TDate>("Date", &TDateTimePicker::Date, &TDateTimePicker::SetDate);
  C.Property<Named::TTime>("Time", &TDateTimePicker::Time, &TDateTimePicker::SetTime);
  C.Property("ShowCheckbox", &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox).Default(false);
  C.Property("Checked", &TDateTimePicker::Checked, &TDateTimePicker::SetChecked).Default(true);
  C.Publish("Color");
  C.Publish("Constraints");
  C.Property("DateFormat", &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat);
  C.Property("DateMode", &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode);
  C.Publish("DragCursor");
  C.Publish("DragMode");
  C.Publish("Enabled");
  C.Publish("Font");
  C.Property("Kind", &TDateTimePicker::Kind, &TDateTimePicker::SetKind);
  C.Property<Named::TDate>("MaxDate", &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate);
  C.Property<Named::TDate>("MinDate", &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate);
  C.Publish("ParentColor");
  C.Publish("ParentFont");
  C.Publish("ParentShowHint");
  C.Property("ParseInput", &TDateTimePicker::ParseInput, &TDateTimePicker::SetParseInput);
  C.Property("PopupMenu", &TDateTimePicker::PopupMenu, &TDateTimePicker::SetPopupMenu<TPopupMenu>);
  C.Publish("ShowHint");
  C.Publish("TabOrder");
  C.Publish("TabStop");
  C.Publish("Visible");
  C.Publish("OnClick");
  C.Property("OnCloseUp", &TDateTimePicker::FOnCloseUp, &TDateTimePicker::FOnCloseUp);
  C.Property("OnChange", &TDateTimePicker::FOnChange, &TDateTimePicker::FOnChange);
  C.Property("OnDropDown", &TDateTimePicker::FOnDropDown, &TDateTimePicker::FOnDropDown);
  C.Publish("OnEnter");
  C.Publish("OnExit");
  C.Publish("OnKeyDown");
  C.Publish("OnKeyPress");
  C.Publish("OnKeyUp");
  C.Publish("OnStartDrag");
  C.Property("OnUserInput", &TDateTimePicker::FOnUserInput, &TDateTimePicker::FOnUserInput);
  // The picker sends WM_NOTIFY to its parent window; CN_NOTIFY is the form in which it reaches the
  // object again.
  C.Message(CN_NOTIFY, &TDateTimePicker::CNNotify);
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner), FDateTime(Now())
{
  SetBounds(0, 0, 186, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
}

void TDateTimePicker::CreateParams(TCreateParams& Params)
{
  // Registers the window class that CreateSubClass names below, so it has to come first.
  ComCtrlsDetail::InitCommonControl(ICC_DATE_CLASSES);
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, DATETIMEPICK_CLASSW);
  // A time picker ignores FDateFormat: one format style is chosen, and the time comes first.
  if (FKind == dtkTime) Params.Style |= DTS_TIMEFORMAT;
  else if (FDateFormat == dfLong) Params.Style |= DTS_LONGDATEFORMAT;
  else Params.Style |= DTS_SHORTDATEFORMAT;
  // Asked for dates only, because DTS_TIMEFORMAT already contains the up-down bit.
  if (FKind == dtkDate && FDateMode == dmUpDown) Params.Style |= DTS_UPDOWN;
  if (FShowCheckbox) Params.Style |= DTS_SHOWNONE;
  if (FCalAlignment == dtaRight) Params.Style |= DTS_RIGHTALIGN;
  // This style makes the control send DTN_USERSTRINGW, which CNNotify answers through OnUserInput.
  if (FParseInput) Params.Style |= DTS_APPCANPARSE;
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDateTimePicker::CreateWnd()
{
  TWinControl::CreateWnd();
  // A new window knows neither bounds nor date, so both are sent from the fields, the range before
  // the date that has to lie in it. This also carries the values over each RecreateWnd.
  UpdateRange();
  UpdateDateTime();
}

void TDateTimePicker::UpdateRange()
{
  // Without a window the fields are enough: CreateWnd calls this again.
  if (!FHandle) return;
  SYSTEMTIME Range[2]{};
  WPARAM Flags = 0;
  // A bound of 0 leaves its flag unset and its entry zeroed, so that side has no limit.
  if (FMinDate != 0) {
    Range[0] = ToSystemTime(DayOf(FMinDate));
    Flags |= GDTR_MIN;
  }
  if (FMaxDate != 0) {
    // The upper bound is the last millisecond of its day. With midnight as the bound, 14:00 on the
    // last permitted day would already lie beyond it, although CheckValidDate accepts it.
    Range[1] = ToSystemTime(Combine(DayOf(FMaxDate), EncodeTime(23, 59, 59, 999)));
    Flags |= GDTR_MAX;
  }
  SendMessageW(FHandle, DTM_SETRANGE, Flags, LPARAM(Range));
}

void TDateTimePicker::UpdateDateTime()
{
  if (!FHandle) return;
  // The date first, also when unchecked: the box keeps it for when it is checked again.
  SYSTEMTIME Time = ToSystemTime(FDateTime);
  SendMessageW(FHandle, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&Time));
  if (FShowCheckbox && !FChecked) SendMessageW(FHandle, DTM_SETSYSTEMTIME, GDT_NONE, LPARAM(&Time));
}

void TDateTimePicker::CheckValidDate(TDateTime Value) const
{
  // Whole days are compared: with a maximum of 45000, 45000.75 passes and 45001 throws. As 0 means
  // no bound, day 0 itself cannot serve as one.
  if (FMaxDate != 0 && DayOf(Value) > DayOf(FMaxDate))
    throw EDateTimeError::CreateFmt("Date exceeds maximum of %s", {DateToStr(FMaxDate)});
  if (FMinDate != 0 && DayOf(Value) < DayOf(FMinDate))
    throw EDateTimeError::CreateFmt("Date is less than minimum of %s", {DateToStr(FMinDate)});
}

void TDateTimePicker::SetDateTime(TDateTime Value)
{
  // While the form loads, the date and its bounds arrive one after another, so the check would
  // meet bounds that are not final.
  if (!ComponentState().Contains(csLoading)) CheckValidDate(Value);
  // Stored before the window is told, so that a change notice coming back from the message finds
  // the same moment in CNNotify. A refused value has thrown above and leaves the old date in
  // place.
  FDateTime = Value;
  UpdateDateTime();
}

// With 45000.75 held, setting 45010.25 gives 45010.75: the new day with the old time.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(Combine(DayOf(Value), TimeOf(FDateTime))); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(Combine(DayOf(FDateTime), TimeOf(Value))); }

bool TDateTimePicker::Checked() const
{
  // With a box on screen the control is asked for its state; any answer but GDT_VALID, an error
  // too, counts as unchecked.
  if (FHandle && FShowCheckbox) {
    SYSTEMTIME Time{};
    return SendMessageW(FHandle, DTM_GETSYSTEMTIME, 0, LPARAM(&Time)) == GDT_VALID;
  }
  return FChecked;
}

void TDateTimePicker::SetChecked(bool Value)
{
  FChecked = Value;
  if (FShowCheckbox) UpdateDateTime();
}

void TDateTimePicker::SetShowCheckbox(bool Value)
{
  if (Value == FShowCheckbox) return;
  // Read before FShowCheckbox changes, since Checked() uses that flag to choose between the window
  // and the field. The new window then gets its state from FChecked.
  FChecked = Checked();
  FShowCheckbox = Value;
  RecreateWnd();
}

void TDateTimePicker::SetCalAlignment(TDTCalAlignment Value)
{
  if (Value == FCalAlignment) return;
  FCalAlignment = Value;
  // The picker reads the alignment each time it drops the calendar down.
  if (FHandle) {
    // Only this one style bit changes and the window stays, unlike the setters below, which need a
    // new window for the styles CreateParams chooses.
    LONG_PTR Style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    Style = Value == dtaRight ? Style | DTS_RIGHTALIGN : Style & ~LONG_PTR(DTS_RIGHTALIGN);
    SetWindowLongPtrW(FHandle, GWL_STYLE, Style);
  }
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value)
{
  if (Value == FDateFormat) return;
  FDateFormat = Value;
  RecreateWnd();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value)
{
  if (Value == FDateMode) return;
  FDateMode = Value;
  RecreateWnd();
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
  if (Value == FKind) return;
  FKind = Value;
  RecreateWnd();
}

void TDateTimePicker::SetParseInput(bool Value)
{
  if (Value == FParseInput) return;
  FParseInput = Value;
  RecreateWnd();
}

void TDateTimePicker::SetMinDate(TDateTime Value)
{
  if (!ComponentState().Contains(csLoading)) {
    // The new minimum must not pass the maximum, nor the date now held. To raise it beyond the
    // current date, move the date first. A value of 0 removes the bound and skips both tests.
    if (FMaxDate != 0 && Value != 0 && DayOf(Value) > DayOf(FMaxDate))
      throw EDateTimeError::CreateFmt("Date exceeds maximum of %s", {DateToStr(FMaxDate)});
    if (Value != 0 && DayOf(FDateTime) < DayOf(Value))
      throw EDateTimeError::CreateFmt("Date is less than minimum of %s", {DateToStr(Value)});
  }
  FMinDate = Value;
  UpdateRange();
}

void TDateTimePicker::SetMaxDate(TDateTime Value)
{
  if (!ComponentState().Contains(csLoading)) {
    if (FMinDate != 0 && Value != 0 && DayOf(Value) < DayOf(FMinDate))
      throw EDateTimeError::CreateFmt("Date is less than minimum of %s", {DateToStr(FMinDate)});
    // The mirror of SetMinDate: with day 45000 held, a maximum of 44999 is refused, while one of
    // 45000 passes whatever the time of day.
    if (Value != 0 && DayOf(FDateTime) > DayOf(Value))
      throw EDateTimeError::CreateFmt("Date exceeds maximum of %s", {DateToStr(Value)});
  }
  FMaxDate = Value;
  UpdateRange();
}

// Called from CNNotify only, so OnChange reports what the user did; the property setters do not
// come through here.
void TDateTimePicker::Change() { FOnChange(this); }

void TDateTimePicker::CNNotify(TWMNotify& Message)
{
  switch (Message.NMHdr->code) {
    case DTN_DATETIMECHANGE: {
      // Our own DTM_SETSYSTEMTIME may come back here too: only a difference is the user's change.
      auto* Info = reinterpret_cast<NMDATETIMECHANGE*>(Message.NMHdr);
      Message.Result = 0;
      // The box was cleared. FDateTime stays, and a notice that repeats the known state is not
      // reported.
      if (Info->dwFlags == GDT_NONE) {
        if (!FShowCheckbox || !FChecked) return;
        FChecked = false;
        Change();
        return;
      }
      TDateTime Value;
      if (!FromSystemTime(Info->st, Value)) return;
      // The user edits the day of a date picker and the time of a time picker: the other part stays (the
      // drop-down calendar gives its days at midnight).
      Value = FKind == dtkDate ? Combine(DayOf(Value), TimeOf(FDateTime)) : Combine(DayOf(FDateTime), TimeOf(Value));
      // Kept from before the assignment, because checking the box again on an unchanged date is
      // still a change to report.
      bool WasChecked = FChecked;
      FChecked = true;
      if (SameMoment(Value, FDateTime) && WasChecked) return;
      if (!SameMoment(Value, FDateTime)) FDateTime = Value;
      Change();
      return;
    }
    case DTN_DROPDOWN:
      // Set before the event, so that a handler already sees DroppedDown as true.
      FDroppedDown = true;
      FOnDropDown(this);
      Message.Result = 0;
      return;
    case DTN_CLOSEUP:
      FDroppedDown = false;
      FOnCloseUp(this);
      Message.Result = 0;
      return;
    case DTN_USERSTRINGW: {
      // What the user typed, taken if OnUserInput takes it; otherwise the date stays.
      auto* Info = reinterpret_cast<NMDATETIMESTRINGW*>(Message.NMHdr);
      TDateTime Value = FDateTime;
      // Starts as false, so without a handler the typed text is dropped and the old date is shown
      // again.
      Boolean Allow = false;
      if (FOnUserInput.Assigned()) FOnUserInput(this, FromWide(Info->pszUserString ? Info->pszUserString : L""), Value, Allow);
      if (Allow) {
        // A day outside the bounds throws here, before FDateTime is touched.
        CheckValidDate(Value);
        FDateTime = Value;
      }
      // The control shows what st holds on return, so it is filled in both cases, with the
      // accepted date or the old one.
      Info->st = ToSystemTime(FDateTime);
      Info->dwFlags = GDT_VALID;
      Message.Result = 0;
      if (Allow) Change();
      return;
    }
    default: InheritedMessage(Message); return;
  }
}

void RegisterDateTimePicker() { RegisterClass(TDateTimePicker::StaticClass()); }
