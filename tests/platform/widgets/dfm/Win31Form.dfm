object Win31Form: TWin31Form
  Left = 200
  Top = 120
  Width = 560
  Height = 400
  ActiveControl = Tree
  Caption = 'Report Layout'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Columns: THeader
    Left = 8
    Top = 8
    Width = 250
    Height = 20
    BorderStyle = bsNone
    Sections.Sections = (
      #0'110'#0'Name'
      #0'64'#0'Size'
      #0'70'#0'Modified')
    TabOrder = 0
    OnSized = ColumnsSized
  end
  object Tree: TOutline
    Left = 8
    Top = 32
    Width = 250
    Height = 150
    Lines.Strings = (
      'Reports'
      #9'Sales'
      #9#9'By region'
      #9'Stock'
      'Settings')
    OnExpand = TreeExpand
    Anchors = [akLeft, akTop, akBottom]
    Constraints.MinHeight = 100
    TabOrder = 1
    ScrollBars = ssVertical
  end
  object Options: TTabbedNotebook
    Left = 270
    Top = 8
    Width = 270
    Height = 180
    PageIndex = 1
    TabFont.Charset = DEFAULT_CHARSET
    TabFont.Color = clBtnText
    TabFont.Height = -11
    TabFont.Name = 'MS Sans Serif'
    TabFont.Style = []
    TabOrder = 2
    object TTabPage
      Left = 4
      Top = 24
      Caption = 'General'
    end
    object TTabPage
      Left = 4
      Top = 24
      Caption = 'Paper'
      object Paper: TListBox
        Left = 8
        Top = 8
        Width = 121
        Height = 97
        ItemHeight = 13
        Items.Strings = (
          'A4'
          'Letter')
        TabOrder = 0
      end
    end
  end
  object Steps: TNotebook
    Left = 270
    Top = 200
    Width = 270
    Height = 120
    PageIndex = 1
    TabOrder = 3
    object TPage
      Left = 0
      Top = 0
      Caption = 'Start'
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Finish'
    end
  end
  object Sheets: TTabSet
    Left = 8
    Top = 330
    Width = 530
    Height = 21
    Tabs.Strings = (
      'Summary'
      'Detail'
      'Totals')
    TabIndex = 1
    OnChange = SheetsChange
  end
end
