program LabelsGoto;
uses scriptrt;
label
  Again, Done;
var
  i: Integer;
begin
  i := 0;
Again:
  i := i + 1;
  if i < 5 then
    goto Again;
  Print('i=', i);
  goto Done;
  Print('skipped');
Done:
  Print('done');
end.
