object ProbeForm: TProbeForm
  Left = 120
  Top = 90
  Width = 300
  Height = 200
  Caption = 'Resource probe'
  object Button1: TButton
    Left = 24
    Top = 40
    Width = 90
    Height = 25
    Caption = 'Go'
  end
end
