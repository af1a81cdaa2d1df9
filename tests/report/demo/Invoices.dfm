object InvoicesForm: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  Caption = 'Invoices'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Scaled = False
  PixelsPerInch = 96
  TextHeight = 13
  object Report: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    DataSet = Invoices
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Arial'
    Font.Style = []
    Frame.Color = 0
    Options = [FirstPageHeader, LastPageFooter]
    Page.Columns = 1
    Page.Orientation = poPortrait
    Page.PaperSize = A4
    Page.Values = (
      127.000000000000000000
      2970.000000000000000000
      127.000000000000000000
      2100.000000000000000000
      127.000000000000000000
      127.000000000000000000
      0.000000000000000000)
    PrintIfEmpty = False
    PrinterSettings.Copies = 1
    PrinterSettings.Duplex = False
    PrinterSettings.OutputBin = First
    PrinterSettings.FirstPage = 0
    PrinterSettings.LastPage = 0
    ReportTitle = 'Invoices'
    SnapToGrid = True
    Units = MM
    Zoom = 100
    object PageHeader: TRPBand
      Left = 48
      Top = 48
      Width = 698
      Height = 34
      Color = clWhite
      Frame.Color = 0
      Frame.DrawBottom = True
      Size.Values = (
        90.000000000000000000
        1846.791666666666742458)
      BandType = rbPageHeader
      object CustomerCaption: TRPLabel
        Left = 0
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          0.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        AutoSize = False
        Color = clWhite
        WordWrap = True
        Caption = 'Customer'
        FontSize = 10
      end
      object InvoiceCaption: TRPLabel
        Left = 265
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          700.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        AutoSize = False
        Color = clWhite
        WordWrap = True
        Caption = 'Invoice'
        FontSize = 10
      end
      object AmountCaption: TRPLabel
        Left = 416
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          1100.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        Alignment = taRightJustify
        AutoSize = False
        Color = clWhite
        WordWrap = True
        Caption = 'Amount'
        FontSize = 10
      end
    end
    object CustomerGroup: TRPGroup
      Left = 48
      Top = 82
      Width = 698
      Height = 30
      Color = clWhite
      Frame.Color = 0
      Size.Values = (
        80.000000000000000000
        1846.791666666666742458)
      Expression = '[Customer]'
      FooterBand = CustomerFooter
      Master = Report
      object Customer: TRPDBText
        Left = 0
        Top = 4
        Width = 302
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          0.000000000000000000
          10.000000000000000000
          800.000000000000000000)
        AutoSize = False
        Color = clWhite
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
        WordWrap = True
        DataSet = Invoices
        DataField = 'Customer'
        FontSize = 10
      end
    end
    object Detail: TRPBand
      Left = 48
      Top = 112
      Width = 698
      Height = 49
      Color = clWhite
      Frame.Color = 0
      Size.Values = (
        130.000000000000000000
        1846.791666666666742458)
      BandType = rbDetail
      object Invoice: TRPDBText
        Left = 265
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          700.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        AutoSize = False
        Color = clWhite
        WordWrap = True
        DataSet = Invoices
        DataField = 'Invoice'
        FontSize = 10
      end
      object Amount: TRPDBText
        Left = 416
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          1100.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        Alignment = taRightJustify
        AutoSize = False
        Color = clWhite
        WordWrap = True
        DataSet = Invoices
        DataField = 'Amount'
        Mask = '0.00'
        FontSize = 10
      end
      object Note: TRPDBText
        Left = 38
        Top = 26
        Width = 643
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          100.000000000000000000
          70.000000000000000000
          1700.000000000000000000)
        AutoSize = False
        AutoStretch = True
        Color = clWhite
        WordWrap = True
        DataSet = Invoices
        DataField = 'Note'
        FontSize = 10
      end
    end
    object CustomerFooter: TRPBand
      Left = 48
      Top = 161
      Width = 698
      Height = 34
      Color = clWhite
      Frame.Color = 0
      Frame.DrawTop = True
      Size.Values = (
        90.000000000000000000
        1846.791666666666742458)
      BandType = rbGroupFooter
      object SubtotalCaption: TRPLabel
        Left = 265
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          700.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        AutoSize = False
        Color = clWhite
        WordWrap = True
        Caption = 'Subtotal'
        FontSize = 10
      end
      object Subtotal: TRPExpr
        Left = 416
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          1100.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        Alignment = taRightJustify
        AutoSize = False
        Color = clWhite
        WordWrap = True
        ResetAfterPrint = True
        Expression = 'SUM([Amount])'
        Mask = '0.00'
        FontSize = 10
      end
    end
    object PageFooter: TRPBand
      Left = 48
      Top = 233
      Width = 698
      Height = 30
      Color = clWhite
      Frame.Color = 0
      Size.Values = (
        80.000000000000000000
        1846.791666666666742458)
      BandType = rbPageFooter
      object PageNumber: TRPSysData
        Left = 0
        Top = 4
        Width = 3
        Height = 1
        Frame.Color = 0
        Size.Values = (
          1.667000000000000037
          0.000000000000000000
          10.000000000000000000
          8.333000000000000185)
        AutoSize = True
        Color = clWhite
        Data = rpsPageNumber
        Text = 'Page '
        FontSize = 10
      end
    end
    object Summary: TRPBand
      Left = 48
      Top = 195
      Width = 698
      Height = 38
      Color = clWhite
      Frame.Color = 0
      Size.Values = (
        100.000000000000000000
        1846.791666666666742458)
      BandType = rbSummary
      object TotalCaption: TRPLabel
        Left = 265
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          700.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        AutoSize = False
        Color = clWhite
        WordWrap = True
        Caption = 'Grand total'
        FontSize = 10
      end
      object GrandTotal: TRPExpr
        Left = 416
        Top = 4
        Width = 113
        Height = 19
        Frame.Color = 0
        Size.Values = (
          50.000000000000000000
          1100.000000000000000000
          10.000000000000000000
          300.000000000000000000)
        Alignment = taRightJustify
        AutoSize = False
        Color = clWhite
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
        WordWrap = True
        Expression = 'SUM([Amount])'
        Mask = '0.00'
        FontSize = 10
      end
    end
  end
  object Invoices: TQuery
    Active = True
    DatabaseName = 'Invoices.db'
    SQL.Strings = (
      
        'SELECT Customer, Invoice, Amount, Note FROM invoices ORDER BY Cu' +
        'stomer, Invoice')
  end
end
