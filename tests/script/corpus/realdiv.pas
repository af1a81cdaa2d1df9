program RealDiv;
uses scriptrt;
var
  x: Double;
begin
  x := 7 / 2;
  Print(x);
  x := 1 / 4;
  Print(x);
  x := 10 / 5;
  Print(x);
  x := 2.5 * 4;
  Print(x);
  x := 0.5 + 0.25;
  Print(x);
  x := 3 - 4.5;
  Print(x);
end.
