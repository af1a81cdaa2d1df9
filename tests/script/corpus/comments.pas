program Comments;
uses scriptrt;
var
  x: Integer; // a line comment
begin
  { a brace comment
    over two lines }
  x := 1; (* an old-style comment *)
  x := x + { inline } 2;
  // Print('hidden');
  Print(x);
end.
