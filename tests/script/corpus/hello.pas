program Hello;
uses scriptrt;
begin
  Print('Hello, world');
end.
