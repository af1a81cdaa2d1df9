program NestedProcs;
uses scriptrt;
var
  total: Integer;

procedure Outer(n: Integer);
var
  acc: Integer;

  procedure Inner(k: Integer);
  begin
    acc := acc + k * n;
  end;

begin
  acc := 0;
  Inner(1);
  Inner(2);
  Inner(3);
  total := acc;
end;

begin
  Outer(5);
  Print(total);
  Outer(2);
  Print(total);
end.
