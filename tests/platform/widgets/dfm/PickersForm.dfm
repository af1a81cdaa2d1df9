object PickersForm: TForm
  Left = 200
  Top = 120
  Width = 440
  Height = 300
  Caption = 'Appointment'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object CoolBar1: TCoolBar
    Left = 0
    Top = 0
    Width = 432
    Height = 56
    AutoSize = True
    Bands = <
      item
        Control = FindEdit
        ImageIndex = -1
        MinHeight = 21
        Text = 'Find'
        Width = 240
      end
      item
        Break = False
        Control = GoButton
        ImageIndex = -1
        Width = 120
      end
      item
        Color = clInfoBk
        ImageIndex = -1
        MinWidth = 60
        ParentColor = False
        Text = 'Notes'
        Width = 180
      end>
    Constraints.MinHeight = 30
    OnChange = CoolBar1Change
    object FindEdit: TEdit
      Left = 40
      Top = 2
      Width = 190
      Height = 21
      TabOrder = 0
    end
    object GoButton: TButton
      Left = 260
      Top = 2
      Width = 75
      Height = 25
      Caption = 'Go'
      TabOrder = 1
    end
  end
  object DueDate: TDateTimePicker
    Left = 8
    Top = 72
    Width = 186
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    CalAlignment = dtaLeft
    Date = 45366.437500000000000000
    Time = 45366.437500000000000000
    ShowCheckbox = True
    Checked = False
    Constraints.MinWidth = 120
    DateFormat = dfShort
    DateMode = dmComboBox
    Kind = dtkDate
    MaxDate = 47848
    MinDate = 36526
    ParseInput = False
    TabOrder = 1
    OnChange = DueDateChange
  end
  object StartTime: TDateTimePicker
    Left = 8
    Top = 104
    Width = 120
    Height = 21
    CalAlignment = dtaRight
    Date = 45366.437500000000000000
    Time = 45366.437500000000000000
    DateFormat = dfLong
    DateMode = dmUpDown
    Kind = dtkTime
    ParseInput = True
    TabOrder = 2
    OnUserInput = StartTimeUserInput
  end
  object Busy: TAnimate
    Left = 220
    Top = 72
    Width = 48
    Height = 32
    Active = True
    Anchors = [akTop, akRight]
    Center = False
    Constraints.MinWidth = 48
    FileName = 'CLIP'
    StopFrame = 4
    OnStop = BusyStop
  end
end
