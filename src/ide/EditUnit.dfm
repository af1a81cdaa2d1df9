object EditForm: TEditForm
  Left = 200
  Top = 120
  Width = 560
  Height = 420
  KeyPreview = True
  object PageControl: TPageControl
    Left = 0
    Top = 0
    Width = 552
    Height = 374
    Align = alClient
    TabOrder = 0
    OnChange = PageChange
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 374
    Width = 552
    Height = 19
    Panels = <
      item
        Alignment = taRightJustify
        Width = 60
      end
      item
        Alignment = taRightJustify
        Width = 60
      end
      item
        Width = 50
      end>
  end
  object SyntaxParser: TOCParser
    Options = [poParseResWords]
    ResWords.Strings = (
      'and'
      'exports'
      'mod'
      'shr'
      'array'
      'file'
      'nil'
      'string'
      'as'
      'finalization'
      'not'
      'stringresource'
      'asm'
      'finally'
      'object'
      'then'
      'begin'
      'for'
      'of'
      'threadvar'
      'case'
      'function'
      'or'
      'to'
      'class'
      'goto'
      'out'
      'try'
      'const'
      'if'
      'packed'
      'type'
      'constructor'
      'implementation'
      'procedure'
      'unit'
      'destructor'
      'in'
      'program'
      'until'
      'dispinterface'
      'inherited'
      'property'
      'uses'
      'div'
      'initialization'
      'raise'
      'var'
      'do'
      'inline'
      'record'
      'while'
      'downto'
      'interface'
      'repeat'
      'with'
      'else'
      'is'
      'resourcestring'
      'xor'
      'end'
      'label'
      'set'
      'except'
      'library'
      'shl'
      'absolute'
      'external'
      'pascal'
      'safecall'
      'abstract'
      'far'
      'private'
      'stdcall'
      'assembler'
      'forward'
      'protected'
      'stored'
      'automated'
      'index'
      'public'
      'virtual'
      'cdecl'
      'message'
      'published'
      'write'
      'default'
      'name'
      'read'
      'writeonly'
      'dispid'
      'near'
      'readonly'
      'dynamic'
      'nodefault'
      'register'
      'export'
      'override'
      'resident'
      'private'
      'protected'
      'public'
      'published'
      'automated')
    Left = 16
    Top = 40
  end
  object ValueSource: TMemoSource
    TabStops = '9,17'
    Delimeters = '{}+-/*():=,;><$.#[]^@&~|%'''
    Left = 48
    Top = 40
  end
  object SampleMemoSource: TMemoSource
    TabStops = '9,17'
    Left = 80
    Top = 40
  end
  object ValueMemo: TOCMemo
    Left = 16
    Top = 80
    Width = 100
    Height = 60
    Visible = False
    GutterBrush.Color = clBtnFace
    MarginPen.Color = clGrayText
    Options = [moDrawMargin, moDrawGutter, moThumbTracking, moColorSyntax]
    ScrollBars = ssBoth
    SearchMatchStyle = 8
    SelectionStyle = 9
    TextStyles = <
      item
        Name = 'Whitespace'
        Font.Color = clBlack
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'String'
        Font.Color = clMaroon
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Comment'
        Font.Color = clGray
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Identifier'
        Font.Color = clBlack
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Integer'
        Font.Color = clGreen
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Float'
        Font.Color = clGreen
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Reserwed words'
        Font.Color = clNavy
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Delimeters'
        Font.Color = clBlack
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Search Match'
        Color = clBlack
        Font.Color = clYellow
        Font.Height = -17
        Font.Name = 'Courier'
      end
      item
        Name = 'Selected Text'
        Color = clNavy
        Font.Color = clWhite
        Font.Height = -17
        Font.Name = 'Courier'
      end>
  end
  object SampleMemo: TOCMemo
    Left = 120
    Top = 80
    Width = 100
    Height = 60
    Visible = False
  end
  object PopupMenu1: TPopupMenu
    OnPopup = PopupMenu1Popup
    Left = 112
    Top = 40
    object ClosePage1: TMenuItem
      Caption = '&Close Page'
      ShortCut = 32882
      OnClick = ClosePageClick
    end
    object ReadOnly1: TMenuItem
      Caption = 'Read &Only'
      Visible = False
      OnClick = ReadOnlyClick
    end
    object OpenFileatCursor1: TMenuItem
      Caption = 'Open &File at Cursor'
      Enabled = False
    end
    object NewEditWindow1: TMenuItem
      Caption = '&New Edit Window'
      Enabled = False
    end
    object BrowseSymbolatCursor1: TMenuItem
      Caption = '&Browse Symbol at Cursor'
      Enabled = False
    end
    object TopicSearch1: TMenuItem
      Caption = 'Topic &Search'
      Enabled = False
    end
    object AddtoInterface1: TMenuItem
      Caption = 'Add to &Interface...'
      Enabled = False
    end
    object ToggleBreakpoint1: TMenuItem
      Caption = 'Toggle Brea&kpoint'
      Enabled = False
    end
    object RuntoCursor1: TMenuItem
      Caption = 'R&un to Cursor'
      Enabled = False
    end
    object EvaluateModify1: TMenuItem
      Caption = '&Evaluate/Modify...'
      Enabled = False
    end
    object AddWatchatCursor1: TMenuItem
      Caption = '&Add Watch at Cursor...'
      Enabled = False
    end
    object ViewasForm1: TMenuItem
      Caption = '&View as Form'
      Enabled = False
    end
    object Properties1: TMenuItem
      Caption = 'P&roperties'
      Enabled = False
    end
  end
end
