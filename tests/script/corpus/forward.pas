program ForwardDecl;
uses scriptrt;

procedure Second(n: Integer); forward;

procedure First(n: Integer);
begin
  Print('first ', n);
  if n > 0 then
    Second(n - 1);
end;

procedure Second(n: Integer);
begin
  Print('second ', n);
  if n > 0 then
    First(n - 1);
end;

begin
  First(3);
end.
