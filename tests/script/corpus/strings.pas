program Strings;
uses scriptrt;
var
  s, t: String;
begin
  s := 'abc';
  t := s + 'def';
  Print(t);
  t := t + t;
  Print(t, ' ', Length(t));
  s := '';
  Print('[', s, '] ', Length(s));
  Print('one ' + 'two ' + 'three');
end.
