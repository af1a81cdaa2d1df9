object PaletteStandardForm: TPaletteForm
  Left = 8
  Top = 8
  ActiveControl = Button1
  AutoScroll = False
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Standard, Additional and System'
  ClientHeight = 560
  ClientWidth = 600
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
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 76
    Height = 13
    Caption = '&Customer name:'
  end
  object Edit1: TEdit
    Left = 8
    Top = 24
    Width = 185
    Height = 21
    TabOrder = 0
    Text = 'Corvane Ltd.'
  end
  object Memo1: TMemo
    Left = 8
    Top = 52
    Width = 185
    Height = 70
    Lines.Strings = (
      'Quarterly sales report'
      'Region: North'
      'Pages: 12')
    ScrollBars = ssVertical
    TabOrder = 1
  end
  object Button1: TButton
    Left = 8
    Top = 130
    Width = 90
    Height = 25
    Caption = '&Preview'
    TabOrder = 2
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 162
    Width = 185
    Height = 17
    Caption = 'Print page &headers'
    Checked = True
    State = cbChecked
    TabOrder = 3
  end
  object RadioButton1: TRadioButton
    Left = 8
    Top = 182
    Width = 185
    Height = 17
    Caption = 'Po&rtrait'
    Checked = True
    TabOrder = 4
    TabStop = True
  end
  object ListBox1: TListBox
    Left = 8
    Top = 204
    Width = 185
    Height = 80
    ItemHeight = 13
    Items.Strings = (
      'Austria'
      'Belgium'
      'Denmark'
      'France'
      'Germany'
      'Italy'
      'Norway')
    TabOrder = 5
  end
  object ComboBox1: TComboBox
    Left = 8
    Top = 292
    Width = 185
    Height = 21
    ItemHeight = 13
    Items.Strings = (
      'Landscape'
      'Portrait')
    TabOrder = 6
    Text = 'Landscape'
  end
  object ScrollBar1: TScrollBar
    Left = 8
    Top = 322
    Width = 185
    Height = 17
    LargeChange = 10
    PageSize = 0
    Position = 30
    TabOrder = 7
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 346
    Width = 185
    Height = 64
    Caption = 'Margins'
    TabOrder = 8
    object MirrorBox: TCheckBox
      Left = 12
      Top = 20
      Width = 160
      Height = 17
      Caption = 'Mirror on even pages'
      TabOrder = 0
    end
    object GutterBox: TCheckBox
      Left = 12
      Top = 40
      Width = 160
      Height = 17
      Caption = 'Gutter'
      Checked = True
      State = cbChecked
      TabOrder = 1
    end
  end
  object RadioGroup1: TRadioGroup
    Left = 8
    Top = 418
    Width = 185
    Height = 82
    Caption = 'Paper'
    ItemIndex = 1
    Items.Strings = (
      'A4'
      'Letter'
      'Legal')
    TabOrder = 9
  end
  object Panel1: TPanel
    Left = 8
    Top = 508
    Width = 185
    Height = 41
    BevelInner = bvLowered
    Caption = 'Totals panel'
    TabOrder = 10
  end
  object BitBtn1: TBitBtn
    Left = 208
    Top = 8
    Width = 90
    Height = 25
    TabOrder = 11
    Kind = bkOK
  end
  object SpeedButton1: TSpeedButton
    Left = 308
    Top = 8
    Width = 60
    Height = 25
    GroupIndex = 1
    Down = True
    Caption = 'Bold'
  end
  object MaskEdit1: TMaskEdit
    Left = 208
    Top = 42
    Width = 121
    Height = 21
    EditMask = '!\(999\)000-0000;1;_'
    MaxLength = 13
    TabOrder = 12
    Text = '(415)555-1212'
  end
  object StringGrid1: TStringGrid
    Left = 208
    Top = 72
    Width = 185
    Height = 100
    ColCount = 3
    DefaultColWidth = 58
    DefaultRowHeight = 18
    RowCount = 6
    TabOrder = 13
  end
  object DrawGrid1: TDrawGrid
    Left = 208
    Top = 180
    Width = 185
    Height = 80
    ColCount = 4
    DefaultColWidth = 40
    DefaultRowHeight = 16
    RowCount = 4
    ScrollBars = ssNone
    TabOrder = 14
  end
  object Image1: TImage
    Left = 208
    Top = 268
    Width = 56
    Height = 42
    Picture.Data = {
      07544269746D617082000000424D820000000000000076000000280000000400
      00000300000001000400000000000C0000000000000000000000100000000000
      000000000000000080000080000000808000800000008000800080800000C0C0
      C000808080000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFF
      FF00CB9A0000ACB900009ACB0000}
    Stretch = True
  end
  object Shape1: TShape
    Left = 272
    Top = 268
    Width = 56
    Height = 42
    Brush.Color = clYellow
    Pen.Color = clNavy
    Pen.Width = 2
    Shape = stRoundRect
  end
  object Bevel1: TBevel
    Left = 336
    Top = 268
    Width = 57
    Height = 42
  end
  object ScrollBox1: TScrollBox
    Left = 208
    Top = 318
    Width = 185
    Height = 76
    TabOrder = 15
    object InnerPanel: TPanel
      Left = 8
      Top = 8
      Width = 220
      Height = 90
      Caption = 'Wider than the box'
      TabOrder = 0
    end
  end
  object SplitPanel: TPanel
    Left = 208
    Top = 402
    Width = 185
    Height = 64
    BevelOuter = bvNone
    TabOrder = 16
    object LeftPane: TListBox
      Left = 0
      Top = 0
      Width = 80
      Height = 64
      Align = alLeft
      ItemHeight = 13
      Items.Strings = (
        'Left pane')
      TabOrder = 0
    end
    object Splitter1: TSplitter
      Left = 80
      Top = 0
      Width = 6
      Height = 64
      Beveled = True
    end
    object RightPane: TMemo
      Left = 86
      Top = 0
      Width = 99
      Height = 64
      Align = alClient
      Lines.Strings = (
        'Right pane')
      TabOrder = 1
    end
  end
  object StaticText1: TStaticText
    Left = 208
    Top = 476
    Width = 120
    Height = 17
    AutoSize = False
    BorderStyle = sbsSunken
    Caption = 'Static text, sunken'
    TabOrder = 17
  end
  object CheckListBox1: TCheckListBox
    Left = 408
    Top = 8
    Width = 180
    Height = 76
    ItemHeight = 14
    Items.Strings = (
      'Print headers'
      'Print footers'
      'Print page numbers'
      'Shade alternate rows')
    TabOrder = 18
  end
  object PaintBox1: TPaintBox
    Left = 408
    Top = 92
    Width = 180
    Height = 100
    OnPaint = PaintBoxPaint
  end
  object MediaPlayer1: TMediaPlayer
    Left = 408
    Top = 210
    Width = 141
    Height = 30
    VisibleButtons = [btPlay, btPause, btStop, btNext, btPrev]
    TabOrder = 19
  end
  object OleContainer1: TOleContainer
    Left = 408
    Top = 250
    Width = 185
    Height = 80
    TabOrder = 20
  end
  object MainMenu1: TMainMenu
    Left = 520
    Top = 480
    object FileMenu: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open...'
        ShortCut = 16463
      end
    end
    object EditMenu: TMenuItem
      Caption = '&Edit'
    end
    object ViewMenu: TMenuItem
      Caption = '&View'
    end
    object HelpMenu: TMenuItem
      Caption = '&Help'
    end
  end
end
