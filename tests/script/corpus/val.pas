program ValDemo;
uses scriptrt;
var
  v: Variant;
  code: Integer;
begin
  Val('12', v, code);
  Print(v, ' ', code);
  Val('2.5', v, code);
  Print(v, ' ', code);
  Val('1x', v, code);
  Print(code);
  Val('', v, code);
  Print(code);
end.
