{ Expected values for EvaluatorFpcTest.cpp: report expressions and the values Free Pascal in Delphi mode
  gives for the same work (Longint arithmetic with overflow checks off, Double arithmetic, Trunc, Frac,
  Sqrt, IntToStr, FloatToStr, FormatFloat; U.S. format settings pinned), one line an expression:
    fpc -Mdelphi -FE/tmp evaluatorvalues.pas && /tmp/evaluatorvalues > evaluatorvalues.txt
  A line is "expression => value", the value "INTEGER n", "FLOAT bits" (the Double's bits in hex: its
  text is STR's business, where Free Pascal's FloatToStr writes 1E-5 as 0.00001, unlike Delphi's), "STRING text", "BOOLEAN True" or "ERROR" where Free Pascal raises (a division by zero, a
  float overflow, an invalid operation) or where the expression's integer cannot hold the value. A
  literal cannot have a negative exponent (its "-" is an operator): small operands are quotients. }
program evaluatorvalues;

{$mode delphi}
{$H+}
{$Q-}
{$R-}

uses
  SysUtils, Math;

type
  TOp = (oLess, oLessEq, oGreater, oGreaterEq, oEqual, oUnequal, oPlus, oMinus, oMul, oDiv);

const
  OpText: array[TOp] of string = ('<', '<=', '>', '>=', '=', '<>', '+', '-', '*', '/');
  BoolText: array[Boolean] of string = ('False', 'True');

  { Integer operands: the expression's text and its value. The lowest integer has no literal. }
  IntTexts: array[0..11] of string = ('0', '1', '(-1)', '7', '(-7)', '3', '2147483647', '(-2147483647 - 1)',
    '65536', '46341', '(-100000)', '1000000007');
  IntValues: array[0..11] of Longint = (0, 1, -1, 7, -7, 3, 2147483647, -2147483648, 65536, 46341, -100000,
    1000000007);

  FloatTexts: array[0..15] of string = ('0.0', '(-0.0)', '2.5', '(-2.5)', '0.1', '0.2', '0.3', '3.0', '1e308',
    '(-1e308)', '1.7976931348623157e308', '(1 / 1e300)', '1e15', '123456.789', '(1 / 3.0)', '0.5');

  Strings: array[0..7] of string = ('', 'a', 'ab', 'abc', 'abd', 'B', 'b', #$C3#$A9);

  Masks: array[0..11] of string = ('0', '0.00', '#,##0.00', '#.##', '0.000E+00', '#,##0;(#,##0);"zero"',
    '000000', '#', '0.0#', '##0.0%', '#,##0.###', '0.00e-0');

var
  FloatValues: array[0..High(FloatTexts)] of Double;

procedure Line(const Expression, Value: string);
begin
  WriteLn(Expression, ' => ', Value);
end;

function ShowFloat(V: Double): string;
begin
  Result := 'FLOAT ' + IntToHex(PInt64(@V)^, 16);
end;

function IntOp(Op: TOp; L, R: Longint): string;
var
  V: Longint;
begin
  case Op of
    oLess: Exit('BOOLEAN ' + BoolText[L < R]);
    oLessEq: Exit('BOOLEAN ' + BoolText[L <= R]);
    oGreater: Exit('BOOLEAN ' + BoolText[L > R]);
    oGreaterEq: Exit('BOOLEAN ' + BoolText[L >= R]);
    oEqual: Exit('BOOLEAN ' + BoolText[L = R]);
    oUnequal: Exit('BOOLEAN ' + BoolText[L <> R]);
    oPlus: V := L + R;
    oMinus: V := L - R;
    oMul: V := L * R;
  else
    try
      V := L div R;
    except
      Exit('ERROR');
    end;
  end;
  Result := 'INTEGER ' + IntToStr(V);
end;

function FloatOp(Op: TOp; L, R: Double): string;
var
  V: Double;
begin
  case Op of
    oLess: Exit('BOOLEAN ' + BoolText[L < R]);
    oLessEq: Exit('BOOLEAN ' + BoolText[L <= R]);
    oGreater: Exit('BOOLEAN ' + BoolText[L > R]);
    oGreaterEq: Exit('BOOLEAN ' + BoolText[L >= R]);
    oEqual: Exit('BOOLEAN ' + BoolText[L = R]);
    oUnequal: Exit('BOOLEAN ' + BoolText[L <> R]);
  end;
  try
    case Op of
      oPlus: V := L + R;
      oMinus: V := L - R;
      oMul: V := L * R;
    else
      V := L / R;
    end;
  except
    Exit('ERROR');
  end;
  Result := ShowFloat(V);
end;

function StrOp(Op: TOp; const L, R: string): string;
begin
  case Op of
    oLess: Result := 'BOOLEAN ' + BoolText[L < R];
    oLessEq: Result := 'BOOLEAN ' + BoolText[L <= R];
    oGreater: Result := 'BOOLEAN ' + BoolText[L > R];
    oGreaterEq: Result := 'BOOLEAN ' + BoolText[L >= R];
    oEqual: Result := 'BOOLEAN ' + BoolText[L = R];
    oUnequal: Result := 'BOOLEAN ' + BoolText[L <> R];
    oPlus: Result := 'STRING ' + L + R;
  else
    Result := 'ERROR';
  end;
end;

function TruncValue(V: Double): string;
var
  T: Int64;
begin
  try
    T := Trunc(V);
  except
    Exit('ERROR');
  end;
  if (T < Low(Longint)) or (T > High(Longint)) then Exit('ERROR');
  Result := 'INTEGER ' + IntToStr(T);
end;

function Guarded(Kind: Integer; V: Double): string;
begin
  try
    case Kind of
      0: Result := ShowFloat(Frac(V));
      1: Result := ShowFloat(Sqrt(V));
    else
      Result := 'STRING ' + FloatToStr(V);
    end;
  except
    Result := 'ERROR';
  end;
end;

var
  Op: TOp;
  I, J: Integer;
  F: string;
  D: Double;
begin
  SetExceptionMask([exDenormalized, exUnderflow, exPrecision]);
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  for I := 0 to High(FloatTexts) do begin
    F := FloatTexts[I];
    if Pos(' / ', F) > 0 then
      FloatValues[I] := StrToFloat(Copy(F, 2, Pos(' / ', F) - 2)) / StrToFloat(Copy(F, Pos(' / ', F) + 3, Length(F) - Pos(' / ', F) - 3))
    else begin
      if F[1] = '(' then F := Copy(F, 3, Length(F) - 3);
      FloatValues[I] := StrToFloat(F);
      if FloatTexts[I][1] = '(' then FloatValues[I] := -FloatValues[I];
    end;
  end;

  for Op := Low(TOp) to High(TOp) do
    for I := 0 to High(IntTexts) do
      for J := 0 to High(IntTexts) do
        Line(IntTexts[I] + ' ' + OpText[Op] + ' ' + IntTexts[J], IntOp(Op, IntValues[I], IntValues[J]));

  for Op := Low(TOp) to High(TOp) do
    for I := 0 to High(FloatTexts) do
      for J := 0 to High(FloatTexts) do
        Line(FloatTexts[I] + ' ' + OpText[Op] + ' ' + FloatTexts[J], FloatOp(Op, FloatValues[I], FloatValues[J]));

  { An integer meeting a float turns into a float. }
  for Op := Low(TOp) to High(TOp) do
    for I := 0 to High(IntTexts) do
      for J := 0 to High(FloatTexts) do begin
        Line(IntTexts[I] + ' ' + OpText[Op] + ' ' + FloatTexts[J], FloatOp(Op, IntValues[I], FloatValues[J]));
        Line(FloatTexts[J] + ' ' + OpText[Op] + ' ' + IntTexts[I], FloatOp(Op, FloatValues[J], IntValues[I]));
      end;

  for Op := Low(TOp) to High(TOp) do
    for I := 0 to High(Strings) do
      for J := 0 to High(Strings) do
        Line('''' + Strings[I] + ''' ' + OpText[Op] + ' ''' + Strings[J] + '''', StrOp(Op, Strings[I], Strings[J]));

  for I := 0 to High(IntTexts) do begin
    Line('INT(' + IntTexts[I] + ')', 'INTEGER ' + IntToStr(IntValues[I]));
    Line('FRAC(' + IntTexts[I] + ')', Guarded(0, IntValues[I]));
    Line('SQRT(' + IntTexts[I] + ')', Guarded(1, IntValues[I]));
    Line('STR(' + IntTexts[I] + ')', 'STRING ' + IntToStr(IntValues[I]));
  end;
  for I := 0 to High(FloatTexts) do begin
    Line('INT(' + FloatTexts[I] + ')', TruncValue(FloatValues[I]));
    Line('FRAC(' + FloatTexts[I] + ')', Guarded(0, FloatValues[I]));
    Line('SQRT(' + FloatTexts[I] + ')', Guarded(1, FloatValues[I]));
    Line('STR(' + FloatTexts[I] + ')', Guarded(2, FloatValues[I]));
  end;
  { Quotients and products whose digits FloatToStr and Trunc must get right. }
  for I := 1 to 12 do begin
    D := I;
    Line('STR(1 / ' + IntToStr(I) + '.0)', Guarded(2, 1 / D));
    Line('STR(2.0 / ' + IntToStr(I) + ')', Guarded(2, 2 / D));
    Line('INT(1e9 / ' + IntToStr(I) + '.0 * 2)', TruncValue(1e9 / (D * 2)));
    Line('INT(1e10 / ' + IntToStr(I) + ')', TruncValue(1e10 / D));
    Line('FRAC(10.0 / ' + IntToStr(I) + ')', Guarded(0, 10 / D));
    Line('SQRT(' + IntToStr(I) + ')', Guarded(1, D));
  end;
  Line('STR(TRUE)', 'STRING True');
  Line('STR(FALSE)', 'STRING False');

  for I := 0 to High(Masks) do begin
    for J := 0 to High(IntTexts) do
      Line('FORMATNUMERIC(''' + Masks[I] + ''', ' + IntTexts[J] + ')',
        'STRING ' + FormatFloat(Masks[I], IntValues[J]));
    for J := 0 to High(FloatTexts) do begin
      F := FloatTexts[J];
      { Where a value other than 0 rounds to 0 under the mask Free Pascal's FormatFloat parts from
        Delphi's (which shows the zero section and drops the optional digits): left out. }
      if (FloatValues[J] <> 0) and (Abs(FloatValues[J]) < 0.5) and ((I = 5) or (Abs(FloatValues[J]) < 1e-6)) then
        Continue;
      try
        Line('FORMATNUMERIC(''' + Masks[I] + ''', ' + F + ')', 'STRING ' + FormatFloat(Masks[I], FloatValues[J]));
      except
        Line('FORMATNUMERIC(''' + Masks[I] + ''', ' + F + ')', 'ERROR');
      end;
    end;
  end;
end.
