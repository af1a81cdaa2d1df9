unit unit1;
interface
uses
  Forms;
type
  TForm1 = class(TForm)
    Button1: TButton;
    procedure Button1Click(Sender: TObject;
  end;
var
  Form1: TForm1;
implementation
end.
