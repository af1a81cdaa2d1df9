// The date and time picker: the check box and typed dates by real input, the range rules, and what a new
// window keeps.
#include "CommonControlsTesting.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/rtl/SysDates.h"

using namespace CommonControlsTesting;

namespace {

// Works a date and time picker with real mouse and keyboard input and compares three things: the
// control's properties, the value its window reports, and the log of its events. The log notes the
// checked state and date at the moment of each change, so the tests can tell a user's change,
// which must notify, from one made in code, which must not. A TDateTime holds days in its whole
// part and the time of day in its fraction. The fixture therefore starts from a date with a time,
// and many checks ask that a change to one leaves the other alone.
TDateTime TimeOf(TDateTime Value) { return Value - std::trunc(Value); }

// The picker's events, in order.
class TPickerLog : public TObject {
  CORVANE_CLASS(TPickerLog, TObject, "ComCtrlsTest")
public:
  TPickerLog() = default;
  std::vector<String> Entries;
  // Must be set before an event can fire, because Change reads through it without a null check.
  TDateTimePicker* Picker = nullptr;
  // Reads the control during the event, so an entry also proves that Checked and Date were already
  // up to date when OnChange was called.
  void Change(TObject*) { Entries.push_back("Change " + String(Picker->Checked() ? "checked " : "unchecked ") + DateToStr(Picker->Date())); }
  void DropDown(TObject*) { Entries.push_back("DropDown"); }
  void CloseUp(TObject*) { Entries.push_back("CloseUp"); }
};
CORVANE_PUBLISHED(TPickerLog, C) {}

class DateTimePickerTest : public TComCtrlsFixture {
protected:
  TDateTimePicker* Picker = nullptr;
  TPickerLog PickerLog;

  void SetUp() override
  {
    TComCtrlsFixture::SetUp();
    Picker = new TDateTimePicker(Form.get());
    Picker->SetName("Picker");
    Picker->SetParent(Form.get());
    Picker->SetBounds(20, 20, 180, 24);
    Picker->SetDateTime(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0));
    PickerLog.Picker = Picker;
    Picker->FOnChange = Bind<&TPickerLog::Change>(&PickerLog);
    Picker->FOnDropDown = Bind<&TPickerLog::DropDown>(&PickerLog);
    Picker->FOnCloseUp = Bind<&TPickerLog::CloseUp>(&PickerLog);
  }
  // The date the window shows, or "none" when it is unchecked.
  String Shown()
  {
    // Asks the window and not the control's properties, so a difference between the two shows up.
    // A result other than GDT_VALID, as with a cleared check box, counts as "none".
    SYSTEMTIME Time{};
    if (SendMessageW(Picker->Handle(), DTM_GETSYSTEMTIME, 0, LPARAM(&Time)) != GDT_VALID) return "none";
    return DateToStr(EncodeDate(Time.wYear, Time.wMonth, Time.wDay));
  }
  // Eight pixels in from the left edge, halfway down; this hits the box only while ShowCheckbox is
  // on.
  void ClickCheckbox() { Click(Picker, Point(8, Picker->ClientHeight() / 2)); }
};

