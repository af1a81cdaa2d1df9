{ Expected values for StringsTest.cpp, made with Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp strings.pas && /tmp/strings > strings.txt
  Strings are printed C-escaped ("\r", "\t", "\"", "\xNN" for other control and non-ASCII bytes), a list
  as its items in brackets. }
program strings;
{$mode delphi}
uses Classes, SysUtils;

function Esc(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    case S[I] of
      #13: Result := Result + '\r';
      #10: Result := Result + '\n';
      #9: Result := Result + '\t';
      '"': Result := Result + '\"';
      '\': Result := Result + '\\';
      #0..#8, #11, #12, #14..#31, #127..#255: Result := Result + '\x' + IntToHex(Ord(S[I]), 2);
    else
      Result := Result + S[I];
    end;
end;

function Items(L: TStrings): string;
var
  I: Integer;
begin
  Result := '';
  for I := 0 to L.Count - 1 do Result := Result + '[' + Esc(L[I]) + ']';
end;

procedure TextSet(const T: string);
var
  L: TStringList;
begin
  L := TStringList.Create;
  L.Text := T;
  WriteLn('SetText'#9'"', Esc(T), '"'#9, Items(L));
  L.Free;
end;

procedure CommaGet(const A: array of string);
var
  L: TStringList;
  I: Integer;
begin
  L := TStringList.Create;
  for I := 0 to High(A) do L.Add(A[I]);
  WriteLn('CommaText'#9, Items(L), #9'"', Esc(L.CommaText), '"');
  L.Free;
end;

procedure CommaSet(const T: string);
var
  L: TStringList;
begin
  L := TStringList.Create;
  L.CommaText := T;
  WriteLn('SetCommaText'#9'"', Esc(T), '"'#9, Items(L));
  L.Free;
end;

var
  L: TStringList;
begin
  TextSet('a'#13#10'b'); TextSet('a'#10#13'b'); TextSet('a'#13#13'b'); TextSet('a'#13#10); TextSet(#13#10);
  TextSet('a'#10'b'#13); TextSet(''); TextSet('a'#13#10#13#10); TextSet(#$C3#$A4#10#$E2#$82#$AC);

  CommaGet(['a', '', 'b']); CommaGet(['']); CommaGet([]); CommaGet(['a b', 'c"d', 'e,f', '', 'x']);
  CommaGet(['', '']); CommaGet([#9'x']); CommaGet([#$C3#$A4#$C3#$B6]); CommaGet(['it''s']);

  CommaSet('a,,b'); CommaSet('a,'); CommaSet('a, '); CommaSet(','); CommaSet(''); CommaSet('""'); CommaSet('  a  ,  b  ');
  CommaSet('a b c'); CommaSet('"a"b,c'); CommaSet('"a""b" c'); CommaSet('"unterminated'); CommaSet('a,"",b');
  CommaSet('a , , b'); CommaSet(' , '); CommaSet('a'#13#10'b'#9'c'); CommaSet('"x, y"');

  L := TStringList.Create;
  L.Add('a'); L.Add('b c'); L.Add('it''s'); L.Add('x;y');
  L.Delimiter := ';';
  L.QuoteChar := '''';
  WriteLn('DelimitedText'#9, Items(L), #9'"', Esc(L.DelimitedText), '"'#9'"', Esc(L.CommaText), '"');
  L.Free;
end.
