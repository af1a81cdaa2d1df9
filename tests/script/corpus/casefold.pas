program CaseFold;
uses SysUtils, scriptrt;
begin
  Print(AnsiUpperCase('Mixed Case'));
  Print(AnsiLowerCase('Mixed Case'));
  Print(UpCase('word'));
  Print(AnsiCompareText('ABC', 'abc') = 0);
  Print(AnsiCompareStr('a', 'b') < 0);
  Print(AnsiCompareText('b', 'A') > 0);
end.
