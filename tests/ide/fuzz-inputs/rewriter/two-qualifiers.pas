unit unit1;
interface
type
  TForm1 = class(TForm)
    procedure A(Sender: TObject);
    procedure B(Sender: TObject);
  end;
var Form1: TForm1;
implementation
uses Dialogs;
procedure TForm1.A(Sender: TObject); begin end; procedure TForm1.B(Sender: TObject); begin end;
initialization
end.
