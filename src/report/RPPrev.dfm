object RPStandardPreview: TRPStandardPreview
  Left = 200
  Top = 120
  Width = 571
  Height = 472
  Caption = 'Preview'
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  KeyPreview = True
  Position = poScreenCenter
  ShowHint = True
  object Toolbar: TPanel
    Left = 0
    Top = 0
    Width = 563
    Height = 33
    Align = alTop
    TabOrder = 0
    object ZoomToFit: TSpeedButton
      Left = 4
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Zoom to fit'
      GroupIndex = 1
    end
    object ZoomTo100: TSpeedButton
      Left = 29
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Zoom to 100%'
      GroupIndex = 1
    end
    object ZoomToWidth: TSpeedButton
      Left = 54
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Zoom to page width'
      GroupIndex = 1
    end
    object FirstPage: TSpeedButton
      Left = 88
      Top = 4
      Width = 25
      Height = 25
      Hint = 'First Page'
    end
    object PrevPage: TSpeedButton
      Left = 113
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Previous page'
    end
    object NextPage: TSpeedButton
      Left = 138
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Next page'
    end
    object LastPage: TSpeedButton
      Left = 163
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Last page'
    end
    object PrintSetup: TSpeedButton
      Left = 197
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Printer setup'
    end
    object Print: TSpeedButton
      Left = 222
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Print'
    end
    object Save: TSpeedButton
      Left = 256
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Save'
    end
    object Load: TSpeedButton
      Left = 281
      Top = 4
      Width = 25
      Height = 25
      Hint = 'Load'
    end
    object Exit: TButton
      Left = 316
      Top = 4
      Width = 60
      Height = 25
      Cancel = True
      Caption = '&Close'
      Hint = 'Close'
      TabOrder = 0
    end
  end
  object StatusPanel: TPanel
    Left = 0
    Top = 426
    Width = 563
    Height = 19
    Align = alBottom
    BevelOuter = bvLowered
    TabOrder = 1
    object Panel1: TPanel
      Left = 435
      Top = 1
      Width = 128
      Height = 17
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 0
      object Status: TLabel
        Left = 4
        Top = 2
        Width = 60
        Height = 13
        Caption = 'Working...'
      end
    end
  end
  object RPPreview: TRPPreview
    Left = 0
    Top = 33
    Width = 563
    Height = 393
    Align = alClient
    TabOrder = 2
  end
end
