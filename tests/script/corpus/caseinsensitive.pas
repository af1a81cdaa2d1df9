PROGRAM CaseInsensitive;
USES scriptrt;
VAR
  MyValue: Integer;
BEGIN
  myvalue := 3;
  MYVALUE := MyValue * 2;
  IF myValue = 6 THEN print('six') ELSE Print('other');
  FOR myvalue := 1 TO 2 DO PRINT(MyValue);
END.
