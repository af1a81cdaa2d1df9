program Functions;
uses scriptrt;

function Square(x: Integer): Integer;
begin
  Result := x * x;
end;

function Max3(a, b, c: Integer): Integer;
begin
  Result := a;
  if b > Result then
    Result := b;
  if c > Result then
    Result := c;
end;

function Greeting(const name: String): String;
begin
  Result := 'Hello, ' + name + '!';
end;

begin
  Print(Square(7));
  Print(Square(Square(2)));
  Print(Max3(3, 9, 4), Max3(9, 3, 4), Max3(3, 4, 9));
  Print(Greeting('corpus'));
end.
