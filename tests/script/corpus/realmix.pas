program RealMix;
uses scriptrt;
var
  i: Integer;
  x: Double;
begin
  i := 3;
  x := i + 0.5;
  Print(x);
  x := x * 2;
  Print(x);
  x := i / 2 + i div 2;
  Print(x);
  x := -x;
  Print(x);
end.
