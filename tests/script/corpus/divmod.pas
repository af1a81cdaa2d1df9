program DivMod;
uses scriptrt;
var
  a, b: Integer;
begin
  a := 17;
  b := 5;
  Print(a div b, ' ', a mod b);
  Print(-a div b, ' ', -a mod b);
  Print(a div -b, ' ', a mod -b);
  Print((-a) div (-b), ' ', (-a) mod (-b));
  Print(0 div 3);
end.
