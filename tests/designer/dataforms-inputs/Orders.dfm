object Orders: TForm
  Left = 120
  Top = 80
  Width = 520
  Height = 360
  Caption = 'Orders'
  object DBGrid1: TDBGrid
    Left = 8
    Top = 8
    Width = 480
    Height = 140
    DataSource = DataSource1
    TabOrder = 0
    Columns = <
      item
        FieldName = 'CustNo'
        Width = 50
      end
      item
        FieldName = 'Name'
        Title.Caption = 'Customer'
        Width = 150
      end
      item
        FieldName = 'Country'
        PickList.Strings = (
          'DE'
          'FR')
        Width = 60
      end>
  end
  object DBGrid2: TDBGrid
    Left = 8
    Top = 160
    Width = 480
    Height = 120
    DataSource = DataSource2
    TabOrder = 1
  end
  object DataSetInspector1: TDataSetInspector
    Left = 8
    Top = 290
    Width = 240
    Height = 60
    DataSource = DataSource1
    Items = <
      item
        FieldName = 'Name'
        Title = 'Customer'
      end
      item
        FieldName = 'CountryName'
        ReadOnly = True
      end>
    TabOrder = 2
  end
  object Table1: TTable
    DatabaseName = 'CorvaneNoSuchAlias'
    TableName = 'customers'
    Left = 400
    Top = 8
    object Table1CustNo: TIntegerField
      FieldName = 'CustNo'
      Required = True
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
      Size = 30
      Lookup = True
    end
  end
  object Table2: TTable
    DatabaseName = 'CorvaneNoSuchAlias'
    TableName = 'countries'
    Left = 430
    Top = 8
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 400
    Top = 40
  end
  object Query1: TQuery
    DatabaseName = 'CorvaneNoSuchAlias'
    SQL.Strings = (
      'SELECT Item, Qty FROM orders WHERE CustNo = :CustNo AND Qty > :Least')
    Left = 400
    Top = 72
    ParamData = <
      item
        DataType = ftInteger
        Name = 'CustNo'
        ParamType = ptInput
        Value = 1221
      end
      item
        DataType = ftUnknown
        Name = 'Least'
        ParamType = ptUnknown
      end>
  end
  object StoredProc1: TStoredProc
    DatabaseName = 'CorvaneNoSuchAlias'
    StoredProcName = 'total_of'
    Left = 430
    Top = 72
    ParamData = <
      item
        DataType = ftFloat
        Name = 'Result'
        ParamType = ptResult
      end>
  end
  object ClientDataSet1: TClientDataSet
    Active = True
    Left = 400
    Top = 104
    Data = {
      3C3F786D6C2076657273696F6E3D22312E302220656E636F64696E673D225554
      462D3822207374616E64616C6F6E653D22796573223F3E0A3C44415441504143
      4B45542056657273696F6E3D22322E30223E3C4D455441444154413E3C464945
      4C44533E3C4649454C4420617474726E616D653D22496422206669656C647479
      70653D226934222F3E3C4649454C4420617474726E616D653D224E616D652220
      6669656C64747970653D22737472696E67222057494454483D223130222F3E3C
      4649454C4420617474726E616D653D225768656E22206669656C64747970653D
      226461746554696D65222F3E3C4649454C4420617474726E616D653D22506963
      22206669656C64747970653D2262696E2E6865782220535542545950453D2242
      696E617279222F3E3C4649454C4420617474726E616D653D225022206669656C
      64747970653D226669786564222057494454483D22382220444543494D414C53
      3D2232222F3E3C2F4649454C44533E3C504152414D532F3E3C2F4D4554414441
      54413E3C524F57444154413E3C524F572049643D223122204E616D653D225A6F
      C3AB22205768656E3D2232303230303130315430303A30303A30302E30303022
      205069633D2265486C362220503D22312E3233222F3E0A3C524F57204E616D65
      3D2226616D703B266C743B22205069633D22222F3E0A3C2F524F57444154413E
      3C2F444154415041434B45543E0A}
    object ClientDataSet1Id: TIntegerField
      FieldName = 'Id'
    end
    object ClientDataSet1Name: TStringField
      FieldName = 'Name'
      Size = 10
    end
  end
  object DataSource2: TDataSource
    DataSet = ClientDataSet1
    Left = 430
    Top = 104
  end
  object ClientDataSet2: TClientDataSet
    Left = 400
    Top = 136
    Data = {
      9619E0BD0100000018000000020000000000030000004100}
  end
end
