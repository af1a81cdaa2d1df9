{ The extended values of FormTextTest.cpp's table, made with Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp formreals.pas && /tmp/formreals > formreals.txt
  Each line: a name, the value's ten bytes in hex as stored in a form, FloatToStrF(ffFixed, 18, 18) and
  FloatToStr. The bytes of the values read from text (StrToFloat) check the text form's reading; the
  notations are Free Pascal's and are not taken as the class library's where they differ from it. }
program formreals;
{$mode delphi}
uses SysUtils;
var FS: TFormatSettings;
procedure Show(const Name: string; X: Extended);
var B: array[0..9] of Byte absolute X; I: Integer; H: string;
begin
  H := '';
  for I := 0 to 9 do H := H + IntToHex(B[I], 2);
  WriteLn(Name, #9, H, #9, FloatToStrF(X, ffFixed, 18, 18, FS), #9, FloatToStr(X, FS));
end;
var X: Extended; B: array[0..9] of Byte absolute X; D: TDateTime;
begin
  FS := DefaultFormatSettings; FS.DecimalSeparator := '.';
  Show('zero', 0);
  X := 0; X := -X; Show('minus zero', X);
  Show('one', 1);
  Show('255', 255);
  X := StrToFloat('0.1', FS); Show('0.1', X);
  X := 1; X := X / 3; Show('1/3', X);
  FillChar(B, 10, $FF); B[9] := $7F; B[8] := $FE; Show('max', X);
  FillChar(B, 10, 0); B[7] := $80; B[8] := 1; Show('min normal', X);
  FillChar(B, 10, 0); B[0] := 1; Show('min denormal', X);
  FillChar(B, 10, $FF); B[7] := $7F; B[8] := 0; B[9] := 0; Show('max denormal', X);
  D := EncodeDate(2002, 6, 14) + EncodeTime(11, 49, 33, 123); Show('date', D);
  X := StrToFloat('37421.4927452662', FS); Show('older date', X);
  X := StrToFloat('37421.492745266200000000', FS); Show('later date', X);
  X := StrToFloat('1.080000042915344000', FS); Show('later', X);
  Show('single 1.08', Single(1.08));
  Show('double 0.1', Double(0.1));
  X := StrToFloat('105.833333333333', FS); Show('older', X);
  Show('1e20', 1e20);
  Show('-12.25', -12.25);
end.
