program ManyParams;
uses scriptrt;

function Weighted(a, b, c, d, e, f, g, h: Integer): Integer;
begin
  Result := a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h;
end;

procedure Stats(a, b, c: Integer; var lo, hi, sum: Integer);
begin
  lo := a;
  if b < lo then lo := b;
  if c < lo then lo := c;
  hi := a;
  if b > hi then hi := b;
  if c > hi then hi := c;
  sum := a + b + c;
end;

var
  lo, hi, sum: Integer;
begin
  Print(Weighted(1, 1, 1, 1, 1, 1, 1, 1));
  Print(Weighted(8, 7, 6, 5, 4, 3, 2, 1));
  Stats(4, 9, 2, lo, hi, sum);
  Print(lo, ' ', hi, ' ', sum);
end.
