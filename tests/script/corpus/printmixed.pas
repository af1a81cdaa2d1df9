program PrintMixed;
uses scriptrt;
var
  n: Integer;
  ok: Boolean;
begin
  n := 42;
  ok := n > 40;
  Print('n=', n, ' ok=', ok);
  Print(n, n);
  Print(['list ', 1, ' ', 2.5, ' ', False]);
  Print(1, '2', 3);
end.
