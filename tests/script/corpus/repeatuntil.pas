program RepeatUntil;
uses scriptrt;
var
  n, steps: Integer;
begin
  n := 27;
  steps := 0;
  repeat
    if n mod 2 = 0 then
      n := n div 2
    else
      n := 3 * n + 1;
    steps := steps + 1
  until n = 1;
  Print('collatz steps=', steps);
  n := 10;
  repeat
    n := n + 1;
  until True;
  Print(n);
end.
