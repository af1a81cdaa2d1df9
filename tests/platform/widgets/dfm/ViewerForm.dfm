object ViewerForm: TViewerForm
  Left = 192
  Top = 114
  Width = 480
  Height = 340
  Caption = 'Picture Viewer'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Splitter1: TSplitter
    Left = 121
    Top = 33
    Width = 4
    Height = 261
    Beveled = True
    MinSize = 40
  end
  object ToolPanel: TPanel
    Left = 0
    Top = 0
    Width = 472
    Height = 33
    Align = alTop
    BevelInner = bvLowered
    BorderWidth = 2
    Caption = 'Tools'
    PopupMenu = PopupMenu1
    TabOrder = 0
    object Swatch: TShape
      Left = 8
      Top = 6
      Width = 21
      Height = 21
      Brush.Color = clRed
      Pen.Color = clNavy
      Shape = stCircle
    end
  end
  object Thumbs: TScrollBox
    Left = 0
    Top = 33
    Width = 121
    Height = 261
    VertScrollBar.Increment = 16
    Align = alLeft
    Color = clWindow
    ParentColor = False
    TabOrder = 1
    object Thumb1: TImage
      Left = 8
      Top = 8
      Width = 64
      Height = 48
      Picture.Data = {
        07544269746D617082000000424D820000000000000076000000280000000400
        00000300000001000400000000000C0000000000000000000000100000000000
        000000000000000080000080000000808000800000008000800080800000C0C0
        C000808080000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFF
        FF00CB9A0000ACB900009ACB0000}
      Stretch = True
    end
    object Thumb2: TPaintBox
      Left = 8
      Top = 400
      Width = 64
      Height = 48
      Color = clTeal
      ParentColor = False
    end
  end
  object ViewPanel: TPanel
    Left = 125
    Top = 33
    Width = 347
    Height = 261
    Align = alClient
    BevelOuter = bvLowered
    Caption = 'No picture'
    Color = clGray
    TabOrder = 2
    object Frame: TBevel
      Left = 16
      Top = 16
      Width = 313
      Height = 225
      Shape = bsFrame
    end
  end
  object MainMenu1: TMainMenu
    Left = 208
    Top = 96
    object FileMenu: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open...'
        ShortCut = 16463
        OnClick = OpenItemClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        OnClick = ExitItemClick
      end
    end
    object ViewMenu: TMenuItem
      Caption = '&View'
      object SmallItem: TMenuItem
        Caption = '&Small thumbnails'
        Checked = True
        GroupIndex = 1
        RadioItem = True
      end
      object LargeItem: TMenuItem
        Caption = '&Large thumbnails'
        GroupIndex = 1
        RadioItem = True
      end
    end
  end
  object PopupMenu1: TPopupMenu
    OnPopup = PopupMenu1Popup
    Left = 240
    Top = 96
    object CopyItem: TMenuItem
      Caption = '&Copy'
      Default = True
      ShortCut = 16451
    end
  end
end
