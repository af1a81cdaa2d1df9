program GcdRecursive;
uses scriptrt;

function Gcd(a, b: Integer): Integer;
begin
  if b = 0 then
    Result := a
  else
    Result := Gcd(b, a mod b);
end;

begin
  Print(Gcd(1071, 462));
  Print(Gcd(17, 5));
  Print(Gcd(100, 75));
end.
