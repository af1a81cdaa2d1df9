program WhileLoop;
uses scriptrt;
var
  a, b: Integer;
begin
  a := 1071;
  b := 462;
  while a <> b do
    if a > b then
      a := a - b
    else
      b := b - a;
  Print('gcd=', a);
  a := 0;
  while a < 0 do
    a := a + 1;
  Print(a);
end.
