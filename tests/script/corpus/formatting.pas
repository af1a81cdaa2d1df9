program Formatting;
uses SysUtils, scriptrt;
begin
  Print(Format('%d items', [3]));
  Print(Format('%s=%d', ['x', 42]));
  Print(Format('[%5d][%-5s]', [42, 'ab']));
  Print(Format('%.2f', [3.14159]));
  Print(Format('%x', [255]));
  Print(FormatFloat('0.000', 2.5));
  Print(FormatFloat('#,##0', 1234567));
end.
