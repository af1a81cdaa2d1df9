program VariantTypes;
uses Variants, scriptrt;
var
  v: Variant;
  n: Integer;
  x: Double;
begin
  n := 5;
  v := n;
  Print(VarType(v), ' ', VarIsNull(v), ' ', VarIsEmpty(v));
  v := 'text';
  Print(VarType(v), ' ', VarToStr(v));
  x := 2.5;
  v := x;
  Print(VarType(v));
  v := True;
  Print(VarType(v));
  VarClear(v);
  Print(VarIsEmpty(v), ' ', VarType(v));
end.
