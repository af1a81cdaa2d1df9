#pragma once
// The designer unit ocfdes: TOCFormDesigner, the run-time designer of one form. It becomes the form's
// Designer, so every message of every control on the form (and of the designer's own handle, icon and
// caption windows) is offered to it first; it keeps the selection with its grab handles and gray marks,
// stands an icon for each non-visual component, paints the grid, moves, sizes, inserts, deletes, copies
// and pastes components, aligns, sizes and scales them, and writes the form with its event handler names.
// It tells the rest of the system what happens through its base class TFDesigner, over the command bus.
//
// A designed form holds no compiled code: each event property holds a method code, a small number that
// stands for a handler name of MethodNames (TMethod{Code, Form}, never called). Writing the form turns the
// codes back into names and names the form's class "T" + the form's name; reading one (a paste, a file
// opened) turns names into codes through FindMethod. Windows only.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "designer/ocfdesHandles.h"
#include "foundation/FDesigner.h"
#include "foundation/OCGen.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Forms.h"

class TPopupMenu;
class TStringList;
class TReader;
class TWriter;

CORVANE_ENUM(TDesignPermission, dpSelect, dpDelete, dpInsert, dpMove, dpResize);
using TGridStep = Byte;

CORVANE_EVENT(TDesignGetGlyphEvent, void(TObject* Sender, const String& ClassName, TBitmap* Bitmap));
CORVANE_EVENT(TDesignComponentEvent, void(TObject* Sender, TComponent* Component));
CORVANE_EVENT(TDesignMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y));
CORVANE_EVENT(TDesignMouseMoveEvent, void(TObject* Sender, TShiftState Shift, Integer X, Integer Y));
CORVANE_EVENT(TDesignKeyEvent, void(TObject* Sender, Word& Key, TShiftState Shift));
CORVANE_EVENT(TDesignPermissionEvent,
              void(TObject* Sender, TComponent* Component, Boolean& Allowed, TDesignPermission Mode));

// The bits of Permissions.
inline constexpr Byte dpbDelete = 1;  // components may be deleted
inline constexpr Byte dpbInsert = 2;  // components may be inserted or pasted

// The designer's own messages, posted to its form.
inline constexpr UINT CM_DESIGNERIDLE = WM_APP + 0x3D1;  // pending icons and a pending Modified

// The messages of the designer that the user sees.
namespace ocfdesConst {
inline constexpr const char* STooManyHandlers =
    "The form has too many event handler names: no more than %d can be used in one designer";
inline constexpr const char* SInvalidSize = "'%s' is not a valid size: give a number of pixels of 1 or more";
inline constexpr const char* SPasteFormObject = "A %s cannot be pasted onto a form: only its components can";
inline constexpr const char* SPasteNothing = "The clipboard holds no components";
}  // namespace ocfdesConst

// The most method codes a designer hands out: a larger code would be taken for a real method's address.
inline constexpr Integer MaxMethodCode = Integer(MinMethodCode) - 1;

class TOCFormDesigner : public TFDesigner {
  CORVANE_CLASS(TOCFormDesigner, TFDesigner, "ocfdes")
public:
  TOCFormDesigner();
  ~TOCFormDesigner() override;

  // ---- The designer interface

  // Message routing: true when the designer took Message, which the control then never sees.
  bool IsDesignMsg(TComponent* Sender, TMessage& Message) override;
  // OCM_MODIFIED, OnModified, and the form marked modified. Inside an update the three come once, when
  // the outermost update ends.
  void Modified() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintGrid() override;
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;
  String GetMethodName(const TMethod& Method) override;
  void GetMethods(PTypeData TypeData, const TGetStrProc& Proc) override;
  void SelectComponent(TPersistent* Instance) override;
  void SetSelections(const TComponentList& List) override;

  // ---- The operations the document manager calls (and the environment's designers override), in order

