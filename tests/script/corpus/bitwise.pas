program Bitwise;
uses scriptrt;
begin
  Print(12 and 10);
  Print(12 or 10);
  Print(12 xor 10);
  Print(not 5);
  Print(1 shl 10);
  Print(1024 shr 3);
  Print((255 and 15) shl 4);
end.
