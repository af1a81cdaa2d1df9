{ Expected values for DateTest.cpp, made with Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp datevalues.pas && /tmp/datevalues > datevalues.txt
  The settings are set to ours (U.S.) first, since FPC's defaults on Linux are not. Results that depend
  on the current year (two-digit years, dates without a year) are printed with the year they were made.
  Where Free Pascal differs from the class library (the 12-hour clock of an h before am/pm, letters that
  are no specifier, zz, runs of mixed case, times that round to midnight, a closing date separator, the
  error messages), DateTest.cpp follows the class library and says so. }
program datevalues;
{$mode delphi}
uses SysUtils;

var
  FS: TFormatSettings;

procedure SetUS(var S: TFormatSettings);
const
  ShortMonths: array[1..12] of string = ('Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep',
    'Oct', 'Nov', 'Dec');
  LongMonths: array[1..12] of string = ('January', 'February', 'March', 'April', 'May', 'June', 'July',
    'August', 'September', 'October', 'November', 'December');
  ShortDays: array[1..7] of string = ('Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat');
  LongDays: array[1..7] of string = ('Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday',
    'Saturday');
var
  I: Integer;
begin
  S.DateSeparator := '/';
  S.TimeSeparator := ':';
  S.DecimalSeparator := '.';
  S.ShortDateFormat := 'M/d/yyyy';
  S.LongDateFormat := 'dddd, MMMM dd, yyyy';
  S.TimeAMString := 'AM';
  S.TimePMString := 'PM';
  S.ShortTimeFormat := 'h:mm AMPM';
  S.LongTimeFormat := 'h:mm:ss AMPM';
  S.TwoDigitYearCenturyWindow := 0;
  for I := 1 to 12 do
  begin
    S.ShortMonthNames[I] := ShortMonths[I];
    S.LongMonthNames[I] := LongMonths[I];
  end;
  for I := 1 to 7 do
  begin
    S.ShortDayNames[I] := ShortDays[I];
    S.LongDayNames[I] := LongDays[I];
  end;
end;

function ErrorText(E: Exception): string;
begin
  Result := 'error ' + E.ClassName + ': ' + E.Message;
end;

procedure Enc(Y, M, D: Word);
var
  R: TDateTime;
