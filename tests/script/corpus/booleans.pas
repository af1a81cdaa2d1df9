program Booleans;
uses scriptrt;
var
  t, f: Boolean;
begin
  t := True;
  f := False;
  Print(t and f, ' ', t or f, ' ', t xor f, ' ', not t);
  Print((1 < 2) and (3 > 2));
  Print((1 > 2) or (2 >= 2));
  Print(not (5 <= 4));
  Print(t xor t);
  Print(not f = t);
end.
