object SystemForm: TSystemForm
  Left = 200
  Top = 120
  AutoScroll = False
  Caption = 'Quotes'
  ClientHeight = 240
  ClientWidth = 400
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Screen: TPanel
    Left = 8
    Top = 8
    Width = 185
    Height = 120
    BevelOuter = bvLowered
    Color = clBlack
    TabOrder = 0
  end
  object Player: TMediaPlayer
    Left = 8
    Top = 136
    Width = 253
    Height = 30
    ColoredButtons = [btPlay, btPause, btStop, btNext, btPrev]
    VisibleButtons = [btPlay, btPause, btStop, btNext, btPrev, btStep, btBack]
    Anchors = [akLeft, akBottom]
    AutoRewind = False
    Constraints.MinWidth = 200
    DeviceType = dtWaveAudio
    Display = Screen
    EnabledButtons = [btPlay, btStop]
    FileName = 'C:\sounds\chime.wav'
    Shareable = True
    TabOrder = 1
    OnNotify = PlayerNotify
  end
  object Document: TOleContainer
    Left = 200
    Top = 8
    Width = 192
    Height = 120
    AllowInPlace = False
    AutoActivate = aaGetFocus
    Anchors = [akLeft, akTop, akRight, akBottom]
    Caption = 'Document'
    Constraints.MinHeight = 60
    SizeMode = smScale
    TabOrder = 2
  end
  object Prices: TDdeServerConv
    OnExecuteMacro = PricesExecuteMacro
    Left = 16
    Top = 184
  end
  object Gold: TDdeServerItem
    ServerConv = Prices
    Lines.Strings = (
      'bid 1249'
      'ask 1251')
    OnPokeData = GoldPokeData
    Left = 48
    Top = 184
  end
  object Loose: TDdeServerItem
    Lines.Strings = (
      'by the caption')
    Left = 80
    Top = 184
  end
  object Link: TDdeClientConv
    FormatChars = True
    Left = 112
    Top = 184
    LinkInfo = (
      'Service widgets_tests'
      'Topic Prices')
  end
  object GoldQuote: TDdeClientItem
    Lines.Strings = (
      'bid 1249'
      'ask 1251')
    DdeConv = Link
    DdeItem = 'Gold'
    Left = 144
    Top = 184
  end
end
