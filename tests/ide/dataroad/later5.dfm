object Form1: TForm
  Left = 300
  Top = 130
  Width = 460
  Height = 330
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object DataSetInspector1: TDataSetInspector
    Left = 8
    Top = 60
    Width = 320
    Height = 120
    Colors.BackColor = clBtnFace
    Colors.Col0Color = clBlack
    Colors.Col1Color = clNavy
    Colors.VertLineColor = clBtnShadow
    Colors.HorzLineColor = clBtnShadow
    Colors.HighlightColor = clBlack
    Colors.HighlightBkgnd = clBtnFace
    DataSource = DataSource1
    Items = <>
    Options = [oiHorzLine, oiVertLine, oiSunkenEditor, oiVertLine3D, oiUseAliases, oiUseGroups, oiSmartPopup, oiUnSorted, oiEnterMoveDown, oiTabMoveDown, oiShowAxHelp]
    OtherGroupName = 'Other'
    TabOrder = 0
    ColWidths = (
      64
      251)
  end
  object Table1: TTable
    Active = True
    DatabaseName = '@ALIAS@'
    TableName = 'customers'
    Left = 16
    Top = 16
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 56
    Top = 16
  end
  object Query1: TQuery
    DatabaseName = '@ALIAS@'
    SQL.Strings = (
      'SELECT Name FROM customers WHERE CustNo = :CustNo')
    Left = 96
    Top = 16
    ParamData = <
      item
        DataType = ftInteger
        Name = 'CustNo'
        Value = 1221
      end>
  end
end