  virtual void UseUnit();
  // The gestures, X and Y in screen coordinates.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  // OnGetGlyph, else the bitmap resource named as the class or its nearest ancestor that has one.
  virtual void GetClassGlyph(const String& ClassName, TBitmap* Bitmap);
  virtual void SetModified(bool Value);
  virtual bool GetModified();
  // Hides the form with HideOnClose, then OnClose.
  virtual void CloseForm();
  // Arms the writers of the form (root class name "T" + the form's name, handler names for method codes)
  // until RestoreFormClass; they nest.
  virtual void PatchFormClass();
  virtual void RestoreFormClass();
  // A reader's OnFindMethod: the method code of MethodName.
  virtual void FindMethod(TReader& Reader, const String& MethodName, void*& Address, bool& Error);
  virtual void BeginUpdate();
  virtual void EndUpdate();
  virtual void SetReadOnly(bool Value);
  virtual bool GetReadOnly();
  virtual void SetFileName(const String& FileName);
  // Writes the form file when the form changed or has no file yet: the old file becomes the backup.
  virtual void DoSave();
  virtual bool Save();
  virtual bool SaveAs();

  // ---- Properties

  TCustomForm* DesignedForm() const;
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool Value) { FSnapToGrid = Value; }
  TGridStep GridStepX() const { return FGridStepX; }
  void SetGridStepX(Integer Value);  // a value below 2 becomes 2
  TGridStep GridStepY() const { return FGridStepY; }
  void SetGridStepY(Integer Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value);
  bool HideOnClose() const { return FHideOnClose; }
  void SetHideOnClose(bool Value) { FHideOnClose = Value; }
  Byte Permissions() const { return FPermissions; }
  // Owner of new and pasted components (nullptr: the form); only its components can be selected.
  TComponent* ComponentOwner() const { return FComponentOwner; }
  void SetComponentOwner(TComponent* Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }
  TPopupMenu* DesignMenu() const { return FDesignMenu.get(); }
  Integer ChangeCount() const { return FChangeCount; }

  // The selected components (controls and non-visual ones) in selection order, and what the inspector shows.
  TList* Selection() const { return FSelection.get(); }
  TList* InspectorSelection() const { return FInspectorSelection.get(); }
  TControlHandles* Handles() const { return FHandles.get(); }
  TList* Icons() const { return FIcons.get(); }
  TComponentContainer* IconOf(TComponent* Component) const;
  TWinControl* InsertParent() const { return FInsertParent; }
  bool Banding() const { return FBanding; }
  bool Dragging() const { return FDragging; }
  const TRect& BandRect() const { return FBandRect; }

  // Event binding and files.
  const TStringList* MethodNames() const { return FMethodNames.get(); }
  Integer NextMethodCode() const { return FNextMethodCode; }
  bool KeepMethodTable() const { return FKeepMethodTable; }
  void SetKeepMethodTable(bool Value) { FKeepMethodTable = Value; }
  bool Named() const { return FNamed; }
  void SetNamed(bool Value) { FNamed = Value; }
  const String& BaseFileName() const { return FBaseFileName; }
  const String& FormFileName() const { return FFormFileName; }
  const String& UnitFileName() const { return FUnitFileName; }
  const String& UnitName() const { return FUnitName; }
  Integer PasteCount() const { return FPasteCount; }
  const String& LastPastedName() const { return FLastPastedName; }

  // ---- Events (Sender: the designer)

  TDesignGetGlyphEvent OnGetGlyph;
  TNotifyEvent OnSelectionChanged;
  TDesignComponentEvent OnComponentInserted;
  TNotifyEvent OnModified;
  TDesignComponentEvent OnComponentRemoved;
  TDesignMouseEvent OnDesignMouseDown;
  TDesignMouseMoveEvent OnDesignMouseMove;
  TDesignMouseEvent OnDesignMouseUp;
  TNotifyEvent OnClose;
  TDesignKeyEvent OnDesignKeyDown;
  TDesignPermissionEvent OnPermission;

  // ---- Selection

  void AddToSelection(TComponent* Component);
  void RemoveFromSelection(TComponent* Component);
  void ClearSelection();
  void ShowSingleHandles(TComponent* Component);
  void HideSingleHandles();
  void ShowSelectionMarks();
  void HideSelectionMarks();
  void DrawGrayMarks(TComponent* Component, bool Show);
  bool CanSelect(TComponent* Component);
  // True for the form itself or without OnPermission; otherwise what OnPermission allows.
  bool CheckPermission(TComponent* Component, TDesignPermission Mode);
  // The selected components Mode is permitted for, in selection order.
  std::vector<TComponent*> PermittedSelection(TDesignPermission Mode);
  void SelectDefault();
  // The nearest windowed control at or above Control that accepts controls; the form for anything else.
  TWinControl* AcceptingContainer(TComponent* Control);

  // ---- Icons

  void AddIcon(TComponent* Component, Integer X, Integer Y);
  void RebuildIcons();

  // ---- Gestures and commands

  void InsertComponentAtCenter(const String& ClassName);
  void SetChosenClass(const String& ClassName);
  void InsertChosenComponent(bool AtCentre);
  void DeleteSelection();
  void SelectAll();
  void MoveSelectionBy(Integer DX, Integer DY);
  void SizeSelectionBy(Integer DW, Integer DH);
  void SelectParent();
  void SelectNeighbourAbove();
  void SelectNeighbourBelow();
  void SelectNeighbourLeft();
  void SelectNeighbourRight();
  void CancelMouseOperation();

  // ---- Clipboard and writing

  // The code of handler Name (any case), handed out when Name is new; EDesignError past MaxMethodCode.
  Integer MethodCodeByName(const String& Name);
  String MethodNameByCode(Integer Code) const;
  // The handler CurName (any case) is called NewName from now on: its code, and so every event bound to
  // it, stays. Nothing when CurName has no code.
  void RenameMethodCode(const String& CurName, const String& NewName);
  void CopySelection();
  void CutSelection();
  void PasteSelection();
  // The text of the selected components as the clipboard gets it (without the closing zero).
  String SelectionText();
  // Pastes Text (object texts one after another); all or nothing.
  void PasteText(const String& Text);
  // The form as a form file (AsResource: with the resource header) or a plain component stream.
  void WriteFormToStream(TStream& Stream, bool AsResource);
  void WriteFormToFile(const String& FileName);
  // Sets the writer's hooks while the form class is patched.
  void ArmWriter(TWriter& Writer);

  // ---- Layout

  void AlignSelection(Byte H, Byte V);
  void SizeSelection(Integer W, Integer H);
  void ScaleControls(Extended Factor);
  void AlignSelectionToGrid();
  void BringSelectionToFront();
  void SendSelectionToBack();

  // The designer's routing of one message of Sender: a control's own (Auxiliary false) or one of the
  // handle, icon and caption windows that stand for Sender (Auxiliary true). True when consumed.
  bool DesignMessage(TComponent* Sender, TMessage& Message, bool Auxiliary);
  // Snaps Rect's coordinates, taken in the form's client coordinates, to the grid (with SnapToGrid).
  void SnapScreenRect(TRect& Rect);

