program Factorial;
uses scriptrt;

function Fact(n: Integer): Integer;
begin
  if n <= 1 then
    Result := 1
  else
    Result := n * Fact(n - 1);
end;

begin
  Print(Fact(3));
  Print(Fact(5));
  Print(Fact(10));
end.
