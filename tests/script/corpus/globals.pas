program Globals;
uses SysUtils, scriptrt;
var
  counter: Integer;
  log: String;

procedure Bump(by: Integer);
begin
  counter := counter + by;
  log := log + '+' + IntToStr(by);
end;

begin
  counter := 0;
  log := '';
  Bump(1);
  Bump(2);
  Bump(3);
  Print(counter, ' ', log);
end.
