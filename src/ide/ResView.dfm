object FormResources: TFormResources
  Left = 0
  Top = 0
  Width = 281
  Height = 320
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSizeToolWin
  object TreeResources: TTreeView
    Left = 0
    Top = 0
    Width = 273
    Height = 293
    Align = alClient
    HideSelection = False
    Indent = 19
    ReadOnly = True
    TabOrder = 0
    OnDblClick = TreeResourcesDblClick
    OnKeyDown = TreeResourcesKeyDown
  end
end
