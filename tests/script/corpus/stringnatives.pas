program StringNatives;
uses scriptrt;
var
  s: String;
begin
  s := 'abcdef';
  Print(Length(s), ' ', Pos('cd', s), ' ', Pos('x', s));
  Print(Copy(s, 2, 3), ' ', Copy(s, 5, 10), ' [', Copy(s, 10, 2), ']');
  Delete(s, 2, 3);
  Print(s);
  Insert('XYZ', s, 2);
  Print(s);
  SetLength(s, 3);
  Print(s);
end.
