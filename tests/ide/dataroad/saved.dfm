object Form1: TForm1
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
  object DBGrid1: TDBGrid
    Left = 8
    Top = 60
    Width = 320
    Height = 120
    Columns = <
      item
        Alignment = taRightJustify
        FieldName = 'CustNo'
        Title.Caption = 'CustNo'
        Width = 70
      end
      item
        Alignment = taLeftJustify
        FieldName = 'Name'
        Title.Caption = 'Customer'
        Width = 244
      end
      item
        Alignment = taLeftJustify
        FieldName = 'Country'
        Title.Caption = 'Country'
        Width = 40
      end
      item
        Alignment = taRightJustify
        FieldName = 'Balance'
        Title.Caption = 'Balance'
        Width = 90
      end
      item
        Alignment = taRightJustify
        FieldName = 'Total'
        Title.Caption = 'Total'
        Width = 64
      end
      item
        Alignment = taLeftJustify
        FieldName = 'CountryName'
        Title.Caption = 'CountryName'
        Width = 124
      end>
    DataSource = DataSource1
    TabOrder = 0
    TitleFont.Charset = DEFAULT_CHARSET
    TitleFont.Color = clWindowText
    TitleFont.Height = -11
    TitleFont.Name = 'MS Sans Serif'
    TitleFont.Style = []
  end
  object Table1: TTable
    Active = True
    DatabaseName = 'Shop'
    TableName = 'customers'
    Left = 16
    Top = 16
    object Table1CustNo: TIntegerField
      FieldName = 'CustNo'
    end
    object Table1Name: TStringField
      DisplayLabel = 'Customer'
      FieldName = 'Name'
      Size = 40
    end
    object Table1Country: TStringField
      FieldName = 'Country'
      Size = 2
    end
    object Table1Balance: TFloatField
      FieldName = 'Balance'
    end
    object Table1Total: TFloatField
      FieldKind = fkCalculated
      FieldName = 'Total'
      Calculated = True
    end
    object Table1CountryName: TStringField
      FieldKind = fkLookup
      FieldName = 'CountryName'
      LookupDataSet = Table2
      LookupKeyFields = 'Code'
      LookupResultField = 'Name'
      KeyFields = 'Country'
      Lookup = True
    end
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 56
    Top = 16
  end
  object Table2: TTable
    Active = True
    DatabaseName = 'Shop'
    TableName = 'countries'
    Left = 96
    Top = 16
  end
end
