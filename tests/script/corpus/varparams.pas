program VarParams;
uses scriptrt;
var
  x, y: Integer;

procedure Swap(var a, b: Integer);
var
  t: Integer;
begin
  t := a;
  a := b;
  b := t;
end;

procedure AddTo(var total: Integer; amount: Integer);
begin
  total := total + amount;
end;

begin
  x := 1;
  y := 2;
  Swap(x, y);
  Print(x, ' ', y);
  AddTo(x, 10);
  AddTo(x, y);
  Print(x);
end.
