object OptForm: TOptForm
  Left = 240
  Top = 160
  BorderStyle = bsDialog
  Caption = 'Properties'
  ClientHeight = 346
  ClientWidth = 459
  Position = poScreenCenter
  object PageControl1: TPageControl
    Left = 8
    Top = 8
    Width = 443
    Height = 296
    TabOrder = 0
    object Preferences: TTabSheet
      Caption = 'Preferences'
      object InspGroup: TGroupBox
        Left = 8
        Top = 8
        Width = 200
        Height = 150
        Caption = 'Object inspector:'
        TabOrder = 0
        object RadioDelStyle: TOCPropRadioButton
          Left = 12
          Top = 18
          Width = 176
          Height = 18
          PropName = 'Style'
          Caption = 'Delphi style'
          CheckedValue = 'isDelphi'
          TabOrder = 0
        end
        object RadioVBStyle: TOCPropRadioButton
          Left = 12
          Top = 38
          Width = 176
          Height = 18
          LinkedEditor = RadioDelStyle
          PropName = 'Style'
          Caption = 'VB style'
          CheckedValue = 'isVB'
          TabOrder = 1
        end
        object SmartPopupCheck: TOCPropCheckBox
          Left = 12
          Top = 62
          Width = 176
          Height = 18
          LinkedEditor = RadioDelStyle
          PropName = 'options.oiSmartPopup'
          Caption = 'Smart Popup'
          TabOrder = 2
        end
        object GroupsCheck: TOCPropCheckBox
          Left = 12
          Top = 82
          Width = 176
          Height = 18
          LinkedEditor = RadioDelStyle
          PropName = 'options.oiUseGroups'
          Caption = 'Show categories'
          TabOrder = 3
        end
        object AliasesButton: TButton
          Left = 12
          Top = 112
          Width = 84
          Height = 25
          Caption = 'Edit aliases'
          TabOrder = 4
        end
        object DescriptionsButton: TButton
          Left = 100
          Top = 112
          Width = 92
          Height = 25
          Caption = 'Edit descriptions'
          TabOrder = 5
        end
      end
      object DesignerGroup: TGroupBox
        Left = 216
        Top = 8
        Width = 212
        Height = 150
        Caption = 'Form designer:'
        TabOrder = 1
        object GridXLabel: TLabel
          Left = 12
          Top = 92
          Width = 60
          Height = 13
          Caption = 'Grid step &X'
          FocusControl = GridXEdit
        end
        object GridYLabel: TLabel
          Left = 12
          Top = 118
          Width = 60
          Height = 13
          Caption = 'Grid step &Y'
          FocusControl = GridYEdit
        end
        object DispGridCheck: TOCPropCheckBox
          Left = 12
          Top = 18
          Width = 190
          Height = 18
          PropName = 'showgrid'
          Caption = 'Display &grid'
          TabOrder = 0
        end
        object SnapCheck: TOCPropCheckBox
          Left = 12
          Top = 38
          Width = 190
          Height = 18
          LinkedEditor = DispGridCheck
          PropName = 'snaptogrid'
          Caption = 'Sna&p to grid'
          TabOrder = 1
        end
        object CaptionsCheck: TOCPropCheckBox
          Left = 12
          Top = 58
          Width = 190
          Height = 18
          LinkedEditor = DispGridCheck
          PropName = 'showcaptions'
          Caption = 'Sho&w component captions'
          TabOrder = 2
        end
        object GridXEdit: TOCPropEditor
          Left = 100
          Top = 88
          Width = 64
          Height = 21
          LinkedEditor = DispGridCheck
          PropName = 'gridstepx'
          TabOrder = 3
        end
        object GridYEdit: TOCPropEditor
          Left = 100
          Top = 114
          Width = 64
          Height = 21
          LinkedEditor = DispGridCheck
          PropName = 'gridstepy'
          TabOrder = 4
        end
      end
    end
    object Editor: TTabSheet
      Caption = 'Editor'
      object EditorGroup: TGroupBox
        Left = 8
        Top = 8
        Width = 420
        Height = 218
        Caption = 'Editor options:'
        TabOrder = 0
        object AutoIndentEdit: TOCPropCheckBox
          Left = 12
          Top = 18
          Width = 196
          Height = 17
          PropName = 'options.soAutoIndent'
          Caption = '&Auto indent mode'
          TabOrder = 0
        end
        object InsertModeCheck: TOCPropCheckBox
          Left = 12
          Top = 36
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = '&Insert mode'
          TabOrder = 1
        end
        object TabCharCheck: TOCPropCheckBox
          Left = 12
          Top = 54
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = 'Use tab cha&racter'
          TabOrder = 2
        end
        object SmartTabCheck: TOCPropCheckBox
          Left = 12
          Top = 72
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soSmartTab'
          Caption = 'S&mart tab'
          TabOrder = 3
        end
        object OptimalFillCheck: TOCPropCheckBox
          Left = 12
          Top = 90
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = '&Optimal fill'
          TabOrder = 4
        end
        object BackUnindentCheck: TOCPropCheckBox
          Left = 12
          Top = 108
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soBackUnindents'
          Caption = 'Backspace &unindents'
          TabOrder = 5
        end
        object CursorTabsCheck: TOCPropCheckBox
          Left = 12
          Top = 126
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = '&Cursor through tabs'
          TabOrder = 6
        end
        object GroupUndoCheck: TOCPropCheckBox
          Left = 12
          Top = 144
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soGroupUndo'
          Caption = '&Group undo'
          TabOrder = 7
        end
        object BeyondEofCheck: TOCPropCheckBox
          Left = 12
          Top = 162
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soBeyondFileEnd'
          Caption = 'Cursor beyond &EOF'
          TabOrder = 8
        end
        object UndoAfterSaveCheck: TOCPropCheckBox
          Left = 12
          Top = 180
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soUndoAfterSave'
          Caption = 'Undo after sa&ve'
          TabOrder = 9
        end
        object TrailingCheck: TOCPropCheckBox
          Left = 216
          Top = 18
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = '&Keep trailing blanks'
          TabOrder = 10
        end
        object BriefCheck: TOCPropCheckBox
          Left = 216
          Top = 36
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = '&Brief regular expressions'
          TabOrder = 11
        end
        object PersistentCheck: TOCPropCheckBox
          Left = 216
          Top = 54
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = '&Persistent blocks'
          TabOrder = 12
        end
        object OverwriteCheck: TOCPropCheckBox
          Left = 216
          Top = 72
          Width = 196
          Height = 17
          PropName = 'options'
          Caption = 'Over&write blocks'
          TabOrder = 13
        end
        object DblClickEdit: TOCPropCheckBox
          Left = 216
          Top = 90
          Width = 196
          Height = 17
          PropName = 'options.moDblClickLine'
          Caption = '&Double click line'
          TabOrder = 14
        end
        object FindAtCursorCheck: TOCPropCheckBox
          Left = 216
          Top = 108
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soFindTextAtCursor'
          Caption = 'Find te&xt at cursor'
          TabOrder = 15
        end
        object ForceCutCopyCheck: TOCPropCheckBox
          Left = 216
          Top = 126
          Width = 196
          Height = 17
          LinkedEditor = AutoIndentEdit
          PropName = 'options.soForceCutCopy'
          Caption = '&Force cut and copy enabled'
          TabOrder = 16
        end
        object SyntaxCheck: TOCPropCheckBox
          Left = 216
          Top = 144
          Width = 196
          Height = 17
          LinkedEditor = DblClickEdit
          PropName = 'options.moColorSyntax'
          Caption = 'Use &syntax highlight'
          TabOrder = 17
        end
      end
      object TabStopsLabel: TLabel
        Left = 16
        Top = 240
        Width = 52
        Height = 13
        Caption = '&Tab stops:'
        FocusControl = TabStopsEdit
      end
      object TabStopsEdit: TOCPropEditor
        Left = 84
        Top = 236
        Width = 160
        Height = 21
        LinkedEditor = AutoIndentEdit
        PropName = 'tabstops'
        TabOrder = 1
      end
    end
    object Display: TTabSheet
      Caption = 'Display'
      object FontLabel: TLabel
        Left = 12
        Top = 14
        Width = 60
        Height = 13
        Caption = 'Editor &font:'
        FocusControl = FontNameEdit
      end
      object SizeLabel: TLabel
        Left = 276
        Top = 14
        Width = 24
        Height = 13
        Caption = '&Size:'
        FocusControl = FontSizeEdit
      end
      object FontNameEdit: TOCPropEditor
        Left = 84
        Top = 10
        Width = 180
        Height = 21
        LinkedEditor = DblClickEdit
        PropName = 'Font.Name'
        TabOrder = 0
      end
      object FontSizeEdit: TOCPropEditor
        Left = 308
        Top = 10
        Width = 60
        Height = 21
        LinkedEditor = DblClickEdit
        PropName = 'Font.Size'
        TabOrder = 1
      end
      object MarginGroup: TGroupBox
        Left = 8
        Top = 44
        Width = 208
        Height = 140
        Caption = 'Editor margin:'
        TabOrder = 2
        object MarginColorLabel: TLabel
          Left = 12
          Top = 44
          Width = 30
          Height = 13
          Caption = 'Color:'
          FocusControl = MarginColorEdit
        end
        object MarginStyleLabel: TLabel
          Left = 12
          Top = 68
          Width = 30
          Height = 13
          Caption = 'Style:'
          FocusControl = MarginStyleEdit
        end
        object MarginWidthLabel: TLabel
          Left = 12
          Top = 92
          Width = 36
          Height = 13
          Caption = '&Width:'
          FocusControl = MarginWidthEdit
        end
        object MarginPosLabel: TLabel
          Left = 12
          Top = 116
          Width = 44
          Height = 13
          Caption = 'Position:'
          FocusControl = MarginPosEdit
        end
        object MarginVisibleCheck: TOCPropCheckBox
          Left = 12
          Top = 18
          Width = 180
          Height = 17
          LinkedEditor = DblClickEdit
          PropName = 'options.moDrawMargin'
          Caption = '&Visible'
          TabOrder = 0
        end
        object MarginColorEdit: TOCPropEditor
          Left = 72
          Top = 40
          Width = 124
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'marginpen.color'
          TabOrder = 1
        end
        object MarginStyleEdit: TOCPropEditor
          Left = 72
          Top = 64
          Width = 124
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'marginpen.style'
          TabOrder = 2
        end
        object MarginWidthEdit: TOCPropEditor
          Left = 72
          Top = 88
          Width = 124
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'marginpen.width'
          TabOrder = 3
        end
        object MarginPosEdit: TOCPropEditor
          Left = 72
          Top = 112
          Width = 124
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'marginpos'
          TabOrder = 4
        end
      end
      object GutterGroup: TGroupBox
        Left = 224
        Top = 44
        Width = 204
        Height = 140
        Caption = 'Editor gutter:'
        TabOrder = 3
        object GutterColorLabel: TLabel
          Left = 12
          Top = 44
          Width = 30
          Height = 13
          Caption = 'Color:'
          FocusControl = GutterColorEdit
        end
        object GutterStyleLabel: TLabel
          Left = 12
          Top = 68
          Width = 30
          Height = 13
          Caption = 'Style:'
          FocusControl = GutterStyleEdit
        end
        object GutterWidthLabel: TLabel
          Left = 12
          Top = 92
          Width = 36
          Height = 13
          Caption = '&Width:'
          FocusControl = GutterWidthEdit
        end
        object GutterVisibleCheck: TOCPropCheckBox
          Left = 12
          Top = 18
          Width = 180
          Height = 17
          LinkedEditor = DblClickEdit
          PropName = 'options.moDrawGutter'
          Caption = 'Visible'
          TabOrder = 0
        end
        object GutterColorEdit: TOCPropEditor
          Left = 72
          Top = 40
          Width = 120
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'gutterbrush.color'
          TabOrder = 1
        end
        object GutterStyleEdit: TOCPropEditor
          Left = 72
          Top = 64
          Width = 120
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'gutterbrush.style'
          TabOrder = 2
        end
        object GutterWidthEdit: TOCPropEditor
          Left = 72
          Top = 88
          Width = 120
          Height = 21
          LinkedEditor = DblClickEdit
          PropName = 'gutterwidth'
          TabOrder = 3
        end
      end
    end
    object Colors: TTabSheet
      Caption = 'Colors'
      object ElemNameLabel: TLabel
        Left = 176
        Top = 12
        Width = 70
        Height = 13
        Caption = 'Element &name:'
        FocusControl = ElemName
      end
      object BackColorLabel: TLabel
        Left = 176
        Top = 60
        Width = 90
        Height = 13
        Caption = 'Ba&ckground color:'
        FocusControl = BackColorEdit
      end
      object ForeColorLabel: TLabel
        Left = 176
        Top = 108
        Width = 84
        Height = 13
        Caption = '&Foreground color:'
        FocusControl = ForeColorEdit
      end
      object Elements: TOCTreeView
        Left = 8
        Top = 8
        Width = 160
        Height = 222
        Source = ElementsSource
        TabOrder = 0
      end
      object ElemName: TOCPropEditor
        Left = 176
        Top = 28
        Width = 250
        Height = 21
        PropName = 'Name'
        TabOrder = 1
      end
      object BackColorEdit: TOCPropEditor
        Left = 176
        Top = 76
        Width = 250
        Height = 21
        LinkedEditor = ElemName
        PropName = 'Color'
        TabOrder = 2
      end
      object ForeColorEdit: TOCPropEditor
        Left = 176
        Top = 124
        Width = 250
        Height = 21
        LinkedEditor = ElemName
        PropName = 'Font.Color'
        TabOrder = 3
      end
      object AttrGroup: TGroupBox
        Left = 176
        Top = 156
        Width = 250
        Height = 74
        Caption = 'Text attributes:'
        TabOrder = 4
        object BoldCheck: TOCPropCheckBox
          Left = 12
          Top = 18
          Width = 110
          Height = 17
          LinkedEditor = ElemName
          PropName = 'Font.style.fsbold'
          Caption = '&Bold'
          TabOrder = 0
        end
        object ItalicCheck: TOCPropCheckBox
          Left = 12
          Top = 36
          Width = 110
          Height = 17
          LinkedEditor = ElemName
          PropName = 'Font.style.fsitalic'
          Caption = '&Italic'
          TabOrder = 1
        end
        object UnderlineCheck: TOCPropCheckBox
          Left = 12
          Top = 54
          Width = 110
          Height = 17
          LinkedEditor = ElemName
          PropName = 'Font.style.fsunderline'
          Caption = '&Underline'
          TabOrder = 2
        end
      end
      object OpenStylesButton: TSpeedButton
        Left = 8
        Top = 236
        Width = 25
        Height = 25
        Hint = 'Load color styles'
        Caption = 'O'
        ShowHint = True
      end
      object SaveStylesButton: TSpeedButton
        Left = 34
        Top = 236
        Width = 25
        Height = 25
        Hint = 'Save color styles'
        Caption = 'S'
        ShowHint = True
      end
      object MinusButton: TSpeedButton
        Left = 116
        Top = 236
        Width = 25
        Height = 25
        Hint = 'Delete element'
        Caption = '-'
        ShowHint = True
      end
      object PlusButton: TSpeedButton
        Left = 142
        Top = 236
        Width = 25
        Height = 25
        Hint = 'Add element'
        Caption = '+'
        ShowHint = True
      end
    end
  end
  object OkButton: TButton
    Left = 216
    Top = 314
    Width = 75
    Height = 25
    Caption = 'Ok'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object CancelButton: TButton
    Left = 296
    Top = 314
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
  object HelpButton: TButton
    Left = 376
    Top = 314
    Width = 75
    Height = 25
    Caption = '&Help'
    TabOrder = 3
  end
  object ElementsSource: TOCCollectSource
  end
end
