unit unit1;
interface
uses Forms, 'StdCtrls;
type
  TForm1 = class(TForm)
  end;
implementation
end.
