program Primes;
uses SysUtils, scriptrt;

function IsPrime(n: Integer): Boolean;
var
  d: Integer;
begin
  Result := n >= 2;
  d := 2;
  while Result and (d * d <= n) do
  begin
    if n mod d = 0 then
      Result := False;
    d := d + 1;
  end;
end;

var
  i, count: Integer;
  s: String;
begin
  count := 0;
  s := '';
  for i := 1 to 50 do
    if IsPrime(i) then
    begin
      count := count + 1;
      s := s + IntToStr(i) + ' ';
    end;
  Print(count, ': ', s);
end.
