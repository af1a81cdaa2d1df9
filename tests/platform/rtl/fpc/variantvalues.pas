{ Free Pascal's answers for the cases of VariantTest.cpp, made in Delphi mode:
    fpc -Mdelphi -FE/tmp variantvalues.pas && /tmp/variantvalues > variantvalues.txt
  Each line: the operands as 'Type text', the operation, and the result as 'Type text' or <EClass: message>.
  FPC stands in for the class library only where the two agree; VariantTest.cpp's comments name the cases
  where FPC differs from the class library's documented behaviour and the tests follow the class library. }
program variantvalues;
{$mode delphi}
uses SysUtils, Variants;

function Show(const V: Variant): string;
begin
  Result := VarTypeAsText(VarType(V));
  try
    Result := Result + ' ' + VarToStr(V);
  except
    on E: Exception do Result := Result + ' <' + E.ClassName + '>';
  end;
end;

type
  TOp = (oAdd, oSub, oMul, oDiv, oIDiv, oMod, oAnd, oOr, oXor, oShl, oShr, oEq, oNe, oLt, oLe, oGt, oGe);
const
  OpNames: array[TOp] of string = ('+', '-', '*', '/', 'div', 'mod', 'and', 'or', 'xor', 'shl', 'shr',
    '=', '<>', '<', '<=', '>', '>=');

procedure T(const A, B: Variant; Op: TOp);
var
  R: Variant;
begin
  Write(Show(A), ' ', OpNames[Op], ' ', Show(B), ' => ');
  try
    case Op of
      oAdd: R := A + B;
      oSub: R := A - B;
      oMul: R := A * B;
      oDiv: R := A / B;
      oIDiv: R := A div B;
      oMod: R := A mod B;
      oAnd: R := A and B;
      oOr: R := A or B;
      oXor: R := A xor B;
      oShl: R := A shl B;
      oShr: R := A shr B;
      oEq: R := A = B;
      oNe: R := A <> B;
      oLt: R := A < B;
      oLe: R := A <= B;
      oGt: R := A > B;
      oGe: R := A >= B;
    end;
    WriteLn(Show(R));
  except
    on E: Exception do WriteLn('<', E.ClassName, ': ', E.Message, '>');
  end;
end;

procedure Cast(const V: Variant; Target: TVarType);
begin
  Write(Show(V), ' as ', VarTypeAsText(Target), ' => ');
  try
    WriteLn(Show(VarAsType(V, Target)));
  except
    on E: Exception do WriteLn('<', E.ClassName, ': ', E.Message, '>');
  end;
end;

procedure Neg(const V: Variant);
begin
  Write('-', Show(V), ' => ');
  try
    WriteLn(Show(-V));
  except
    on E: Exception do WriteLn('<', E.ClassName, ': ', E.Message, '>');
  end;
end;

procedure NotOp(const V: Variant);
begin
  Write('not ', Show(V), ' => ');
  try
    WriteLn(Show(not V));
  except
    on E: Exception do WriteLn('<', E.ClassName, ': ', E.Message, '>');
  end;
end;

var
  C: Currency;
  D: Variant;
  V: Variant;
begin
  DecimalSeparator := '.';
  C := 1.5;
  D := VarFromDateTime(40000.5);
  { Conversions }
  Cast(300, varByte); Cast(-1, varByte); Cast(True, varInteger); Cast(True, varByte); Cast(True, varString);
  Cast(2.5, varInteger); Cast(3.5, varInteger); Cast(-2.5, varInteger); Cast(1.23456, varCurrency);
  Cast(1e300, varCurrency); Cast(Single(0.1), varString); Cast('12', varInteger); Cast('$FF', varInteger);
  Cast('2.5', varInteger); Cast('abc', varInteger); Cast('1.5', varDouble); Cast('true', varBoolean);
  Cast('0', varBoolean); Cast('2.5', varBoolean); Cast('yes', varBoolean); Cast(Unassigned, varInteger);
  Cast(Unassigned, varString); Cast(Null, varInteger); Cast(Null, varString);
  WriteLn('VarToStr(Null) => [', VarToStr(Null), ']');
  { Arithmetic }
  T(MaxInt, 1, oAdd); T(-MaxInt - 1, 1, oSub); T(High(Int64), 1, oAdd); T(Byte(200), Byte(200), oAdd);
  T('5', '3', oAdd); T('5', 3, oAdd); T('5', '3', oSub); T('abc', 3, oAdd);
  T(Unassigned, 'abc', oAdd); T(Unassigned, 5, oAdd); T(Unassigned, Unassigned, oAdd);
  T(True, True, oAdd); T(True, 1, oAdd); T('1', True, oAdd);
  T(Null, 3, oAdd); T(Null, 'a', oAdd);
  T(C, 2, oAdd); T(C, 2.5, oAdd); T(C, '2', oAdd); T(C, 2.5, oMul); T(C, 2, oDiv); T(C, C, oDiv); T(C, 2.5, oDiv);
  T(D, 1, oAdd); T(D, 1, oSub); T(D, VarFromDateTime(1), oSub); T(D, VarFromDateTime(1), oAdd); T(D, 2, oMul);
  T(Single(1.5), Single(1.5), oAdd);
  T(7, 2, oDiv); T(7, 0, oDiv); T(7.0, 0, oDiv); T(0.0, 0, oDiv);
  T(7, 2, oIDiv); T(7, 0, oIDiv); T(7, 0, oMod); T(7.5, 2, oIDiv); T(6.5, 2, oIDiv); T('7', '2', oIDiv); T('7.6', 2, oIDiv);
  T(1, 31, oShl); T(-1, 1, oShr); T(1, 33, oShl); T(Int64(1), 33, oShl);
  T(True, False, oAnd); T(True, False, oOr); T(True, True, oXor); T(True, 3, oAnd); T(6, 3, oAnd); T(6, 3, oXor);
  T('True', False, oOr); T('True', 'False', oOr); T(6.4, 3, oAnd);
  V := VarArrayOf([1]); T(V, 1, oAdd);
  { Unary }
  Neg(5); Neg(-MaxInt - 1); Neg(True); Neg('5'); Neg('abc'); Neg(Unassigned); Neg(Null);
  NotOp(True); NotOp(5); NotOp('True'); NotOp('5'); NotOp(Unassigned); NotOp(2.5);
  { Comparisons }
  T(1, '1', oEq); T(1, 'abc', oEq); T('abc', 'abd', oLt); T('B', 'a', oLt);
  T(Null, Null, oEq); T(Null, 1, oEq); T(Null, 1, oNe); T(Null, 1, oLt); T(Null, 1, oGt); T(1, Null, oGt);
  T(Null, Null, oLe);
  T(Unassigned, 0, oEq); T(Unassigned, '', oEq); T(Unassigned, Unassigned, oEq); T(Unassigned, False, oEq);
  T(True, -1, oEq); T(True, 1, oEq); T(False, True, oLt); T(True, 'True', oEq); T(True, 'abc', oEq);
  T(1.5, '1.5', oEq); T(C, 1.5, oEq); T(VarFromDateTime(2), 2, oEq);
  { Arrays }
  V := VarArrayCreate([0, 2], varInteger); WriteLn('integer element => ', Show(V[1]));
  V[1] := '12'; WriteLn('''12'' stored => ', Show(V[1]));
  try V[5] := 1; except on E: Exception do WriteLn('V[5] => <', E.ClassName, ': ', E.Message, '>'); end;
  try V[1] := 'abc'; except on E: Exception do WriteLn('V[1] := ''abc'' => <', E.ClassName, ': ', E.Message, '>'); end;
  V := VarArrayCreate([0, 2], varOleStr); WriteLn('OleStr element => ', Show(V[1]));
  V := VarArrayCreate([0, 2], varVariant); WriteLn('Variant element => ', Show(V[1]));
  try V := VarArrayCreate([5, 2], varInteger); except on E: Exception do WriteLn('[5, 2] => <', E.ClassName, ': ', E.Message, '>'); end;
end.
