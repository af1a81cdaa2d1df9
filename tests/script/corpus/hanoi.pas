program Hanoi;
uses scriptrt;
var
  moves: Integer;

procedure Move(n: Integer; const src, dst, via: String);
begin
  if n > 0 then
  begin
    Move(n - 1, src, via, dst);
    moves := moves + 1;
    if n = 3 then
      Print('disk 3: ', src, '->', dst);
    Move(n - 1, via, dst, src);
  end;
end;

begin
  moves := 0;
  Move(4, 'A', 'C', 'B');
  Print('moves=', moves);
end.
