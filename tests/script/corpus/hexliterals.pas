program HexLiterals;
uses SysUtils, scriptrt;
begin
  Print($0FF);
  Print($10 + $01);
  Print($0ABCD);
  Print(IntToHex($0FF, 4));
end.
