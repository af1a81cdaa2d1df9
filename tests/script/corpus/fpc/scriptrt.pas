{ The script language's run-time routines on the Free Pascal side of the differential corpus: each
  corpus program is compiled unchanged by fpc -Mdelphi with this unit in its uses clause, and its output
  becomes the program's expected output. Print writes one line per call: the text of its arguments,
  concatenated. The other routines stand in for script natives whose Free Pascal namesakes take other
  types or mean something else. }
unit scriptrt;

{$mode delphi}

interface

uses SysUtils, Variants;

procedure Print(const Items: array of Variant); overload;
procedure Print(const A: Variant); overload;
procedure Print(const A, B: Variant); overload;
procedure Print(const A, B, C: Variant); overload;
procedure Print(const A, B, C, D: Variant); overload;
procedure Print(const A, B, C, D, E: Variant); overload;
procedure Print(const A, B, C, D, E, F: Variant); overload;
procedure Print(const A, B, C, D, E, F, G: Variant); overload;
procedure Print(const A, B, C, D, E, F, G, H: Variant); overload;

{ The shared parameter store. }
procedure ClearHalParams;
function GetHalParam(const Name: Variant): Variant;
procedure SetHalParam(const Name, Value: Variant);

{ Val into an untyped result: an integer when the number has no fractional part, else the real. }
procedure Val(const S: String; var V: Variant; var Code: Integer); overload;
procedure Val(const S: String; var V: Integer; var Code: Integer); overload;

{ The first character of S in upper case. }
function UpCase(const S: String): String;

implementation

procedure Print(const Items: array of Variant);
var
  I: Integer;
  Line: String;
begin
  Line := '';
  for I := 0 to High(Items) do
    Line := Line + VarToStr(Items[I]);
  WriteLn(Line);
end;

procedure Print(const A: Variant);
begin
  Print([A]);
end;

procedure Print(const A, B: Variant);
begin
  Print([A, B]);
end;

procedure Print(const A, B, C: Variant);
begin
  Print([A, B, C]);
end;

procedure Print(const A, B, C, D: Variant);
begin
  Print([A, B, C, D]);
end;

procedure Print(const A, B, C, D, E: Variant);
begin
  Print([A, B, C, D, E]);
end;

procedure Print(const A, B, C, D, E, F: Variant);
begin
  Print([A, B, C, D, E, F]);
end;

procedure Print(const A, B, C, D, E, F, G: Variant);
begin
  Print([A, B, C, D, E, F, G]);
end;

procedure Print(const A, B, C, D, E, F, G, H: Variant);
begin
  Print([A, B, C, D, E, F, G, H]);
end;

var
  ParamNames: array of String;
  ParamValues: array of Variant;

procedure ClearHalParams;
begin
  SetLength(ParamNames, 0);
  SetLength(ParamValues, 0);
end;

function GetHalParam(const Name: Variant): Variant;
var
  I: Integer;
begin
  for I := 0 to High(ParamNames) do
    if SameText(ParamNames[I], VarToStr(Name)) then
    begin
      Result := ParamValues[I];
      Exit;
    end;
  Result := 0;
end;

procedure SetHalParam(const Name, Value: Variant);
var
  I: Integer;
begin
  for I := 0 to High(ParamNames) do
    if SameText(ParamNames[I], VarToStr(Name)) then
    begin
      ParamValues[I] := Value;
      Exit;
    end;
  SetLength(ParamNames, Length(ParamNames) + 1);
  SetLength(ParamValues, Length(ParamValues) + 1);
  ParamNames[High(ParamNames)] := VarToStr(Name);
  ParamValues[High(ParamValues)] := Value;
end;

procedure Val(const S: String; var V: Variant; var Code: Integer);
var
  D: Double;
begin
  System.Val(S, D, Code);
  if Code <> 0 then
    V := 0
  else if (Frac(D) = 0) and (Abs(D) <= MaxInt) then
    V := Trunc(D)
  else
    V := D;
end;

procedure Val(const S: String; var V: Integer; var Code: Integer);
var
  X: Variant;
begin
  Val(S, X, Code);
  V := X;
end;

function UpCase(const S: String): String;
begin
  if S = '' then
    Result := ''
  else
    Result := System.UpCase(S[1]);
end;

end.
