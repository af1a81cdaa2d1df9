object ListsForm: TListsForm
  Left = 200
  Top = 120
  Width = 436
  Height = 260
  ActiveControl = Countries
  Caption = 'Report Options'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Countries: TListBox
    Left = 8
    Top = 8
    Width = 137
    Height = 209
    ItemHeight = 13
    Items.Strings = (
      'Austria'
      'Belgium'
      'Denmark'
      'France'
      'Germany'
      'Italy'
      'Norway'
      'Spain')
    MultiSelect = True
    Sorted = True
    TabOrder = 0
    OnClick = CountriesClick
  end
  object Colour: TComboBox
    Left = 160
    Top = 8
    Width = 145
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'Black'
      'Navy'
      'Maroon'
      'Olive')
    TabOrder = 1
    OnChange = ColourChange
  end
  object Options: TCheckListBox
    Left = 160
    Top = 40
    Width = 257
    Height = 89
    OnClickCheck = OptionsClickCheck
    ItemHeight = 13
    Items.Strings = (
      'Print headers'
      'Print footers'
      'Print page numbers'
      'Shade alternate rows')
    TabOrder = 2
  end
end