protected:
  // The bus commands.
  void CMPaste(TMessage& Message);
  void CMCopy(TMessage& Message);
  void CMDelete(TMessage& Message);
  void CMSelectAll(TMessage& Message);
  void CMCut(TMessage& Message);
  void CMAlignSelection(TMessage& Message);
  void CMAlignDialog(TMessage& Message);
  void CMSizeDialog(TMessage& Message);
  void CMScaleDialog(TMessage& Message);
  void CMTabOrder(TMessage& Message);
  void CMCreationOrder(TMessage& Message);
  void CMAlignPalette(TMessage& Message);
  void CMAlignToGrid(TMessage& Message);
  void CMBringToFront(TMessage& Message);
  void CMSendToBack(TMessage& Message);
  void CMLockControls(TMessage& Message);
  void CMReadOnly(TMessage& Message);
  // The designer is active on the topmost form.
  bool CanHandleCommand();

private:
  friend class TControlHandles;
  friend class TComponentContainer;
  // Performing set around a delivery of the designer's own, so that the nested IsDesignMsg passes it;
  // restored on every exit.
  struct TPerforming {
    explicit TPerforming(TOCFormDesigner& Designer) : D(Designer), Old(Designer.FPerforming) { D.FPerforming = true; }
    ~TPerforming() { D.FPerforming = Old; }
    TPerforming(const TPerforming&) = delete;
    TPerforming& operator=(const TPerforming&) = delete;
    TOCFormDesigner& D;
    bool Old;
  };
  // An update for the life of the object; one that an exception ends ends without raising again.
  struct TUpdate {
    explicit TUpdate(TOCFormDesigner& Designer);
    ~TUpdate() noexcept(false);
    TUpdate(const TUpdate&) = delete;
    TUpdate& operator=(const TUpdate&) = delete;
    TOCFormDesigner& D;
    int Exceptions;
  };

  // Routing.
  bool RouteFormMessage(TMessage& Message, bool& Consumed);
  void DeliverPainting(TWinControl* Control, TMessage& Message);
  void DrawMarksOfPainted(TWinControl* Control);
  void DrawPendingMarks();
  bool EraseGrayMarks(TControl* Control);
  void FormCommand(TMessage& Message);
  void PostIdle();
  void Idle();
  void ProcessPendingIcons();
  // Selection bookkeeping.
  bool Selected(TComponent* Component) const;
  void InspectorAdd(TComponent* Component);
  void InspectorRemove(TComponent* Component);
  void InspectorClear();
  void Forget(TComponent* Component);
  void SetMarked(TComponent* Component, bool Value);
  void PlaceHandles();
  void RaiseAuxiliaryWindows();
  void RecolorIcons();
  // Gestures.
  void BuildDragRects();
  void DrawDragRects();
  void DrawBand();
  void EndBand();
  void EndDrag();
  void ShowContextMenu(Integer X, Integer Y);
  void SelectNeighbour(Integer Direction);
  TComponent* CreateChosenComponent();
  void ReleaseMouse();
  void HandlesValidateRect(TObject* Sender, TRect& Rect);
  void HandlesSizeChanged(TObject* Sender, Integer NewWidth, Integer NewHeight);
  void EditComponent(TComponent* Component);
  // Clipboard.
  void ReadPasted(TStream& Binary, std::vector<TComponent*>& Pasted);
  void PasteComponent(TComponent* Component);
  // Layout.
  TComponent* LayoutParent(TComponent* Component);
  void KeepSameParent();
  TRect LayoutRect(TComponent* Component);
  void ApplyLayout(const std::vector<TComponent*>& Components, const std::vector<TRect>& Rects);
  void EndLayout();

  Byte FPermissions = dpbDelete | dpbInsert;
  String FPastedName;
  Integer FUpdateCount = 0;
  TComponent* FComponentOwner = nullptr;
  std::unique_ptr<TList> FSelection;
  std::unique_ptr<TList> FSelectionSnapshot;
  bool FBusy = false;
  bool FInspectorChanged = false;
  bool FActive = false;
  bool FBanding = false;
  TRect FBandRect;
  TWinControl* FInsertParent = nullptr;
  TRect FClipRect;
  bool FDragging = false;
  std::vector<TRect> FDragRects;
  Integer FDragX = 0, FDragY = 0;
  bool FShowGrid = true;
  bool FHideOnClose = false;
  TGridStep FGridStepX = 8, FGridStepY = 8;
  bool FSnapToGrid = false;
  bool FLocked = false;
  Integer FChangeCount = 0;
  std::unique_ptr<TControlHandles> FHandles;
  TPopupMenu* FPopupMenu = nullptr;
  std::unique_ptr<TPopupMenu> FDesignMenu;
  std::unique_ptr<TComponentEditor> FComponentEditor;
  Integer FPasteCount = 0;
  String FLastPastedName;
  bool FDragRectsHidden = false;
  bool FHandlesDeferred = false;
  bool FShowCaptions = false;
  std::unique_ptr<TList> FIcons;
  TColor FIconColor = clNone;
  bool FPerforming = false;
  bool FModifiedFlag = false;
  TComponent* FMessageControl = nullptr;
  bool FMarksShown = false;
  // Gray marks inside an update are drawn once, when it ends: the windows are painted first, in one pass.
  bool FMarksPending = false;
  bool FRepaintPending = false;
  bool FDrawingPendingMarks = false;
  std::unique_ptr<TList> FInspectorSelection;
  std::unique_ptr<TList> FInspectorSnapshot;
  bool FInserting = false;
  bool FNoHandlesYet = true;
  Integer FNextMethodCode = 1;
  String FBaseFileName, FFormFileName, FUnitFileName, FUnitName;
  bool FFirstPasted = false;
  std::unique_ptr<TStringList> FMethodNames;
  std::unordered_map<String, Integer> FMethodIndex;  // the upper-cased names of MethodNames, to their codes
  bool FNamed = false;
  bool FKeepMethodTable = false;
  Integer FPatchCount = 0;

  // Not in the class library's designer: what makes the gestures safe.
  bool FModifiedPending = false;   // a Modified waits for the end of the update or the idle message
  bool FIdlePosted = false;
  std::vector<TComponent*> FPendingIcons;  // inserted while only their TComponent part was made
  std::vector<TComponent*>* FWorkList = nullptr;  // the components being deleted or pasted
  bool FDestroying = false;
  bool FPaintDeferred = false;  // the form's paint waits for the end of a band or drag
  // The form paints what it put off during a gesture.
  void PaintDeferred();
};

