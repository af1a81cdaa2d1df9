program IntConversions;
uses SysUtils, scriptrt;
var
  n: Integer;
begin
  n := StrToInt('1234');
  Print(n + 1);
  Print(IntToStr(-56) + '!');
  Print(IntToHex(255, 2), ' ', IntToHex(4096, 6), ' ', IntToHex(10, 1));
  Print(StrToInt('-7') * 3);
end.