begin
  Write('EncodeDate', #9, Y, '-', M, '-', D, #9);
  try
    R := EncodeDate(Y, M, D);
    WriteLn(Trunc(R));
  except
    on E: Exception do WriteLn(ErrorText(E));
  end;
end;

procedure EncT(H, N, S, Z: Word);
var
  R: TDateTime;
begin
  Write('EncodeTime', #9, H, ':', N, ':', S, '.', Z, #9);
  try
    R := EncodeTime(H, N, S, Z);
    WriteLn(Round(R * 86400000.0));
  except
    on E: Exception do WriteLn(ErrorText(E));
  end;
end;

procedure Dec(const Name: string; X: TDateTime);
var
  Y, M, D, H, N, S, Z: Word;
begin
  DecodeDate(X, Y, M, D);
  DecodeTime(X, H, N, S, Z);
  WriteLn('Decode', #9, Name, #9, Y, ' ', M, ' ', D, ' ', H, ' ', N, ' ', S, ' ', Z, ' dow ', DayOfWeek(X));
end;

procedure Fmt(const F, Name: string; X: TDateTime);
begin
  Write('FormatDateTime', #9, F, #9, Name, #9);
  try
    WriteLn('[', FormatDateTime(F, X, FS), ']');
  except
    on E: Exception do WriteLn(ErrorText(E));
  end;
end;

procedure ToStr(const Name: string; X: TDateTime);
begin
  WriteLn('ToStr', #9, Name, #9, '[', DateToStr(X, FS), '] [', TimeToStr(X, FS), '] [', DateTimeToStr(X, FS), ']');
end;

procedure PrintValue(X: TDateTime);
begin
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', X, FS), ' (', Format('%.9f', [X]), ')');
end;

procedure ParseD(const S: string);
var
  R: TDateTime;
begin
  Write('StrToDate', #9, FS.ShortDateFormat, #9, '[', S, ']', #9);
  try
    R := StrToDate(S, FS);
    PrintValue(R);
  except
    on E: Exception do WriteLn(ErrorText(E));
  end;
end;

procedure ParseT(const S: string);
var
  R: TDateTime;
begin
  Write('StrToTime', #9, '[', S, ']', #9);
  try
    R := StrToTime(S, FS);
    PrintValue(R);
  except
    on E: Exception do WriteLn(ErrorText(E));
  end;
end;

procedure ParseDT(const S: string);
var
  R: TDateTime;
begin
  Write('StrToDateTime', #9, '[', S, ']', #9);
  try
    R := StrToDateTime(S, FS);
    PrintValue(R);
  except
    on E: Exception do WriteLn(ErrorText(E));
  end;
end;

const
  Formats: array[0..74] of string = (
    '', 'c', 'd', 'dd', 'ddd', 'dddd', 'ddddd', 'dddddd', 'ddddddd', 'm', 'mm', 'mmm', 'mmmm', 'mmmmm',
    'y', 'yy', 'yyy', 'yyyy', 'yyyyy', 'h', 'hh', 'hhh', 'n', 'nn', 'nnn', 's', 'ss', 'sss', 'z', 'zz',
    'zzz', 'zzzz', 't', 'tt', 'h:m', 'hh:mm:ss', 'h:nn am/pm', 'h:nn AM/PM', 'h:nn Am/pM', 'h a/p',
    'h A/P', 'hh ampm', 'h:nn AMPM', 'h:nn:ss.zzz', 'yyyy/mm/dd', 'dd/mm/yy', 'mm/dd hh:mm',
    'h'':''n', '"h" h', '''quoted'' d', 'hh"h"mm', 'hh''x''m', 'h d m', 'h:mm d:mm', 'MMMM D, YYYY',
    'dddd, mmmm d, yyyy', 'yyyy-mm-dd"T"hh:nn:ss', 'ampm h', 'h "am/pm"', 'h hh am/pm', 'h a', 'h am',
    'a/p', 'am/pm', 'x w q', '''unterminated', 'H:NN A/P', 'hh:mm:ss tt', 'h ''a/p'' am/pm', 'ddd m/d/y',
    'mmm-yyyy', 'hh:nn:ss.z', 'Mm', 'Dddd', 'h:nn aMpM');

var
  Values: array[0..8] of TDateTime;
  Names: array[0..8] of string = ('2003-07-04 09:05:07.042', '2003-07-04 21:45:30.500',
    '2003-07-04 00:00', '2003-07-04 12:00', '1899-12-29 06:00 (-1.25)', '1899-12-30 12:00 (0.5)',
    '0001-01-01 00:00', '9999-12-31 23:59:59.999', '2000-01-01 00:00:00.001');
  I, J: Integer;
  Y, M, D: Word;
begin
  FS := FormatSettings;
  SetUS(FS);
  SetUS(FormatSettings);
  DecodeDate(Now, Y, M, D);
  WriteLn('CurrentYear', #9, Y);

  Enc(1, 1, 1); Enc(1899, 12, 30); Enc(1899, 12, 29); Enc(1900, 1, 1); Enc(1900, 2, 28); Enc(1900, 3, 1);
  Enc(1999, 12, 31); Enc(2000, 2, 29); Enc(2003, 7, 4); Enc(2024, 2, 29); Enc(9999, 12, 31);
  Enc(0, 1, 1); Enc(10000, 1, 1); Enc(2023, 2, 29); Enc(1900, 2, 29); Enc(2000, 13, 1); Enc(2000, 0, 1);
  Enc(2000, 1, 0); Enc(2000, 4, 31); Enc(2000, 1, 32);

  EncT(0, 0, 0, 0); EncT(12, 0, 0, 0); EncT(23, 59, 59, 999); EncT(9, 5, 7, 42); EncT(24, 0, 0, 0);
  EncT(0, 60, 0, 0); EncT(0, 0, 60, 0); EncT(0, 0, 0, 1000);

  Dec('0', 0); Dec('1', 1); Dec('-1', -1); Dec('-1.25', -1.25); Dec('-0.5', -0.5); Dec('0.5', 0.5);
  Dec('-693593', -693593); Dec('2958465', 2958465); Dec('37806.75', 37806.75);
  Dec('12:00 (EncodeTime)', EncodeTime(12, 0, 0, 0));
  Dec('2003-07-04 + 12:00', EncodeDate(2003, 7, 4) + EncodeTime(12, 0, 0, 0));
  Dec('2003-07-04 + 09:05:07.042', EncodeDate(2003, 7, 4) + EncodeTime(9, 5, 7, 42));
  Dec('2003-07-04 + 23:59:59.999', EncodeDate(2003, 7, 4) + EncodeTime(23, 59, 59, 999));
  Dec('1 - 1e-10', 1 - 1e-10); Dec('-1 + 1e-10', -1 + 1e-10); Dec('36526 - 1e-9', 36526 - 1e-9);
  Dec('-36526.75', -36526.75);

  Values[0] := EncodeDate(2003, 7, 4) + EncodeTime(9, 5, 7, 42);
  Values[1] := EncodeDate(2003, 7, 4) + EncodeTime(21, 45, 30, 500);
  Values[2] := EncodeDate(2003, 7, 4);
  Values[3] := EncodeDate(2003, 7, 4) + EncodeTime(12, 0, 0, 0);
  Values[4] := -1.25;
  Values[5] := 0.5;
  Values[6] := EncodeDate(1, 1, 1);
  Values[7] := EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999);
  Values[8] := EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 0, 1);
  for I := Low(Formats) to High(Formats) do
    for J := 0 to 1 do
      Fmt(Formats[I], Names[J], Values[J]);
  for I := 2 to High(Values) do
  begin
    Fmt('c', Names[I], Values[I]);
    Fmt('yyyy-mm-dd hh:nn:ss.zzz ddd', Names[I], Values[I]);
    Fmt('h:nn am/pm a/p ampm', Names[I], Values[I]);
  end;
  for I := 0 to High(Values) do
    ToStr(Names[I], Values[I]);

  ParseD('7/4/2003'); ParseD('07/04/2003'); ParseD(' 7 / 4 / 2003 '); ParseD('7/4'); ParseD('2/29/2000');
  ParseD('2/29/2001'); ParseD('13/1/2003'); ParseD('7/4/03'); ParseD('7/4/003'); ParseD('7/4/0003');
  ParseD('7-4-2003'); ParseD(''); ParseD('abc'); ParseD('7/4/2003 10:00'); ParseD('7/4/2003x');
  ParseD('0/1/2000'); ParseD('1/1/10000'); ParseD('1/1/99999'); ParseD('7//2003'); ParseD('7/4/');
  ParseD('12/30/1899'); ParseD('1/1/1'); ParseD('+7/4/2003'); ParseD('7/4/2003/');

  FS.DateSeparator := '.';
  FS.ShortDateFormat := 'dd.MM.yyyy';
  ParseD('4.7.2003'); ParseD('04.07.2003'); ParseD('31.12.1999'); ParseD('7/4/2003'); ParseD('4.7');
  Fmt('ddddd', Names[0], Values[0]);
  Fmt('c', Names[0], Values[0]);
  Fmt('d/m/y', Names[0], Values[0]);
  FS.DateSeparator := '-';
  FS.ShortDateFormat := 'yyyy-MM-dd';
  ParseD('2003-07-04'); ParseD('2003-7-4'); ParseD('7-4'); ParseD('1-2-3');
  SetUS(FS);

  for I := 0 to 1 do
  begin
    if I = 1 then FS.TwoDigitYearCenturyWindow := 50;
    WriteLn('TwoDigitYearCenturyWindow', #9, FS.TwoDigitYearCenturyWindow);
    ParseD('1/1/00'); ParseD('1/1/26'); ParseD('1/1/27'); ParseD('1/1/75'); ParseD('1/1/76');
    ParseD('1/1/77'); ParseD('1/1/99'); ParseD('1/1/0099');
  end;
  SetUS(FS);

  ParseT('9:05'); ParseT('9:05:07'); ParseT('9:05:07.042'); ParseT('9:05:07.5'); ParseT('9');
  ParseT('9 PM'); ParseT('9pm'); ParseT('12 AM'); ParseT('12:00 AM'); ParseT('12:00 PM');
  ParseT('12:30:15 pm'); ParseT('PM 3:00'); ParseT('am 3:00'); ParseT('0 AM'); ParseT('13 PM');
  ParseT('24:00'); ParseT('23:59:59.999'); ParseT('10:60'); ParseT('10:'); ParseT(' 10:00 ');
  ParseT('10:00 XM'); ParseT(''); ParseT('am'); ParseT('10:00:00:00'); ParseT('10:00:00.1000');
  ParseT('10 : 30'); ParseT('10:30 P'); ParseT('1:2:3'); ParseT('10:00 AM PM');

  ParseDT('7/4/2003 9:05:07 PM'); ParseDT('7/4/2003'); ParseDT('9:05'); ParseDT('12/29/1899 6:00');
  ParseDT('12/30/1899 6:00');
  ParseDT('7/4/2003 25:00'); ParseDT('7/4/2003 x'); ParseDT('7/4/2003 9:05:07.042');
  ParseDT('7/4/2003  12:00 AM'); ParseDT(''); ParseDT('7/4 10:00'); ParseDT('1/1/1 0:00');

  FS.TimeSeparator := '.';
  FS.DecimalSeparator := ',';
  FS.TimePMString := 'nachm.';
  ParseT('9.45.30,500 nachm.'); ParseT('9.45 PM'); ParseT('9:45');
end.
