program DanglingElse;
uses scriptrt;

procedure Check(a, b: Integer);
begin
  if a > 0 then
    if b > 0 then
      Print('both')
    else
      Print('a only')
end;

begin
  Check(1, 1);
  Check(1, 0);
  Check(0, 1);
  Print('done');
end.
