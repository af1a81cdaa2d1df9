program CharCodes;
uses scriptrt;
var
  s: String;
begin
  s := #65#66#67;
  Print(s);
  s := 'x'#45'y';
  Print(s);
  Print(#72'i');
end.
