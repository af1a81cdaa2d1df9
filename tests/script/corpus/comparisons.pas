program Comparisons;
uses scriptrt;
var
  a, b: Integer;
begin
  a := 3;
  b := 5;
  Print(a = b, a <> b, a < b, a <= b, a > b, a >= b);
  Print(a = 3, b <> 5);
  Print('abc' < 'abd', 'b' > 'abc', 'x' = 'x');
  Print(2.5 < 3.5, 1.5 = 1.5);
end.
