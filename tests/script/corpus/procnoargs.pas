program ProcNoArgs;
uses scriptrt;
var
  ticks: Integer;

procedure Tick;
begin
  ticks := ticks + 1;
end;

procedure TickThrice;
begin
  Tick;
  Tick;
  Tick;
end;

begin
  ticks := 0;
  TickThrice;
  Tick;
  Print(ticks);
end.
