program Compound;
uses scriptrt;
var
  i, j, n: Integer;
begin
  n := 0;
  for i := 1 to 3 do
  begin
    for j := 1 to i do
    begin
      begin
        n := n + j;
      end;
    end;
  end;
  Print(n);
  begin
  end;
  Print('nested blocks');
end.
