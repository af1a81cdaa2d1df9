unit unit1;
interface
uses Forms;
type
  TForm1 = class(TForm)
  end;
implementation
(* never closed
procedure TForm1.X(Sender: TObject); begin end;
end.