TEST_F(DateTimePickerTest, TheCheckboxClickedClearsAndSetsCheckedAndKeepsTheDate)
{
  Picker->SetShowCheckbox(true);
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(Picker->Checked());

  ClickCheckbox();
  EXPECT_FALSE(Picker->Checked());
  EXPECT_EQ(Shown(), "none");
  // The window gives no date while unchecked, so the control has to hold on to its own, time of
  // day included.
  EXPECT_EQ(Picker->Date(), EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0));  // kept
  ASSERT_EQ(PickerLog.Entries.size(), 1u);
  EXPECT_EQ(PickerLog.Entries[0], "Change unchecked " + DateToStr(EncodeDate(2024, 3, 15)));

  ClickCheckbox();
  EXPECT_TRUE(Picker->Checked());
  ASSERT_EQ(PickerLog.Entries.size(), 2u);
  EXPECT_EQ(PickerLog.Entries[1], "Change checked " + DateToStr(EncodeDate(2024, 3, 15)));

  // Set by the program: no OnChange, and a new window keeps it.
  PickerLog.Entries.clear();
  Picker->SetChecked(false);
  EXPECT_FALSE(Picker->Checked());
  Picker->SetKind(dtkTime);
  EXPECT_FALSE(Picker->Checked());
  EXPECT_EQ(Shown(), "none");
  Picker->SetChecked(true);
  EXPECT_EQ(Shown(), DateToStr(EncodeDate(2024, 3, 15)));
  Picker->SetShowCheckbox(false);
  EXPECT_TRUE(Picker->Checked());
  // The log was cleared before the first setter, so this covers SetChecked, SetKind and
  // SetShowCheckbox together.
  EXPECT_TRUE(PickerLog.Entries.empty());
}

TEST_F(DateTimePickerTest, ADateTypedFieldByFieldChangesDateAndOnlyRealChangesTell)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Picker));
  // The fields in the order of the locale's short date; the right arrow goes to the next one, taking
  // what was typed.
  wchar_t Format[80]{};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, Format, 80), 0);
  String Order;
  // Takes each letter once, where it first appears: "M/d/yyyy" gives "Mdy" and "dd.MM.yyyy" gives
  // "dMy".
  for (wchar_t C : std::wstring(Format))
    if ((C == L'M' || C == L'd' || C == L'y') && Order.find(char(C)) == String::npos) Order += char(C);
  ASSERT_EQ(Order.size(), 3u) << FromWide(Format);
  Press(VK_RIGHT);  // the first field
  for (char Field : Order) {
    // 7, 4 and 2019 form a real date with whatever the other fields still hold, so any field order
    // works. All three differ from 15 March 2024, which gives exactly three changes.
    const char* Digits = Field == 'M' ? "7" : Field == 'd' ? "4" : "2019";
    // The virtual key codes of the digits equal their character codes, so the character can be
    // sent as the key.
    for (const char* D = Digits; *D; ++D) Press(WORD(*D));
    Press(VK_RIGHT);
  }
  // The time isn't among the typed fields, so 10:30 has to be carried over.
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2019, 7, 4) + EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(Shown(), DateToStr(EncodeDate(2019, 7, 4)));
  // One OnChange for each field that changed, none for the rest.
  ASSERT_EQ(PickerLog.Entries.size(), 3u);
  EXPECT_EQ(PickerLog.Entries.back(), "Change checked " + DateToStr(EncodeDate(2019, 7, 4)));
  // Moving between fields with nothing typed must not report a change, so the count stays at
  // three.
  Press(VK_LEFT);
  Press(VK_LEFT);
  Press(VK_RIGHT);
  EXPECT_EQ(PickerLog.Entries.size(), 3u);

  // The arrows step the field clicked.
  Click(Picker, Point(40, Picker->ClientHeight() / 2));
  EXPECT_EQ(PickerLog.Entries.size(), 3u);
  Press(VK_UP);
  // Which field lies at x = 40 depends on the locale, so the test asks only that the value
  // differs.
  EXPECT_NE(Picker->DateTime(), EncodeDate(2019, 7, 4) + EncodeTime(10, 30, 0, 0));
  // 10:30 is 0.4375 of a day, which binary floating point holds exactly, so taking the days off
  // leaves no rounding error and equality can be tested.
  EXPECT_EQ(TimeOf(Picker->DateTime()), TimeOf(EncodeTime(10, 30, 0, 0))) << "the time of day stays";
  EXPECT_EQ(PickerLog.Entries.size(), 4u);
  // Down undoes the step up, and is a change of its own: the fifth entry.
  Press(VK_DOWN);
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2019, 7, 4) + EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(PickerLog.Entries.size(), 5u);

  // The program's own date is no change of the user's.
  PickerLog.Entries.clear();
  Picker->SetDate(EncodeDate(2020, 1, 2));
  // Gives a late notification time to arrive before the log is found empty.
  Pump(50);
  EXPECT_TRUE(PickerLog.Entries.empty());
  EXPECT_EQ(Shown(), DateToStr(EncodeDate(2020, 1, 2)));
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2020, 1, 2) + EncodeTime(10, 30, 0, 0));
}

