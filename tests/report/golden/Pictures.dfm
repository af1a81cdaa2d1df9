object PicturesForm: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  Caption = 'Pictures'
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Scaled = False
  PixelsPerInch = 96
  object Report: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    DataSet = Notes
    Font.Height = -13
    Font.Name = 'Arial'
    Options = [FirstPageHeader, LastPageFooter]
    Page.PaperSize = A4
    ReportTitle = 'Pictures'
    Units = MM
    Zoom = 100
    object PageHeader: TRPBand
      Left = 48
      Top = 48
      Width = 698
      Height = 40
      Size.Values = (
        105.833333
        1846.791667)
      BandType = rbPageHeader
      object Heading: TRPLabel
        Left = 0
        Top = 4
        Width = 400
        Height = 22
        Size.Values = (
          58.208333
          0.000000
          10.583333
          1058.333333)
        AutoSize = False
        Caption = 'Notes with pictures in their text'
        Font.Height = -19
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object Rule: TRPShape
        Left = 0
        Top = 30
        Width = 698
        Height = 6
        Size.Values = (
          15.875000
          0.000000
          79.375000
          1846.791667)
        Shape = rpsHorLine
      end
    end
    object Detail: TRPBand
      Left = 48
      Top = 88
      Width = 698
      Height = 40
      Size.Values = (
        105.833333
        1846.791667)
      BandType = rbDetail
      object Title: TRPDBText
        Left = 0
        Top = 4
        Width = 100
        Height = 19
        Size.Values = (
          50.270833
          0.000000
          10.583333
          264.583333)
        AutoSize = False
        DataSet = Notes
        DataField = 'Title'
      end
      object Body: TRPDBRichText
        Left = 110
        Top = 4
        Width = 500
        Height = 20
        Size.Values = (
          52.916667
          291.041667
          10.583333
          1322.916667)
        AutoStretch = True
        DataSet = Notes
        DataField = 'Body'
      end
    end
    object PageFooter: TRPBand
      Left = 48
      Top = 128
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
  end
  object Notes: TQuery
    Active = True
    DatabaseName = 'Pictures.db'
    SQL.Strings = (
      'SELECT Id, Title, Body FROM notes ORDER BY Id')
  end
end
