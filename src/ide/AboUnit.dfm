object AboutForm: TAboutForm
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsNone
  ClientHeight = 209
  ClientWidth = 292
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Arial'
  Font.Style = []
  FormStyle = fsStayOnTop
  KeyPreview = True
  Position = poScreenCenter
  Scaled = False
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 292
    Height = 209
    Align = alClient
    TabOrder = 0
    object Image1: TImage
      Left = 1
      Top = 1
      Width = 290
      Height = 207
      Align = alClient
      OnClick = Image1Click
    end
    object Label1: TLabel
      Left = 5
      Top = 6
      Width = 111
      Height = 16
      Caption = 'Corvane Report'
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
    object Label2: TLabel
      Left = 6
      Top = 26
      Width = 156
      Height = 16
      Caption = 'Version 1.75 (Beta 4) '
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
    object Label3: TLabel
      Left = 5
      Top = 46
      Width = 229
      Height = 16
      Caption = 'by the Orrin Company developers'
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
    object URLLabel1: TLabel
      Left = 4
      Top = 189
      Width = 277
      Height = 16
      Cursor = crHandPoint
      Caption = 'https://www.orrin-company.example/corvane'
      Font.Color = clNavy
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold, fsUnderline]
      ParentFont = False
      Transparent = True
      OnClick = URLLabel1Click
    end
  end
end
