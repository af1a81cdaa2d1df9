object DialogsForm: TDialogsForm
  Left = 200
  Top = 120
  Width = 360
  Height = 240
  Caption = 'Report files'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object OpenDialog1: TOpenDialog
    DefaultExt = 'txt'
    Filter = 'Text files (*.txt)|*.txt|All files (*.*)|*.*'
    FilterIndex = 2
    InitialDir = 'C:\Reports'
    Options = [ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing]
    Title = 'Open a report'
    OnCanClose = OpenDialog1CanClose
    Left = 8
    Top = 8
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = 'rpt'
    FileName = 'C:\Reports\untitled.rpt'
    Filter = 'Reports (*.rpt)|*.rpt'
    HistoryList.Strings = (
      'C:\Reports\first.rpt'
      'C:\Reports\second.rpt')
    Options = [ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing]
    Left = 40
    Top = 8
  end
  object OpenPictureDialog1: TOpenPictureDialog
    Left = 72
    Top = 8
  end
  object SavePictureDialog1: TSavePictureDialog
    Filter = 'Bitmaps (*.bmp)|*.bmp'
    Left = 104
    Top = 8
  end
  object FontDialog1: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    MinFontSize = 8
    MaxFontSize = 24
    Options = [fdEffects, fdLimitSize]
    Left = 136
    Top = 8
  end
  object ColorDialog1: TColorDialog
    Ctl3D = True
    Color = clNavy
    CustomColors.Strings = (
      'ColorA=FF0000'
      'ColorB=00FF00')
    Left = 168
    Top = 8
  end
  object PrintDialog1: TPrintDialog
    Copies = 1
    MaxPage = 33
    Options = [poPageNums]
    PrintRange = prPageNums
    ToPage = 33
    Left = 200
    Top = 8
  end
  object PrinterSetupDialog1: TPrinterSetupDialog
    Left = 232
    Top = 8
  end
  object FindDialog1: TFindDialog
    FindText = 'total'
    Options = [frDown, frMatchCase]
    OnFind = FindDialog1Find
    Left = 264
    Top = 8
  end
  object ReplaceDialog1: TReplaceDialog
    Options = [frDown, frHideWholeWord]
    ReplaceText = 'sum'
    Left = 296
    Top = 8
  end
end
