{ Expected values for TypInfoTest.cpp (set and enumeration text), made with Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp typinfovalues.pas && /tmp/typinfovalues > typinfovalues.txt
  Only what FPC and the class library agree on: FPC's type kinds, method type data and messages differ. }
program typinfovalues;
{$mode delphi}
{$M+}
uses SysUtils, TypInfo;
type
  TShift = (ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
  TShiftState = set of TShift;
  THost = class
  private
    FShift: TShiftState;
  published
    property Shift: TShiftState read FShift write FShift;
  end;
var
  Host: THost;

procedure ToText(Value: TShiftState);
begin
  Host.Shift := Value;
  WriteLn('SetToText', #9, GetSetProp(Host, 'Shift'), #9, GetSetProp(Host, 'Shift', True));
end;

procedure FromText(const S: string);
begin
  try
    SetSetProp(Host, 'Shift', S);
    WriteLn('TextToSet', #9, '"', S, '"', #9, GetSetProp(Host, 'Shift', True));
  except
    on E: Exception do WriteLn('TextToSet', #9, '"', S, '"', #9, 'error');
  end;
end;

procedure EnumValue(const S: string);
begin
  WriteLn('EnumValue', #9, '"', S, '"', #9, GetEnumValue(TypeInfo(TShift), S));
end;

begin
  Host := THost.Create;
  ToText([]);
  ToText([ssShift]);
  ToText([ssAlt, ssCtrl]);
  ToText([ssShift, ssDouble]);
  FromText('');
  FromText('[]');
  FromText('ssAlt');
  FromText('[ssCtrl,ssShift]');
  FromText('[ ssShift , ssDouble ]');
  FromText('ssctrl,SSALT');
  FromText('[ssFoo]');
  FromText('[ssShift,ssFoo]');
  EnumValue('ssDouble');
  EnumValue('SSDOUBLE');
  EnumValue('ssNone');
  EnumValue('');
  Host.Free;
end.
