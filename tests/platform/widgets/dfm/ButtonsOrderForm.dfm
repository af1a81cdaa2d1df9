object OrderForm: TButtonsOrderForm
  Left = 200
  Top = 120
  ActiveControl = PhoneEdit
  AutoScroll = False
  BorderStyle = bsDialog
  Caption = 'Order Entry'
  ClientHeight = 161
  ClientWidth = 296
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object AlignLeft: TSpeedButton
    Left = 8
    Top = 8
    Width = 25
    Height = 22
    GroupIndex = 1
    Down = True
    Caption = 'L'
  end
  object AlignCenter: TSpeedButton
    Left = 33
    Top = 8
    Width = 25
    Height = 22
    GroupIndex = 1
    Caption = 'C'
  end
  object AlignRight: TSpeedButton
    Left = 58
    Top = 8
    Width = 25
    Height = 22
    GroupIndex = 1
    Caption = 'R'
  end
  object BoldButton: TSpeedButton
    Left = 96
    Top = 8
    Width = 25
    Height = 22
    AllowAllUp = True
    GroupIndex = 2
    Caption = 'B'
    Flat = True
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object NewButton: TSpeedButton
    Left = 136
    Top = 8
    Width = 65
    Height = 22
    Caption = 'New line'
    Margin = 2
    Spacing = -1
  end
  object PhoneEdit: TMaskEdit
    Left = 8
    Top = 48
    Width = 121
    Height = 21
    EditMask = '!\(999\)000-0000;1;_'
    MaxLength = 13
    TabOrder = 0
    Text = '(415)555-1212'
  end
  object DateEdit: TMaskEdit
    Left = 144
    Top = 48
    Width = 65
    Height = 21
    EditMask = '!99/99/00;1;_'
    MaxLength = 8
    TabOrder = 1
    Text = '  /  /  '
  end
  object ZipEdit: TMaskEdit
    Left = 224
    Top = 48
    Width = 65
    Height = 21
    EditMask = '00000\-9999;0;*'
    MaxLength = 10
    TabOrder = 2
    Text = '90504'
  end
  object OkButton: TBitBtn
    Left = 48
    Top = 120
    Width = 75
    Height = 25
    TabOrder = 3
    Kind = bkOK
  end
  object CancelButton: TBitBtn
    Left = 128
    Top = 120
    Width = 75
    Height = 25
    TabOrder = 4
    Kind = bkCancel
  end
  object SendButton: TBitBtn
    Left = 208
    Top = 120
    Width = 81
    Height = 25
    Caption = '&Send'
    ModalResult = 1
    TabOrder = 5
    Layout = blGlyphRight
  end
end
