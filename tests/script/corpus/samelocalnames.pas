program SameLocalNames;
uses scriptrt;
var
  total: Integer;

function Twice(n: Integer): Integer;
var
  t: Integer;
begin
  t := n + n;
  Result := t;
end;

function Halve(n: Integer): Integer;
var
  t: Integer;
begin
  t := n div 2;
  Result := t;
end;

procedure Both(n: Integer);
var
  t: Integer;
begin
  t := Twice(n) + Halve(n);
  total := total + t;
  Print(n, ': ', t);
end;

begin
  total := 0;
  Both(10);
  Both(7);
  Print('total ', total);
end.
