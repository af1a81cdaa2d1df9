program HalParams;
uses scriptrt;
begin
  ClearHalParams;
  SetHalParam('count', 5);
  SetHalParam('name', 'corvane');
  Print(GetHalParam('COUNT') + 1);
  Print(GetHalParam('Name'));
  SetHalParam('count', 9);
  Print(GetHalParam('count'));
  Print(GetHalParam('missing'));
  ClearHalParams;
  Print(GetHalParam('count'));
end.
