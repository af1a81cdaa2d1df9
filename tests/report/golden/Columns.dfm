object ColumnsForm: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  Caption = 'Columns'
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Scaled = False
  PixelsPerInch = 96
  object Report: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    DataSet = Cities
    Font.Height = -13
    Font.Name = 'Arial'
    Options = [FirstPageHeader, LastPageFooter]
    Page.Columns = 2
    Page.PaperSize = A4
    ReportTitle = 'Cities'
    Units = MM
    Zoom = 100
    object Title: TRPBand
      Left = 48
      Top = 48
      Width = 698
      Height = 40
      Size.Values = (
        105.833333
        1846.791667)
      BandType = rbTitle
      object TitleText: TRPLabel
        Left = 0
        Top = 6
        Width = 300
        Height = 22
        Size.Values = (
          58.208333
          0.000000
          15.875000
          793.750000)
        AutoSize = False
        Caption = 'Cities by country'
        Font.Height = -19
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
    end
    object ColumnHeader: TRPBand
      Left = 48
      Top = 88
      Width = 338
      Height = 26
      Size.Values = (
        68.791667
        894.291667)
      BandType = rbColumnHeader
      Frame.DrawBottom = True
      object CityCaption: TRPLabel
        Left = 0
        Top = 4
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          0.000000
          10.583333
          317.500000)
        AutoSize = False
        Caption = 'City'
      end
      object PopulationCaption: TRPLabel
        Left = 200
        Top = 4
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          529.166667
          10.583333
          317.500000)
        Alignment = taRightJustify
        AutoSize = False
        Caption = 'Population'
      end
    end
    object CountryGroup: TRPGroup
      Left = 48
      Top = 114
      Width = 338
      Height = 28
      Size.Values = (
        74.083333
        894.291667)
      Expression = '[Country]'
      FooterBand = CountryFooter
      ForceNewPage = True
      Master = Report
      object Country: TRPDBText
        Left = 0
        Top = 4
        Width = 200
        Height = 19
        Size.Values = (
          50.270833
          0.000000
          10.583333
          529.166667)
        AutoSize = False
        Font.Height = -15
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
        DataSet = Cities
        DataField = 'Country'
      end
    end
    object Detail: TRPBand
      Left = 48
      Top = 142
      Width = 338
      Height = 24
      Size.Values = (
        63.500000
        894.291667)
      BandType = rbDetail
      HasChild = True
      object Marker: TRPShape
        Left = 2
        Top = 6
        Width = 10
        Height = 10
        Size.Values = (
          26.458333
          5.291667
          15.875000
          26.458333)
        Brush.Color = clNavy
        Shape = rpsRectangle
      end
      object City: TRPDBText
        Left = 20
        Top = 3
        Width = 150
        Height = 19
        Size.Values = (
          50.270833
          52.916667
          7.937500
          396.875000)
        AutoSize = False
        DataSet = Cities
        DataField = 'City'
      end
      object Population: TRPDBText
        Left = 200
        Top = 3
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          529.166667
          7.937500
          317.500000)
        Alignment = taRightJustify
        AutoSize = False
        DataSet = Cities
        DataField = 'Population'
        Mask = '#,##0'
      end
    end
    object DetailChild: TRPChildBand
      Left = 48
      Top = 166
      Width = 338
      Height = 10
      Size.Values = (
        26.458333
        894.291667)
      ParentBand = Detail
      object Underline: TRPShape
        Left = 20
        Top = 2
        Width = 300
        Height = 6
        Size.Values = (
          15.875000
          52.916667
          5.291667
          793.750000)
        Pen.Color = clGray
        Shape = rpsHorLine
      end
    end
    object CountryFooter: TRPBand
      Left = 48
      Top = 176
      Width = 338
      Height = 28
      Size.Values = (
        74.083333
        894.291667)
      BandType = rbGroupFooter
      object CountryTotalCaption: TRPLabel
        Left = 20
        Top = 4
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          52.916667
          10.583333
          317.500000)
        AutoSize = False
        Caption = 'Country total'
      end
      object CountryTotal: TRPExpr
        Left = 200
        Top = 4
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          529.166667
          10.583333
          317.500000)
        Alignment = taRightJustify
        AutoSize = False
        ResetAfterPrint = True
        Expression = 'SUM([Population])'
        Mask = '#,##0'
      end
    end
    object PageFooter: TRPBand
      Left = 48
      Top = 260
      Width = 698
      Height = 30
      Size.Values = (
        79.375000
        1846.791667)
      BandType = rbPageFooter
      object PageNumber: TRPSysData
        Left = 0
        Top = 4
        Width = 60
        Height = 19
        Size.Values = (
          50.270833
          0.000000
          10.583333
          158.750000)
        Data = rpsPageNumber
        Text = 'Page '
      end
    end
    object Summary: TRPBand
      Left = 48
      Top = 204
      Width = 338
      Height = 34
      Size.Values = (
        89.958333
        894.291667)
      BandType = rbSummary
      object GrandCaption: TRPLabel
        Left = 20
        Top = 4
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          52.916667
          10.583333
          317.500000)
        AutoSize = False
        Caption = 'All cities'
      end
      object GrandTotal: TRPExpr
        Left = 200
        Top = 4
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          529.166667
          10.583333
          317.500000)
        Alignment = taRightJustify
        AutoSize = False
        Expression = 'SUM([Population])'
        Mask = '#,##0'
      end
      object Average: TRPExpr
        Left = 200
        Top = 20
        Width = 120
        Height = 19
        Size.Values = (
          50.270833
          529.166667
          52.916667
          317.500000)
        Alignment = taRightJustify
        AutoSize = False
        Expression = 'AVERAGE([Population])'
        Mask = '#,##0.0'
      end
    end
  end
  object Cities: TQuery
    Active = True
    DatabaseName = 'Columns.db'
    SQL.Strings = (
      'SELECT Country, City, Population FROM cities ORDER BY Country, City')
  end
end
