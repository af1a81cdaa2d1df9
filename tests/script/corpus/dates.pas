program Dates;
uses SysUtils, scriptrt;
var
  d: TDateTime;
  y, m, dd: Word;
begin
  d := EncodeDate(2024, 2, 29);
  Print(FormatDateTime('yyyy-mm-dd', d));
  DecodeDate(d + 1, y, m, dd);
  Print(y, '/', m, '/', dd);
  Print(FormatDateTime('dd.mm.yy', EncodeDate(1999, 12, 31)));
end.