TEST_F(DateTimePickerTest, ATimePickersArrowsChangeTheTimeAndKeepTheDay)
{
  Picker->SetKind(dtkTime);
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  ASSERT_TRUE(FocusOn(Picker));
  Press(VK_RIGHT);  // the hour
  Press(VK_UP);
  // One hour more, 10:30 to 11:30, on the same day. Selecting the hour reported nothing, so there
  // is one entry.
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 3, 15) + EncodeTime(11, 30, 0, 0));
  ASSERT_EQ(PickerLog.Entries.size(), 1u);
}

TEST_F(DateTimePickerTest, ADayPickedInTheDroppedCalendarIsTheDate)
{
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  Click(Picker, Point(Picker->ClientWidth() - 8, Picker->ClientHeight() / 2));  // the drop-down button
  ASSERT_TRUE(PumpUntil([&] { return Picker->DroppedDown(); }, 1000));
  EXPECT_EQ(PickerLog.Entries, std::vector<String>{"DropDown"});
  // The calendar is a window of the system's own, so it is asked for while dropped down.
  HWND Calendar = HWND(SendMessageW(Picker->Handle(), DTM_GETMONTHCAL, 0, 0));
  ASSERT_TRUE(Calendar);
  // Where the calendar shows March 20th.
  RECT R{};
  GetClientRect(Calendar, &R);
  // A negative x means not found yet; both loops test it and stop at the first hit.
  POINT Day{-1, -1};
  // The whole calendar is probed in steps of 3 pixels, so the test needs no knowledge of where its
  // cells lie.
  for (int Y = 0; Y < R.bottom && Day.x < 0; Y += 3)
    for (int X = 0; X < R.right && Day.x < 0; X += 3) {
      MCHITTESTINFO Hit{};
      Hit.cbSize = MCHITTESTINFO_V1_SIZE;
      Hit.pt = {X, Y};
      // Days shown from the neighbouring months have other hit codes, so equality leaves them out.
      // The first hit is near the cell's upper left corner; 3 pixels more each way moves the click
      // further in.
      if (SendMessageW(Calendar, MCM_HITTEST, 0, LPARAM(&Hit)) == MCHT_CALENDARDATE && Hit.st.wMonth == 3 &&
          Hit.st.wDay == 20)
        Day = {X + 3, Y + 3};
    }
  ASSERT_GE(Day.x, 0);
  // The hit test works in the calendar's client coordinates, the mouse in those of the screen.
  ClientToScreen(Calendar, &Day);
  MouseButtonAt({Day.x, Day.y}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return !Picker->DroppedDown(); }, 1000));
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 3, 20) + EncodeTime(10, 30, 0, 0));
  ASSERT_GE(PickerLog.Entries.size(), 3u);
  EXPECT_EQ(PickerLog.Entries.front(), "DropDown");
  EXPECT_EQ(PickerLog.Entries.back(), "CloseUp");
  // Other entries may come between DropDown and CloseUp, but the picked day must be reported
  // exactly once.
  EXPECT_EQ(std::count(PickerLog.Entries.begin(), PickerLog.Entries.end(),
                       "Change checked " + DateToStr(EncodeDate(2024, 3, 20))), 1);
}

