program Reverse;
uses scriptrt;

function Rev(const s: String): String;
var
  i: Integer;
begin
  Result := '';
  for i := Length(s) downto 1 do
    Result := Result + Copy(s, i, 1);
end;

function IsPalindrome(const s: String): Boolean;
begin
  Result := Rev(s) = s;
end;

begin
  Print(Rev('stressed'));
  Print(IsPalindrome('racecar'), ' ', IsPalindrome('corvane'));
end.
