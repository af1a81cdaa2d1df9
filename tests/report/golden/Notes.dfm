object NotesForm: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  Caption = 'Notes'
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
    ReportTitle = 'Notes'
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
        Width = 300
        Height = 22
        Size.Values = (
          58.208333
          0.000000
          10.583333
          793.750000)
        AutoSize = False
        Caption = 'Notes with pictures'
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
      Height = 60
      Size.Values = (
        158.750000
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
        Width = 460
        Height = 20
        Size.Values = (
          52.916667
          291.041667
          10.583333
          1217.083333)
        AutoStretch = True
        DataSet = Notes
        DataField = 'Body'
      end
      object Picture: TRPDBImage
        Left = 600
        Top = 4
        Width = 48
        Height = 48
        Size.Values = (
          127.000000
          1587.500000
          10.583333
          127.000000)
        DataSet = Notes
        DataField = 'Pic'
        Stretch = True
      end
      object Box: TRPShape
        Left = 660
        Top = 4
        Width = 30
        Height = 30
        Size.Values = (
          79.375000
          1746.250000
          10.583333
          79.375000)
        Brush.Color = clSilver
        Shape = rpsCircle
      end
    end
    object PageFooter: TRPBand
      Left = 48
      Top = 200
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
      Top = 160
      Width = 698
      Height = 34
      Size.Values = (
        89.958333
        1846.791667)
      BandType = rbSummary
      object CountCaption: TRPLabel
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
        Caption = 'Notes printed'
      end
      object NoteCount: TRPExpr
        Left = 200
        Top = 4
        Width = 60
        Height = 19
        Size.Values = (
          50.270833
          529.166667
          10.583333
          158.750000)
        AutoSize = False
        Expression = 'COUNT'
      end
    end
  end
  object Notes: TQuery
    Active = True
    DatabaseName = 'Notes.db'
    SQL.Strings = (
      'SELECT Id, Title, Body, Pic FROM notes ORDER BY Id')
  end
end
