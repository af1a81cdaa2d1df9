{ Expected values for ocploadListTest.cpp, made with Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp packagelist.pas && /tmp/packagelist > packagelist.txt
  Each line: the entry's fields (description, path, state) joined as comma text, as the package list writes
  them, C-escaped ("\"" and "\\"; "\xNN" for control and non-ASCII bytes); then "<-" and the fields a
  comma text is read back into, their count first. }
program packagelist;
{$mode delphi}
uses Classes, SysUtils;

function Esc(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    case S[I] of
      '"': Result := Result + '\"';
      '\': Result := Result + '\\';
      #0..#31, #127..#255: Result := Result + '\x' + IntToHex(Ord(S[I]), 2);
    else
      Result := Result + S[I];
    end;
end;

procedure Entry(const Desc, Path, State: string);
var
  L: TStringList;
begin
  L := TStringList.Create;
  L.Add(Desc);
  L.Add(Path);
  L.Add(State);
  WriteLn('W ', Esc(L.CommaText));
  L.Free;
end;

procedure Parse(const S: string);
var
  L: TStringList;
  I: Integer;
  R: string;
begin
  L := TStringList.Create;
  L.CommaText := S;
  R := IntToStr(L.Count);
  for I := 0 to L.Count - 1 do
    R := R + ' [' + Esc(L[I]) + ']';
  WriteLn('R ', Esc(S), ' <- ', R);
  L.Free;
end;

begin
  Entry('Corvane sample components', 'C:\pkg\CorvaneSamples.dpl', '1');
  Entry('C:\pkg\a.dpl', 'C:\pkg\a.dpl', '0');
  Entry('Lights, "amber" and red', 'C:\Program Files\My pkg\x.dpl', '0');
  Entry('Zo'#$C3#$AB, 'C:\Dossier'#$C3#$A9't'#$C3#$A9'\z.dpl', '1');
  Entry('tab'#9'here', 'C:\a,b\c.dpl', '1');
  Entry('''quoted''', 'C:\q''s\q.dpl', '0');
  Parse('"Corvane sample components",C:\pkg\CorvaneSamples.dpl,1');
  Parse('a,b');
  Parse('a,b,c,d');
  Parse('a b c');
  Parse('"a ""q"" b",,1');
  Parse('"unterminated,x,1');
  Parse(' lead , trail ,1');
  Parse('');
  Parse('x,C:\p.dpl,2');
end.