// The number of active designers in the program.
extern Integer ActiveDesignerCount;

// OCM_SHOWINSPECTOR to everybody: the main window's View menu and the document manager show the inspector.
void ShowObjectInspector();

// The client rectangle of Control in screen coordinates, cut to the client rectangle of each windowed
// parent up to the form (starting from 0, 0, 10000, 10000).
TRect VisibleClientRect(TControl* Control);
// VisibleClientRect of Control, with the cursor confined to it and the mouse captured by Control's window.
TRect CaptureInRect(TControl* Control);
void ReleaseCaptureAndClip();
// A 2-pixel XOR frame of Rect (normalised; nothing when empty) from Left, Top to Right + 1, Bottom + 1.
// Drawing it twice restores the pixels.
void DrawXorFrame(HDC DC, TRect Rect);
void DrawXorFrameScreen(const TRect& Rect);
void DrawXorFrameClipped(const TRect& Rect, const TRect& Clip);
// V to the nearest multiple of Step, halves to even.
void SnapValue(Integer& V, Integer Step);

// The alignment over rectangles in one parent whose client size is ParentSize, Rects[0] the anchor: codes H
// (1 left sides, 3 centres, 4 right sides, 6 space equally, 7 centre in the window) and V (2 tops, 3
// centres, 5 bottoms, 6, 7), 0 for no change. Space equally orders by position, equal ones in list order.
void ArrangeRects(std::vector<TRect>& Rects, Byte H, Byte V, TPoint ParentSize);
// The size codes over rectangles, Rects[0] the anchor: W and H of 1 or more a size, -2 the smallest, -3 the
// largest, anything else no change. A single rectangle takes only a size.
void SizeRects(std::vector<TRect>& Rects, Integer W, Integer H);

// The designer unit's start-up: TMenuItem has no icon on a designed form.
std::span<const TUnitEntry> DesignerUnits();

CORVANE_EXCEPTION(EDesignError, Exception, "ocfdes");
