program FloatToStrs;
uses SysUtils, scriptrt;
begin
  Print(FloatToStr(2.5));
  Print(FloatToStr(1 / 3));
  Print(FloatToStr(100));
  Print(FloatToStr(0.125));
  Print(FloatToStr(StrToFloat('12.75') * 2));
end.
