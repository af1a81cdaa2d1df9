object PaletteWin32Form: TPaletteForm
  Left = 8
  Top = 8
  ActiveControl = TabControl1
  AutoScroll = False
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Win32 and Win 3.1'
  ClientHeight = 560
  ClientWidth = 760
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
    Width = 760
    Height = 29
    ButtonWidth = 55
    Caption = 'ToolBar1'
    ShowCaptions = True
    TabOrder = 0
    object NewButton: TToolButton
      Left = 0
      Top = 0
      Caption = 'New'
    end
    object Separator1: TToolButton
      Left = 55
      Top = 0
      Width = 8
      Caption = 'Separator1'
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
  object TabControl1: TTabControl
    Left = 8
    Top = 37
    Width = 240
    Height = 90
    TabOrder = 1
    Tabs.Strings = (
      'Odd pages'
      'Even pages'
      'Cover')
    TabIndex = 1
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 135
    Width = 240
    Height = 120
    ActivePage = GeneralSheet
    TabOrder = 2
    object GeneralSheet: TTabSheet
      Caption = 'General'
      object SheetLabel: TLabel
        Left = 12
        Top = 12
        Width = 120
        Height = 13
        Caption = 'A label on the first sheet'
      end
    end
    object LayoutSheet: TTabSheet
      Caption = 'Layout'
    end
  end
  object TreeView1: TTreeView
    Left = 8
    Top = 263
    Width = 240
    Height = 120
    Indent = 19
    TabOrder = 3
    Items.Data = {
      03000000220000000000000000000000FFFFFFFFFFFFFFFF0000000002000000
      09446F63756D656E7473200000000100000001000000FFFFFFFFFFFFFFFF0000
      000000000000074C657474657273200000000100000001000000FFFFFFFFFFFF
      FFFF0000000000000000075265706F727473210000000000000000000000FFFF
      FFFFFFFFFFFF0000000001000000085069637475726573200000000200000002
      000000FFFFFFFFFFFFFFFF000000000000000007486F6C696461791E00000000
      00000000000000FFFFFFFFFFFFFFFF0000000000000000054D75736963}
  end
  object ListView1: TListView
    Left = 8
    Top = 391
    Width = 240
    Height = 130
    Columns = <
      item
        Caption = 'Name'
        Width = 90
      end
      item
        Alignment = taRightJustify
        Caption = 'Size'
        Width = 60
      end
      item
        Caption = 'Modified'
        Width = 80
      end>
    Items.Data = {
      A20000000300000001000000FFFFFFFFFFFFFFFF02000000000000000A627564
      6765742E786C73053234204B420A323032342D30332D303101000000FFFFFFFF
      FFFFFFFF02000000000000000A6C65747465722E646F63053132204B420A3230
      32342D30322D313101000000FFFFFFFFFFFFFFFF0200000000000000096E6F74
      65732E7478740431204B420A323032342D30312D3035FFFFFFFFFFFFFFFFFFFF
      FFFF}
    TabOrder = 4
    ViewStyle = vsReport
  end
  object TrackBar1: TTrackBar
    Left = 256
    Top = 37
    Width = 230
    Height = 33
    Max = 200
    Min = 10
    PageSize = 10
    Frequency = 10
    Position = 100
    TabOrder = 5
    ThumbLength = 16
  end
  object ProgressBar1: TProgressBar
    Left = 256
    Top = 78
    Width = 230
    Height = 16
    Position = 35
    TabOrder = 6
  end
  object UpDown1: TUpDown
    Left = 256
    Top = 102
    Width = 17
    Height = 24
    Min = 1
    Max = 99
    Position = 5
    TabOrder = 7
  end
  object HeaderControl1: THeaderControl
    Left = 280
    Top = 104
    Width = 206
    Height = 20
    Align = alNone
    Sections = <
      item
        Text = 'Printer'
        Width = 110
      end
      item
        Alignment = taRightJustify
        Text = 'Pages'
        Width = 70
      end>
  end
  object TabSet1: TTabSet
    Left = 256
    Top = 134
    Width = 230
    Height = 21
    Tabs.Strings = (
      'Summary'
      'Detail'
      'Totals')
    TabIndex = 1
  end
  object Outline1: TOutline
    Left = 256
    Top = 163
    Width = 230
    Height = 110
    Lines.Strings = (
      'Reports'
      #9'Sales'
      #9#9'By region'
      #9'Stock'
      'Settings')
    TabOrder = 8
  end
  object TabbedNotebook1: TTabbedNotebook
    Left = 256
    Top = 281
    Width = 230
    Height = 140
    PageIndex = 1
    TabFont.Charset = DEFAULT_CHARSET
    TabFont.Color = clBtnText
    TabFont.Height = -11
    TabFont.Name = 'MS Sans Serif'
    TabFont.Style = []
    TabOrder = 9
    object TTabPage
      Left = 4
      Top = 24
      Caption = 'General'
    end
    object TTabPage
      Left = 4
      Top = 24
      Caption = 'Paper'
      object PaperList: TListBox
        Left = 8
        Top = 8
        Width = 121
        Height = 70
        ItemHeight = 13
        Items.Strings = (
          'A4'
          'Letter')
        TabOrder = 0
      end
    end
  end
  object Notebook1: TNotebook
    Left = 256
    Top = 429
    Width = 230
    Height = 60
    PageIndex = 1
    TabOrder = 10
    object TPage
      Left = 0
      Top = 0
      Caption = 'Start'
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Finish'
      object FinishLabel: TLabel
        Left = 8
        Top = 8
        Width = 150
        Height = 13
        Caption = 'The notebook'#39's second page'
      end
    end
  end
  object Header1: THeader
    Left = 256
    Top = 497
    Width = 230
    Height = 20
    Sections.Sections = (
      #0'100'#0'Name'
      #0'64'#0'Size'
      #0'60'#0'Type')
    TabOrder = 11
  end
  object DirectoryListBox1: TDirectoryListBox
    Left = 494
    Top = 37
    Width = 258
    Height = 110
    FileList = FileListBox1
    ItemHeight = 16
    TabOrder = 12
  end
  object FileListBox1: TFileListBox
    Left = 494
    Top = 155
    Width = 258
    Height = 110
    ItemHeight = 16
    ShowGlyphs = True
    TabOrder = 13
  end
  object DriveComboBox1: TDriveComboBox
    Left = 494
    Top = 273
    Width = 258
    Height = 19
    DirList = DirectoryListBox1
    TabOrder = 14
  end
  object FilterComboBox1: TFilterComboBox
    Left = 494
    Top = 301
    Width = 258
    Height = 21
    FileList = FileListBox1
    Filter = 'All files (*.*)|*.*|Reports (*.rpt)|*.rpt'
    TabOrder = 15
  end
  object DateTimePicker1: TDateTimePicker
    Left = 494
    Top = 330
    Width = 125
    Height = 21
    Date = 45366
    Time = 45366
    TabOrder = 16
  end
  object HotKey1: THotKey
    Left = 627
    Top = 331
    Width = 125
    Height = 19
    HotKey = 16467
    Modifiers = [hkCtrl]
    TabOrder = 17
  end
  object RichEdit1: TRichEdit
    Left = 494
    Top = 358
    Width = 258
    Height = 56
    Lines.Strings = (
      'Rich edit: the report'#39's notes'
      'Second line')
    TabOrder = 18
  end
  object CoolBar1: TCoolBar
    Left = 494
    Top = 420
    Width = 258
    Height = 30
    Align = alNone
    AutoSize = True
    Bands = <
      item
        ImageIndex = -1
        Text = 'Cool band'
        Width = 254
      end>
  end
  object Animate1: TAnimate
    Left = 494
    Top = 460
    Width = 80
    Height = 60
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 541
    Width = 760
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
