program StringBuild;
uses SysUtils, scriptrt;
var
  i: Integer;
  s: String;
begin
  s := '';
  for i := 1 to 20 do
    if i mod 3 = 0 then
      s := s + 'F'
    else if i mod 5 = 0 then
      s := s + 'B'
    else
      s := s + IntToStr(i mod 10);
  Print(s);
  Print(Length(s));
end.
