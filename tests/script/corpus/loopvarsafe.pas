program LoopVarSafe;
uses scriptrt;
var
  i, total: Integer;

function Triple(n: Integer): Integer;
var
  k, t: Integer;
begin
  t := 0;
  for k := 1 to 3 do
    t := t + n;
  Result := t;
end;

begin
  total := 0;
  for i := 1 to 4 do
    total := total + Triple(i);
  Print(total);
end.
