program ForToDown;
uses SysUtils, scriptrt;
var
  i, sum: Integer;
  s: String;
begin
  sum := 0;
  for i := 1 to 10 do
    sum := sum + i;
  Print('sum=', sum);
  s := '';
  for i := 5 downto 1 do
    s := s + IntToStr(i);
  Print(s);
  s := '';
  for i := 3 to 1 do
    s := s + 'never';
  Print('[', s, ']');
  for i := 7 to 7 do
    Print('once ', i);
end.