TEST_F(DateTimePickerTest, MinDateAndMaxDateRefuseWhatFallsOutside)
{
  const TDateTime Noon = EncodeTime(12, 0, 0, 0);
  // The date goes in before the limits, because a limit that would shut out the current date is
  // refused, as the last two cases show.
  Picker->SetDateTime(EncodeDate(2024, 3, 15) + Noon);
  Picker->SetMinDate(EncodeDate(2024, 3, 1));
  Picker->SetMaxDate(EncodeDate(2024, 3, 31));
  struct TCase {
    const char* What;
    std::function<void()> Set;
    const char* Message;
  };
  // The message names the bound that was broken. MinDate on 2 April breaks MaxDate, so it "exceeds
  // maximum"; MinDate on 20 March is within MaxDate but would leave the date, the 15th, below the
  // minimum.
  const TCase Cases[] = {
      {"a day before MinDate", [&] { Picker->SetDate(EncodeDate(2024, 2, 29)); }, "Date is less than minimum of "},
      {"a day after MaxDate", [&] { Picker->SetDateTime(EncodeDate(2024, 4, 1)); }, "Date exceeds maximum of "},
      {"MinDate past MaxDate", [&] { Picker->SetMinDate(EncodeDate(2024, 4, 2)); }, "Date exceeds maximum of "},
      {"MaxDate before MinDate", [&] { Picker->SetMaxDate(EncodeDate(2024, 2, 2)); }, "Date is less than minimum of "},
      {"MinDate past the date", [&] { Picker->SetMinDate(EncodeDate(2024, 3, 20)); }, "Date is less than minimum of "},
      {"MaxDate before the date", [&] { Picker->SetMaxDate(EncodeDate(2024, 3, 10)); }, "Date exceeds maximum of "},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    try {
      Case.Set();
      ADD_FAILURE() << "accepted";
    } catch (const EDateTimeError& E) {
      // rfind from position 0 can match only at the start, so this tests how the message begins;
      // the rest of it is left open.
      EXPECT_EQ(E.Message().rfind(Case.Message, 0), 0u) << E.Message();
    }
    // A refused setter must change none of the three values, which also gives the next case the
    // same starting state.
    EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 3, 15) + Noon);
    EXPECT_EQ(Picker->MinDate(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(Picker->MaxDate(), EncodeDate(2024, 3, 31));
  }
  // The last day of the range, at any time of it, is inside.
  Picker->SetDateTime(EncodeDate(2024, 3, 31) + EncodeTime(23, 0, 0, 0));
  Picker->SetDate(EncodeDate(2024, 3, 1));
  // MaxDate is the midnight that begins 31 March, yet 23:00 on that day was accepted: limits
  // compare by day. SetDate then moves the day and keeps 23:00.
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 3, 1) + EncodeTime(23, 0, 0, 0));

  // The window has the range: the user's keys stop at its ends.
  TDesktopInputLock Lock;
  ASSERT_TRUE(ShowActive(Form.get()));
  SYSTEMTIME Range[2]{};
  // The result has a flag for each limit the window holds; Range[0] is the lower one, Range[1] the
  // upper.
  ASSERT_EQ(SendMessageW(Picker->Handle(), DTM_GETRANGE, 0, LPARAM(Range)), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(Range[0].wDay, 1);
  EXPECT_EQ(Range[1].wDay, 31);
  ASSERT_TRUE(FocusOn(Picker));
  Press(VK_RIGHT);
  for (int I = 0; I < 3; ++I) Press(VK_DOWN);  // the first field steps down towards February or 2023
  Press(VK_RIGHT);
  EXPECT_GE(Picker->Date(), EncodeDate(2024, 3, 1));
  // Compared with 1 April because Date carries the time: 31 March at 23:00 is in range but greater
  // than a plain 31 March.
  EXPECT_LT(Picker->Date(), EncodeDate(2024, 4, 1));

  // No bounds: anything goes.
  Picker->SetMinDate(0);
  // Zero removes a bound; taken as a date, it would shut out everything later.
  Picker->SetMaxDate(0);
  Picker->SetDate(EncodeDate(1999, 12, 31));
  // Read from the window, so the range has to be gone there too.
  EXPECT_EQ(Shown(), DateToStr(EncodeDate(1999, 12, 31)));
}

}  // namespace
