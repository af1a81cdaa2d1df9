program Precedence;
uses scriptrt;
begin
  Print(1 + 2 * 3);
  Print((1 + 2) * 3);
  Print(10 - 4 - 3);
  Print(-2 * 3 + 1);
  Print(2 * 3 mod 4);
  Print(100 div 7 div 2);
  Print(1 + 2 * 3 - 4 div 2);
  Print(-(5 + 3) * 2);
end.
