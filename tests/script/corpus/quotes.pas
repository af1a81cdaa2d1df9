program Quotes;
uses scriptrt;
var
  s: String;
begin
  s := 'it''s';
  Print(s);
  Print('''quoted''');
  Print('a''''b', ' ', Length('a''''b'));
  Print('');
end.
