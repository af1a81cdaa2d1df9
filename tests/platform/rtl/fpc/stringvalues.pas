{ Expected values for StringsTest.cpp and FilesTest.cpp (the native path cases), made with Free Pascal in Delphi mode:
    fpc -Mdelphi -FE/tmp stringvalues.pas && /tmp/stringvalues > stringvalues.txt
  Only ASCII inputs: FPC's AnsiString routines work on bytes, ours on UTF-8 characters. }
program stringvalues;
{$mode delphi}
uses SysUtils;

function Show(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    if (S[I] < ' ') or (S[I] > '~') then
      Result := Result + '#' + IntToStr(Ord(S[I]))
    else
      Result := Result + S[I];
  Result := '"' + Result + '"';
end;

procedure Cmp(const A, B: string);
begin
  WriteLn('Compare', #9, Show(A), #9, Show(B), #9, CompareStr(A, B), #9, CompareText(A, B), #9,
    SameText(A, B));
end;

procedure Int(const S: string);
var
  V: Integer;
  V64: Int64;
  OK, OK64: Boolean;
begin
  OK := TryStrToInt(S, V);
  OK64 := TryStrToInt64(S, V64);
  Write('StrToInt', #9, Show(S), #9);
  if OK then Write(V) else Write('error');
  Write(#9);
  if OK64 then WriteLn(V64) else WriteLn('error');
end;

procedure Bool(const S: string);
var
  B: Boolean;
begin
  Write('StrToBool', #9, Show(S), #9);
  if TryStrToBool(S, B) then WriteLn(B) else WriteLn('error');
end;

procedure Quote(const S: string);
var
  P: PChar;
  R: string;
begin
  P := PChar(S);
  R := AnsiExtractQuotedStr(P, '''');
  WriteLn('Extract', #9, Show(S), #9, Show(R), #9, P - PChar(S), #9, Show(AnsiDequotedStr(S, '''')));
end;

procedure Path(const S: string);
begin
  WriteLn('Path', #9, Show(S), #9, Show(ExtractFilePath(S)), #9, Show(ExtractFileDir(S)), #9,
    Show(ExtractFileName(S)), #9, Show(ExtractFileExt(S)), #9, Show(ChangeFileExt(S, '.new')));
end;

begin
  Cmp('abc', 'abd'); Cmp('abc', 'ab'); Cmp('a', 'B'); Cmp('ABC', 'abc'); Cmp('', 'x'); Cmp('[', 'a');
  Cmp('_', 'A'); Cmp('a'#200, 'a'#100);
  Int('0'); Int('  42  '); Int('-2147483648'); Int('2147483647'); Int('2147483648'); Int('-2147483649');
  Int('$7FFFFFFF'); Int('$80000000'); Int('$FFFFFFFF'); Int('$100000000'); Int('0x1F'); Int('0X1f');
  Int('-$10'); Int('+7'); Int(''); Int('  '); Int('-'); Int('$'); Int('1 2'); Int('12a'); Int('0x');
  Int('9223372036854775807'); Int('-9223372036854775808'); Int('9223372036854775808');
  Int('$FFFFFFFFFFFFFFFF'); Int('$10000000000000000'); Int('- 5'); Int(#9'5'#9); Int('007');
  Bool('0'); Bool('1'); Bool('-1'); Bool('2'); Bool('0.0'); Bool('0.5'); Bool('true'); Bool('FALSE');
  Bool('yes'); Bool(''); Bool(' True'); Bool('Truth'); Bool('1e'); Bool('.');
  WriteLn('IntToHex', #9, IntToHex(255, 4), #9, IntToHex(Integer(-1), 1), #9, IntToHex(Int64(-1), 1), #9,
    IntToHex(Int64($123456789), 2), #9, IntToHex(0, 0), #9, IntToHex(Integer($8000000F), 8));
  Quote('''abc'''); Quote('''it''''s'' tail'); Quote('''open'); Quote('none'); Quote(''''''); Quote('''''''''');
  WriteLn('Trim', #9, Show(Trim(#1#9' a b '#10#0)), #9, Show(TrimLeft(#0' x ')), #9, Show(TrimRight(' x '#31)));
  WriteLn('Adjust', #9, Show(AdjustLineBreaks('a'#13'b'#10'c'#13#10'd'#10#13'e'#10#10'f'#13#13'g'#10#13#10)));
  WriteLn('Replace', #9, Show(StringReplace('aXbxc', 'x', '-', [])), #9,
    Show(StringReplace('aXbxc', 'x', '-', [rfIgnoreCase])), #9,
    Show(StringReplace('aXbxcX', 'x', '-', [rfReplaceAll, rfIgnoreCase])), #9,
    Show(StringReplace('aaaa', 'aa', 'a', [rfReplaceAll])), #9, Show(StringReplace('abc', '', '-', [rfReplaceAll])));
  WriteLn('Ident', #9, IsValidIdent('_a1'), #9, IsValidIdent('1a'), #9, IsValidIdent(''), #9,
    IsValidIdent('a.b'), #9, IsValidIdent('a b'), #9, IsValidIdent('Z_9'));
  Path('/usr/lib/file.txt'); Path('/file'); Path('/'); Path('file.tar.gz'); Path('dir.x/file');
  Path('dir/.bashrc'); Path('file.'); Path('a/b/'); Path('');
end.
