object RPProgressForm: TRPProgressForm
  Left = 300
  Top = 200
  BorderStyle = bsDialog
  Caption = 'Printing progress'
  ClientHeight = 84
  ClientWidth = 147
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  object Info: TLabel
    Left = 0
    Top = 28
    Width = 145
    Height = 13
    Alignment = taCenter
    AutoSize = False
  end
  object CancelButton: TButton
    Left = 36
    Top = 52
    Width = 75
    Height = 25
    Caption = 'Cancel'
    TabOrder = 0
  end
end
