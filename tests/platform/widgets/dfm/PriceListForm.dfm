object PriceListForm: TGridsTestForm
  Left = 100
  Top = 80
  ActiveControl = Prices
  AutoScroll = False
  BorderStyle = bsSingle
  Caption = 'Price List'
  ClientHeight = 240
  ClientWidth = 360
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Prices: TStringGrid
    Left = 8
    Top = 8
    Width = 344
    Height = 180
    ColCount = 4
    DefaultRowHeight = 20
    FixedColor = clSilver
    RowCount = 12
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goEditing, goTabs]
    ScrollBars = ssVertical
    TabOrder = 0
    OnDrawCell = PricesDrawCell
    ColWidths = (
      40
      120
      80
      80)
  end
  object Swatches: TDrawGrid
    Left = 8
    Top = 196
    Width = 344
    Height = 36
    ColCount = 8
    DefaultColWidth = 40
    DefaultRowHeight = 16
    FixedCols = 0
    RowCount = 1
    FixedRows = 0
    GridLineWidth = 2
    ScrollBars = ssNone
    TabOrder = 1
    OnDrawCell = SwatchesDrawCell
  end
end
