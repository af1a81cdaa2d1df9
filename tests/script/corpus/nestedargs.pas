program NestedArgs;
uses scriptrt;

function Sub(a, b: Integer): Integer;
begin
  Result := a - b;
end;

function Join(const a, b, c: String): String;
begin
  Result := a + '-' + b + '-' + c;
end;

begin
  Print(Sub(10, Sub(4, 1)));
  Print(Sub(Sub(20, 5), Sub(Sub(9, 1), 2)));
  Print(Join('a', Join('b', 'c', 'd'), 'e'));
end.
