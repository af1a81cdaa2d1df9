program Conditions;
uses scriptrt;

function Classify(n: Integer): String;
begin
  if n < 0 then
    Result := 'negative'
  else if n = 0 then
    Result := 'zero'
  else if n < 10 then
    Result := 'small'
  else
    Result := 'large';
end;

begin
  Print(Classify(-5));
  Print(Classify(0));
  Print(Classify(7));
  Print(Classify(70));
end.
