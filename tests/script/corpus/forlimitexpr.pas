program ForLimitExpr;
uses scriptrt;
var
  i, n, count: Integer;
begin
  n := 4;
  count := 0;
  for i := n * 2 downto n - 1 do
    count := count + 1;
  Print(count);
  count := 0;
  for i := -3 to 3 do
    if i mod 2 = 0 then
      count := count + i * i;
  Print(count);
end.
