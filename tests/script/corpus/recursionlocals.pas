program RecursionLocals;
uses SysUtils, scriptrt;

function SumDigits(n: Integer): Integer;
var
  last, rest: Integer;
begin
  if n < 10 then
    Result := n
  else
  begin
    last := n mod 10;
    rest := SumDigits(n div 10);
    Result := last + rest;
  end;
end;

procedure Countdown(n: Integer; const prefix: String);
var
  here: String;
begin
  here := prefix + IntToStr(n);
  if n > 0 then
    Countdown(n - 1, here + ',');
  Print(here);
end;

begin
  Print(SumDigits(987654321));
  Countdown(3, '');
end.
