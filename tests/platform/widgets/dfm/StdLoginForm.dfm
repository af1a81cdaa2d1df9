object LoginForm: TStdLoginForm
  Left = 245
  Top = 108
  ActiveControl = UserEdit
  AutoScroll = False
  BorderStyle = bsDialog
  Caption = 'Connect to Database'
  ClientHeight = 352
  ClientWidth = 312
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object UserLabel: TLabel
    Left = 16
    Top = 20
    Width = 54
    Height = 13
    Caption = '&User name:'
    FocusControl = UserEdit
  end
  object PasswordLabel: TLabel
    Left = 16
    Top = 52
    Width = 49
    Height = 13
    Caption = '&Password:'
    FocusControl = PasswordEdit
  end
  object HintLabel: TLabel
    Left = 16
    Top = 84
    Width = 280
    Height = 26
    AutoSize = False
    Caption = 
      'The server named in the alias is asked; leave the password empty' +
      ' for a trusted login.'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clGrayText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    ParentFont = False
    WordWrap = True
  end
  object UserEdit: TEdit
    Left = 96
    Top = 16
    Width = 200
    Height = 21
    CharCase = ecUpperCase
    MaxLength = 30
    TabOrder = 0
    Text = 'SYSDBA'
  end
  object PasswordEdit: TEdit
    Left = 96
    Top = 48
    Width = 200
    Height = 21
    PasswordChar = '*'
    TabOrder = 1
  end
  object RememberBox: TCheckBox
    Left = 16
    Top = 116
    Width = 200
    Height = 17
    Caption = '&Remember the password'
    Checked = True
    State = cbChecked
    TabOrder = 2
  end
  object NotesMemo: TMemo
    Left = 16
    Top = 140
    Width = 280
    Height = 57
    Lines.Strings = (
      'Last connected: yesterday'
      'Server: ORCL')
    ScrollBars = ssVertical
    TabOrder = 3
  end
  object ProtocolBox: TGroupBox
    Left = 16
    Top = 204
    Width = 137
    Height = 65
    Caption = 'Pro&tocol'
    TabOrder = 4
    object TcpRadio: TRadioButton
      Left = 12
      Top = 18
      Width = 113
      Height = 17
      Caption = 'TCP/IP'
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object PipeRadio: TRadioButton
      Left = 12
      Top = 40
      Width = 113
      Height = 17
      Caption = 'Named pipe'
      TabOrder = 1
    end
  end
  object IsolationGroup: TRadioGroup
    Left = 164
    Top = 204
    Width = 132
    Height = 65
    Caption = 'Isolation'
    ItemIndex = 1
    Items.Strings = (
      'Dirty read'
      'Read committed'
      'Repeatable')
    TabOrder = 5
  end
  object TimeoutText: TStaticText
    Left = 16
    Top = 284
    Width = 65
    Height = 17
    BorderStyle = sbsSunken
    Caption = 'T&imeout (s):'
    FocusControl = TimeoutBar
    TabOrder = 6
  end
  object TimeoutBar: TScrollBar
    Left = 96
    Top = 284
    Width = 200
    Height = 17
    LargeChange = 10
    Max = 120
    Min = 5
    PageSize = 0
    Position = 30
    TabOrder = 7
  end
  object OkButton: TButton
    Left = 140
    Top = 316
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 8
  end
  object CancelButton: TButton
    Left = 221
    Top = 316
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 9
  end
end
