object ComCtrlsForm: TForm
  Left = 200
  Top = 120
  Width = 480
  Height = 360
  Caption = 'Print Options'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 472
    Height = 29
    ButtonWidth = 55
    Caption = 'ToolBar1'
    Flat = True
    ShowCaptions = True
    TabOrder = 0
    object NewButton: TToolButton
      Left = 0
      Top = 0
      Caption = 'New'
    end
    object ToolButton2: TToolButton
      Left = 55
      Top = 0
      Width = 8
      Caption = 'ToolButton2'
      Style = tbsSeparator
    end
    object PortraitButton: TToolButton
      Left = 63
      Top = 0
      Caption = 'Portrait'
      Down = True
      Grouped = True
      Style = tbsCheck
    end
    object LandscapeButton: TToolButton
      Left = 118
      Top = 0
      Caption = 'Landscape'
      Grouped = True
      Style = tbsCheck
    end
  end
  object HeaderControl1: THeaderControl
    Left = 0
    Top = 29
    Width = 472
    Height = 17
    Sections = <
      item
        Text = 'Printer'
        Width = 160
      end
      item
        Alignment = taRightJustify
        Text = 'Pages'
        Width = 80
      end>
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 52
    Width = 456
    Height = 225
    ActivePage = LayoutSheet
    TabOrder = 1
    object LayoutSheet: TTabSheet
      Caption = 'Layout'
      object CopiesLabel: TLabel
        Left = 12
        Top = 16
        Width = 35
        Height = 13
        Caption = 'Copies:'
      end
      object ScaleLabel: TLabel
        Left = 12
        Top = 56
        Width = 30
        Height = 13
        Caption = 'Scale:'
      end
      object CopiesEdit: TEdit
        Left = 80
        Top = 12
        Width = 41
        Height = 21
        TabOrder = 0
        Text = '1'
      end
      object CopiesUpDown: TUpDown
        Left = 121
        Top = 12
        Width = 15
        Height = 21
        Associate = CopiesEdit
        Min = 1
        Max = 99
        Position = 1
        TabOrder = 1
      end
      object ScaleTrackBar: TTrackBar
        Left = 76
        Top = 48
        Width = 200
        Height = 33
        Max = 200
        Min = 10
        PageSize = 10
        Frequency = 10
        Position = 100
        TabOrder = 2
        ThumbLength = 16
      end
      object TabControl1: TTabControl
        Left = 12
        Top = 92
        Width = 420
        Height = 93
        TabOrder = 3
        Tabs.Strings = (
          'Odd pages'
          'Even pages')
        TabIndex = 0
      end
    end
    object PaperSheet: TTabSheet
      Caption = 'Paper'
      ImageIndex = 1
      object PaperMemo: TMemo
        Left = 0
        Top = 0
        Width = 448
        Height = 197
        Align = alClient
        Lines.Strings = (
          'A4, 210 x 297 mm')
        TabOrder = 0
      end
    end
    object HiddenSheet: TTabSheet
      Caption = 'Advanced'
      ImageIndex = 2
      TabVisible = False
    end
  end
  object ProgressBar1: TProgressBar
    Left = 8
    Top = 284
    Width = 456
    Height = 16
    Position = 35
    Smooth = True
    TabOrder = 2
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 314
    Width = 472
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 200
      end
      item
        Alignment = taCenter
        Bevel = pbRaised
        Text = 'Page 1 of 3'
        Width = 100
      end
      item
        Width = 50
      end>
    SimplePanel = False
  end
end
