object MainForm: TMainForm
  Left = 0
  Top = 0
  Width = 509
  Height = 154
  Caption = 'Corvane Report'
  KeyPreview = True
  Scaled = False
end
