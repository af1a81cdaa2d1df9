program Trimming;
uses SysUtils, scriptrt;
begin
  Print('[', Trim('  a b  '), ']');
  Print('[', TrimLeft('  a b  '), ']');
  Print('[', TrimRight('  a b  '), ']');
  Print('[', Trim(''), ']');
end.
