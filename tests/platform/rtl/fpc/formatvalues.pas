{ Expected values for FormatTest.cpp, printed by Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp formatvalues.pas && /tmp/formatvalues > formatvalues.txt
  The settings are set to the U.S. ones our FormatSettings starts with. Reals are passed as Double
  variables (D) or Extended variables (X), as the tests pass double and long double values. }
program formatvalues;

{$mode delphi}
{$H+}

uses
  SysUtils, Math;

procedure Line(const Call, Result: string);
begin
  WriteLn(Call, ' => [', Result, ']');
end;

procedure Fmt(const F: string; const Args: array of const; const Call: string);
begin
  try
    Line('Format(''' + F + ''', ' + Call + ')', Format(F, Args));
  except
    on E: Exception do Line('Format(''' + F + ''', ' + Call + ')', E.ClassName + ': ' + E.Message);
  end;
end;

procedure D(const Call: string; V: Double);
begin
  Line('FloatToStr(' + Call + ')', FloatToStr(V));
end;

procedure X(const Call: string; V: Extended);
begin
  Line('FloatToStr(' + Call + 'L)', FloatToStr(V));
end;

const
  FormatNames: array[TFloatFormat] of string = ('ffGeneral', 'ffExponent', 'ffFixed', 'ffNumber', 'ffCurrency');

procedure F(V: Double; Call: string; Fmt: TFloatFormat; Prec, Digits: Integer);
begin
  Line('FloatToStrF(' + Call + ', ' + FormatNames[Fmt] + ', ' + IntToStr(Prec) + ', ' + IntToStr(Digits) + ')',
       FloatToStrF(V, Fmt, Prec, Digits));
end;

procedure FF(const Fmt: string; V: Double; const Call: string);
begin
  Line('FormatFloat(''' + Fmt + ''', ' + Call + ')', FormatFloat(Fmt, V));
end;

procedure C(const Call: string; V: Currency);
begin
  Line('CurrToStr(' + Call + ')', CurrToStr(V));
end;

procedure CF(const Call: string; V: Currency; Fmt: TFloatFormat; Digits: Integer);
begin
  Line('CurrToStrF(' + Call + ', ' + FormatNames[Fmt] + ', ' + IntToStr(Digits) + ')', CurrToStrF(V, Fmt, Digits));
end;

procedure FC(const Fmt: string; V: Currency; const Call: string);
begin
  Line('FormatCurr(''' + Fmt + ''', ' + Call + ')', FormatCurr(Fmt, V));
end;

var
  Dbl: Double;
  Ext: Extended;
  Cur: Currency;
  I64: Int64;
  Fmt0: TFloatFormat;
begin
  FormatSettings.CurrencyString := '$';
  FormatSettings.CurrencyFormat := 0;
  FormatSettings.NegCurrFormat := 0;
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.CurrencyDecimals := 2;

  { Format: integers }
  Fmt('%d', [0], '0');
  Fmt('%d', [-42], '-42');
  Fmt('%d', [MaxInt], 'MaxInt');
  I64 := Low(Int64);
  Fmt('%d', [I64], 'Low(Int64)');
  Fmt('%5d|%-5d|%.5d|%5.3d', [42, 42, -12, 7], '42, 42, -12, 7');
  Fmt('%u', [-1], '-1');
  Fmt('%x|%.4x|%x', [255, 255, -1], '255, 255, -1');
  I64 := -1;
  Fmt('%x', [I64], 'Int64(-1)');
  Fmt('%*d|%-*d|', [5, 42, 4, 7], '5, 42, 4, 7');
  { Format: reals }
  Dbl := 1234.5;
  Fmt('%e', [Dbl], '1234.5');
  Fmt('%.3e', [Dbl], '1234.5');
  Fmt('%f', [Dbl], '1234.5');
  Fmt('%.0f', [Dbl], '1234.5');
  Fmt('%g', [Dbl], '1234.5');
  Fmt('%n', [Dbl], '1234.5');
  Fmt('%m', [Dbl], '1234.5');
  Dbl := -1234567.891;
  Fmt('%n', [Dbl], '-1234567.891');
  Fmt('%m', [Dbl], '-1234567.891');
  Fmt('%.0n', [Dbl], '-1234567.891');
  Fmt('%12.3f|%-12.1f|', [Dbl, Dbl], '-1234567.891');
  Dbl := 1e20;
  Fmt('%g', [Dbl], '1e20');
  Fmt('%f', [Dbl], '1e20');
  Dbl := 1.5e-7;
  Fmt('%g', [Dbl], '1.5e-7');
  Fmt('%e', [Dbl], '1.5e-7');
  Dbl := 1 / 3;
  Fmt('%.20f', [Dbl], '1/3');
  Fmt('%.4g', [Dbl], '1/3');
  Fmt('%*.*f', [8, 3, Dbl], '8, 3, 1/3');
  Dbl := 0.5;
  Fmt('%.0f', [Dbl], '0.5');
  Dbl := 2.5;
  Fmt('%.0f', [Dbl], '2.5');
  Cur := 1234.5;
  Fmt('%m|%f|%e', [Cur, Cur, Cur], 'Currency 1234.5');
  { Format: strings and indexes }
  Fmt('%s|%.2s|%5s|%-5s|', ['abc', 'abc', 'ab', 'ab'], '''abc'', ''abc'', ''ab'', ''ab''');
  Fmt('%s%s', ['a', 'b'], '''a'', ''b''');
  Fmt('%1:s %0:s %s', ['a', 'b', 'c'], '''a'', ''b'', ''c''');
  Fmt('100%%', [], 'none');
  Fmt('%p', [Pointer(1234)], 'Pointer(1234)');
  { Format: errors }
  Fmt('%d', [1.5], '1.5');
  Fmt('%s', [1], '1');
  Fmt('%f', [1], '1');
  Fmt('%d %d', [1], '1');
  Fmt('%', [1], '1');
  Fmt('%y', [1], '1');

  { FloatToStr }
  D('0', 0);
  D('1', 1);
  D('-1', -1);
  D('0.1', 0.1);
  Dbl := 0.1; Dbl := Dbl + 0.2;
  D('0.1 + 0.2', Dbl);
  D('1.0 / 3', 1 / 3);
  D('2.0 / 3', 2 / 3);
  D('100', 100);
  D('1234.5678', 1234.5678);
  D('-0.0', -0.0);
  D('1e14', 1e14);
  D('1e15', 1e15);
  D('123456789012345', 123456789012345);
  D('999999999999999.9', 999999999999999.9);
  D('1234567890123456789.0', 1234567890123456789.0);
  D('0.0001', 0.0001);
  D('0.00012345', 0.00012345);
  D('0.00001', 0.00001);
  D('1.5e-7', 1.5e-7);
  D('1e100', 1e100);
  D('-1e-100', -1e-100);
  D('1.7976931348623157e308', 1.7976931348623157e308);
  D('4.9406564584124654e-324', 4.9406564584124654e-324);
  X('1e-4000', StrToFloat('1e-4000'));
  X('1.18973149535723176502e4932', MaxExtended);
  X('0.1', StrToFloat('0.1'));
  Line('FloatToStr(NaN)', FloatToStr(NaN));
  Line('FloatToStr(Infinity)', FloatToStr(Infinity));
  Line('FloatToStr(-Infinity)', FloatToStr(NegInfinity));

  { FloatToStrF }
  for Fmt0 := Low(TFloatFormat) to High(TFloatFormat) do
  begin
    F(1234.5678, '1234.5678', Fmt0, 15, 2);
    F(-1234.5678, '-1234.5678', Fmt0, 6, 3);
    F(0, '0', Fmt0, 15, 2);
    F(1e20, '1e20', Fmt0, 15, 2);
    F(-0.001, '-0.001', Fmt0, 15, 2);
  end;
  F(0.285, '0.285', ffFixed, 15, 2);
  F(1.005, '1.005', ffFixed, 15, 2);
  F(0.125, '0.125', ffFixed, 15, 2);
  F(2.5, '2.5', ffFixed, 15, 0);
  F(0.6, '0.6', ffFixed, 15, 0);
  F(0.4, '0.4', ffFixed, 15, 0);
  F(123456789, '123456789', ffFixed, 5, 2);
  F(12345, '12345', ffGeneral, 2, 0);
  F(12345, '12345', ffGeneral, 2, 3);
  F(12345, '12345', ffExponent, 2, 0);
  F(12345, '12345', ffExponent, 2, 5);
  F(0.000123, '0.000123', ffExponent, 3, 1);
  F(9.9999, '9.9999', ffExponent, 3, 2);
  F(1 / 3, '1.0 / 3', ffFixed, 30, 30);
  F(NaN, 'NaN', ffFixed, 15, 2);
  F(NegInfinity, '-Infinity', ffExponent, 15, 2);

  { FormatFloat }
  FF('0.00', 1234.567, '1234.567');
  FF('#,##0.00', 1234567.891, '1234567.891');
  FF('#,##0.00', -1234567.891, '-1234567.891');
  FF('#,##0.00', 0.5, '0.5');
  FF('#,##0.00', 999.999, '999.999');
  FF('0,000', 12, '12');
  FF('0000', 12, '12');
  FF('###0', 12, '12');
  FF('#0#', 5, '5');
  FF('#', 0, '0');
  FF('#', 0.6, '0.6');
  FF('#.##', 3, '3');
  FF('0.#0', 1.5, '1.5');
  FF('#0.0#', 3.125, '3.125');
  FF('0.0', 0.05, '0.05');
  FF('0.0', 0.25, '0.25');
  FF('0.0', 0.35, '0.35');
  FF('0-00', 123, '123');
  FF('0.00E+00', 1234.5, '1234.5');
  FF('0.00E-00', 0.00012, '0.00012');
  FF('0.00E+00', -0.00012, '-0.00012');
  FF('0.00E+00', 0, '0');
  FF('00.00E+0', 1234.5, '1234.5');
  FF('#.##E+00', 1234.5, '1234.5');
  FF('0.0e+0000', 12345, '12345');
  FF('0E+0', 95, '95');
  FF('.00E+00', 1234, '1234');
  FF('0.0E', 12345, '12345');
  FF('"$"0.00', -5, '-5');
  FF('x0x', -3, '-3');
  FF('0 "items"', 12, '12');
  FF('"x"0''y''', 5, '5');
  FF('0.00;(0.00)', -1.5, '-1.5');
  FF('0.00;(0.00);"zero"', 0, '0');
  FF('0.00;(0.00);"zero"', 0.001, '0.001');
  FF('0.00;(0.00);"zero"', -0.001, '-0.001');
  FF('0.00;(0.00)', -0.001, '-0.001');
  FF('0.00', -0.001, '-0.001');
  FF('0.0;', -1.5, '-1.5');
  FF(';', -1.5, '-1.5');
  FF('', 1.5, '1.5');
  FF('abc', 3, '3');
  FF('0', 1e18, '1e18');
  FF('0', 123456789012345678.0, '123456789012345678.0');
  FF('0.000000000000000000', 1 / 3, '1.0 / 3');

  { Currency }
  C('0', 0);
  C('1234.5', 1234.5);
  C('-0.0001', -0.0001);
  C('MaxCurrency', MaxCurrency);
  C('MinCurrency', MinCurrency);
  CF('1234.5', 1234.5, ffGeneral, 2);
  CF('1234.5', 1234.5, ffFixed, 2);
  CF('-1234.5', -1234.5, ffNumber, 0);
  CF('-1234.5', -1234.5, ffCurrency, 2);
  CF('1234.5', 1234.5, ffExponent, 2);
  CF('MaxCurrency', MaxCurrency, ffNumber, 4);
  CF('0.125', 0.125, ffFixed, 2);
  FC('#,##0.00', 1234.5, '1234.5');
  FC('0', 2.5, '2.5');
  FC('0', -2.5, '-2.5');
  FC('0.0000', MaxCurrency, 'MaxCurrency');
end.
