program WordSplit;
uses scriptrt;
var
  s, w: String;
  p, n: Integer;
begin
  s := 'the quick brown fox';
  n := 0;
  while Length(s) > 0 do
  begin
    p := Pos(' ', s);
    if p = 0 then
    begin
      w := s;
      s := '';
    end
    else
    begin
      w := Copy(s, 1, p - 1);
      Delete(s, 1, p);
    end;
    n := n + 1;
    Print(n, ': ', w);
  end;
end.
