program Accumulate;
uses scriptrt;
var
  i: Integer;
  sum, sq: Integer;
  avg: Double;
begin
  sum := 0;
  sq := 0;
  for i := 1 to 100 do
  begin
    sum := sum + i;
    sq := sq + i * i;
  end;
  avg := sum / 100;
  Print(sum, ' ', sq, ' ', avg);
end.
