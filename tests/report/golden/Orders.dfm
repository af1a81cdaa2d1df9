object OrdersForm: TForm
  Left = 0
  Top = 0
  Width = 320
  Height = 240
  Caption = 'Orders'
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Scaled = False
  PixelsPerInch = 96
  object Report: TRPReport
    Left = 0
    Top = 0
    Width = 794
    Height = 1123
    DataSet = Customers
    Font.Height = -13
    Font.Name = 'Arial'
    Options = [FirstPageHeader, LastPageFooter]
    Page.PaperSize = A4
    ReportTitle = 'Orders'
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
        Caption = 'Customers, their contacts and orders'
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
    object ContactsHeader: TRPBand
      Left = 48
      Top = 88
      Width = 698
      Height = 24
      Size.Values = (
        63.500000
        1846.791667)
      BandType = rbGroupHeader
      object ContactsCaption: TRPLabel
        Left = 40
        Top = 4
        Width = 200
        Height = 19
        Size.Values = (
          50.270833
          105.833333
          10.583333
          529.166667)
        AutoSize = False
        Caption = 'Contacts'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsItalic]
        ParentFont = False
      end
    end
    object Contacts: TRPSubDetail
      Left = 48
      Top = 112
      Width = 698
      Height = 24
      Size.Values = (
        63.500000
        1846.791667)
      DataSet = ContactsQuery
      HeaderBand = ContactsHeader
      Master = Report
      PrintBefore = True
      object Contact: TRPDBText
        Left = 60
        Top = 4
        Width = 200
        Height = 19
        Size.Values = (
          50.270833
          158.750000
          10.583333
          529.166667)
        AutoSize = False
        DataSet = ContactsQuery
        DataField = 'Contact'
      end
      object Phone: TRPDBText
        Left = 280
        Top = 4
        Width = 160
        Height = 19
        Size.Values = (
          50.270833
          740.833333
          10.583333
          423.333333)
        AutoSize = False
        DataSet = ContactsQuery
        DataField = 'Phone'
      end
    end
    object Detail: TRPBand
      Left = 48
      Top = 136
      Width = 698
      Height = 30
      Size.Values = (
        79.375000
        1846.791667)
      BandType = rbDetail
      Frame.DrawTop = True
      object Name: TRPDBText
        Left = 0
        Top = 6
        Width = 260
        Height = 19
        Size.Values = (
          50.270833
          0.000000
          15.875000
          687.916667)
        AutoSize = False
        DataSet = Customers
        DataField = 'Name'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object City: TRPDBText
        Left = 280
        Top = 6
        Width = 160
        Height = 19
        Size.Values = (
          50.270833
          740.833333
          15.875000
          423.333333)
        AutoSize = False
        DataSet = Customers
        DataField = 'City'
      end
    end
    object Orders: TRPSubDetail
      Left = 48
      Top = 166
      Width = 698
      Height = 24
      Size.Values = (
        63.500000
        1846.791667)
      DataSet = OrdersQuery
      FooterBand = OrdersFooter
      Master = Report
      object OrderNo: TRPDBText
        Left = 60
        Top = 4
        Width = 100
        Height = 19
        Size.Values = (
          50.270833
          158.750000
          10.583333
          264.583333)
        AutoSize = False
        DataSet = OrdersQuery
        DataField = 'OrderNo'
      end
      object Amount: TRPDBText
        Left = 340
        Top = 4
        Width = 100
        Height = 19
        Size.Values = (
          50.270833
          899.583333
          10.583333
          264.583333)
        Alignment = taRightJustify
        AutoSize = False
        DataSet = OrdersQuery
        DataField = 'Amount'
        Mask = '0.00'
      end
    end
    object OrdersFooter: TRPBand
      Left = 48
      Top = 190
      Width = 698
      Height = 28
      Size.Values = (
        74.083333
        1846.791667)
      BandType = rbGroupFooter
      object OrdersCaption: TRPLabel
        Left = 60
        Top = 4
        Width = 200
        Height = 19
        Size.Values = (
          50.270833
          158.750000
          10.583333
          529.166667)
        AutoSize = False
        Caption = 'Orders of the customer'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsItalic]
        ParentFont = False
      end
      object OrdersTotal: TRPExpr
        Left = 340
        Top = 4
        Width = 100
        Height = 19
        Size.Values = (
          50.270833
          899.583333
          10.583333
          264.583333)
        Alignment = taRightJustify
        AutoSize = False
        Master = Orders
        ResetAfterPrint = True
        Expression = 'SUM([Amount])'
        Mask = '0.00'
      end
    end
    object Summary: TRPBand
      Left = 48
      Top = 218
      Width = 698
      Height = 34
      Size.Values = (
        89.958333
        1846.791667)
      BandType = rbSummary
      object TotalCaption: TRPLabel
        Left = 60
        Top = 6
        Width = 200
        Height = 19
        Size.Values = (
          50.270833
          158.750000
          15.875000
          529.166667)
        AutoSize = False
        Caption = 'All orders'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object GrandTotal: TRPExpr
        Left = 340
        Top = 6
        Width = 100
        Height = 19
        Size.Values = (
          50.270833
          899.583333
          15.875000
          264.583333)
        Alignment = taRightJustify
        AutoSize = False
        Master = Orders
        Expression = 'SUM([Amount])'
        Mask = '0.00'
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
      end
    end
    object PageFooter: TRPBand
      Left = 48
      Top = 252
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
  object Customers: TQuery
    Active = True
    DatabaseName = 'Orders.db'
    SQL.Strings = (
      'SELECT Id, Name, City FROM customers ORDER BY Id')
  end
  object CustomersSource: TDataSource
    DataSet = Customers
  end
  object ContactsQuery: TQuery
    Active = True
    DatabaseName = 'Orders.db'
    DataSource = CustomersSource
    SQL.Strings = (
      'SELECT Contact, Phone FROM contacts WHERE CustId = :Id ORDER BY Contact')
  end
  object OrdersQuery: TQuery
    Active = True
    DatabaseName = 'Orders.db'
    DataSource = CustomersSource
    SQL.Strings = (
      'SELECT OrderNo, Amount FROM orders WHERE CustId = :Id ORDER BY OrderNo')
  end
end
