object MainForm: TMainForm
  Left = 0
  Top = 0
  Width = 509
  Height = 154
  Caption = 'Corvane Report'
  KeyPreview = True
  Menu = MainMenu
  Scaled = False
  OnCreate = FormCreate
  object Bevel1: TBevel
    Left = 0
    Top = 0
    Width = 509
    Height = 3
    Align = alTop
    Shape = bsTopLine
  end
  object ButtonPanel: TPanel
    Left = 0
    Top = 3
    Width = 107
    Height = 105
    Align = alLeft
    BevelOuter = bvNone
    TabOrder = 0
    object NewButton: TSpeedButton
      Left = 3
      Top = 2
      Width = 25
      Height = 25
      Hint = 'New form'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object OpenButton: TSpeedButton
      Tag = 1
      Left = 28
      Top = 2
      Width = 25
      Height = 25
      Hint = 'Open'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object SaveButton: TSpeedButton
      Tag = 2
      Left = 53
      Top = 2
      Width = 25
      Height = 25
      Hint = 'Save'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object RunButton: TSpeedButton
      Tag = 3
      Left = 78
      Top = 2
      Width = 25
      Height = 25
      Hint = 'Run'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object CutButton: TSpeedButton
      Tag = 4
      Left = 3
      Top = 27
      Width = 25
      Height = 25
      Hint = 'Cut'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object CopyButton: TSpeedButton
      Tag = 5
      Left = 28
      Top = 27
      Width = 25
      Height = 25
      Hint = 'Copy'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object PasteButton: TSpeedButton
      Tag = 6
      Left = 53
      Top = 27
      Width = 25
      Height = 25
      Hint = 'Paste'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
    object BrowseButton: TSpeedButton
      Tag = 7
      Left = 78
      Top = 27
      Width = 25
      Height = 25
      Hint = 'Object Browser'
      Flat = True
      ShowHint = True
      OnClick = ButtonClick
    end
  end
  object OCSplitter1: TOCSplitter
    Left = 107
    Top = 3
    Width = 3
    Height = 105
    MinSize = 107
  end
  object Palette: TOCCompPalette
    Left = 110
    Top = 3
    Width = 391
    Height = 105
    Align = alClient
    TabOrder = 1
  end
  object MainMenu: TMainMenu
    Left = 216
    Top = 32
  end
  object PopupMenu1: TPopupMenu
    OnPopup = PopupMenu1Popup
    Left = 248
    Top = 32
  end
end
