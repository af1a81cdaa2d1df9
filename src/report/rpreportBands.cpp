// The bands (TRPCustomBand and its kinds, their size holder and design-time painting) and the report
// controller (TRPController), which walks the records and decides which band prints.
#include "platform/win/WinApi.h"

#include "report/rpreport.h"

#include "platform/rtl/ScopeExit.h"

#include "platform/classes/DesignerHook.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBTables.h"
#include "report/Rpctrls.h"
#include "report/rpconst.h"
#include "report/rpprntrRound.h"

namespace {

bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
bool IsDestroying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

// Refuses a circular link: the designer's user is told, code is ignored silently.
void RefuseCircularLink(const TComponent* C)
{
  if (IsDesigning(C)) ShowMessage(rpconst::LoadStr(rpconst::SCircularLink));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TRPBandSize

CORVANE_PUBLISHED(TRPBandSize, C)
{
  // One accessor pair serves both properties, told apart by the index: 0 is the height, 1 is the
  // width. Stored(false) keeps both out of the form stream.
  C.Property("Height", &TRPBandSize::GetValue, &TRPBandSize::SetValue).Index(0).Stored(false);
  C.Property("Width", &TRPBandSize::GetValue, &TRPBandSize::SetValue).Index(1).Stored(false);
}

Extended TRPBandSize::GetValue(Integer Index)
{
  return Index == 0 ? LoadUnit(Height, Units, false) : LoadUnit(Width, Units, true);
}

// Value is taken in the current Units and converted for storage, so a caller that works in another
// unit has to switch Units first, as TRPCustomBand::SetBounds does with PushUnits.
void TRPBandSize::SetValue(Integer Index, Extended Value)
{
  if (Index == 0) Height = SaveUnit(Value, Units, false);
  else Width = SaveUnit(Value, Units, true);
  SetParentSizes();
}

void TRPBandSize::SetParentSizes()
{
  if (!ParentBand) return;
  // Tells the band's SetBounds that these pixels come from the size holder and are to be applied
  // as they are. Without the flag SetBounds would treat them as a request from outside, find the
  // height already stored and leave the window unchanged. The scope exit clears the flag even when
  // SetBounds throws.
  Updating = true;
  TScopeExit Done([this] { Updating = false; });
  ParentBand->SetBounds(ParentBand->Left(), ParentBand->Top(), IRound(LoadUnit(Width, TRPUnit::Pixels, true)),
                        IRound(LoadUnit(Height, TRPUnit::Pixels, false)));
}

// ---------------------------------------------------------------------------------------------------
// TRPCustomBand

CORVANE_PUBLISHED(TRPCustomBand, C)
{
  C.Property("AfterPrint", &TRPCustomBand::FAfterPrint, &TRPCustomBand::FAfterPrint);
  C.Property("AlignToBottom", &TRPCustomBand::FAlignToBottom, &TRPCustomBand::FAlignToBottom).Default(false);
  C.Property("BeforePrint", &TRPCustomBand::FBeforePrint, &TRPCustomBand::FBeforePrint);
  C.Publish("Color");
  C.Property("Enabled", &TRPCustomBand::FEnabled, &TRPCustomBand::FEnabled).Default(true);
  C.Publish("Font");
  C.Property("ForceNewColumn", &TRPCustomBand::FForceNewColumn, &TRPCustomBand::FForceNewColumn).Default(false);
  C.Property("ForceNewPage", &TRPCustomBand::FForceNewPage, &TRPCustomBand::FForceNewPage).Default(false);
  C.Property("Frame", &TRPCustomBand::Frame, &TRPCustomBand::SetFrame);
  C.Property("HasChild", &TRPCustomBand::HasChild, &TRPCustomBand::SetHasChild).Stored(false);
  C.Publish("ParentFont").Default(true);
  C.Property("Size", &TRPCustomBand::Size, &TRPCustomBand::SetSize);
}

TRPCustomBand::TRPCustomBand(TComponent* AOwner) : TRPBasePanel(AOwner), FSize(std::make_unique<TRPBandSize>())
{
  FSize->ParentBand = this;
  SetCaption("");
  SetColor(clWhite);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetHeight(40);
}

TRPCustomBand::~TRPCustomBand()
{
  // The report must forget the band while the band is still whole, since the report's lists hold
  // plain pointers.
  if (ParentReport) ParentReport->RemoveBand(this);
  ParentReport = nullptr;
}

void TRPCustomBand::SetSize(TRPBandSize* Value)
{
  if (!Value || Value == FSize.get()) return;
  FSize->Height = Value->Height;
  FSize->Width = Value->Width;
  FSize->SetParentSizes();
}

void TRPCustomBand::SetBandType(TRPBandType Value)
{
  FBandType = Value;
  if (!ParentReport) return;
  ParentReport->SortBands();
  ParentReport->ReArrange();
}

// The link is kept only by the child, so the parent finds it by searching the report's bands. The
// first match wins, and a band outside a report has no child.
TRPCustomBand* TRPCustomBand::ChildBand() const
{
  if (!ParentReport) return nullptr;
  for (TRPCustomBand* B : ParentReport->AllBands)
    if (auto* C = dynamic_cast<TRPChildBand*>(B); C && C->BandType() == rbChild && C->ParentBand() == this) return C;
  return nullptr;
}

// A child band counts as fixed when the band at the top of its chain does: a child of a child of a
// page header gives true. A child without a parent is judged by its own type and gives false. The
// guard ends the climb should the links ever form a ring.
bool TRPCustomBand::Fixed() const
{
  const TRPCustomBand* B = this;
  for (Integer Guard = 0; auto* C = dynamic_cast<const TRPChildBand*>(B); ++Guard) {
    if (!C->ParentBand() || Guard > 1000) break;
    B = C->ParentBand();
  }
  return B->BandType() == rbPageHeader || B->BandType() == rbPageFooter || B->BandType() == rbColumnHeader;
}

void TRPCustomBand::SetHasChild(bool Value)
{
  if (Value == HasChild()) return;
  if (Value) {
    TCustomForm* Form = GetParentForm(this);
    IDesignerHook* Designer = IsDesigning(this) && Form ? Form->Designer() : nullptr;
    auto* Child = new TRPChildBand(Owner());
    if (Designer) Child->SetName(Designer->UniqueName(RPBandBaseName(rbChild)));
    // The parent comes before the link: it gives the child its report, which SetParentBand needs
    // in order to sort and lay out the bands.
    Child->SetParent(Parent());
    Child->SetParentBand(this);
  } else {
    auto* C = static_cast<TRPChildBand*>(ChildBand());
    // The chain is closed before the middle band goes: with bands 1, 2 and 3 linked in a row,
    // removing 2 leaves 3 hanging on 1. Deleting first would make Notification clear the link of
    // band 3.
    if (auto* Grandchild = dynamic_cast<TRPChildBand*>(C->ChildBand())) Grandchild->SetParentBand(this);
    delete C;
  }
}

TRPUnit TRPCustomBand::GetUnits() const { return FSize ? FSize->Units : TRPUnit::Native; }

void TRPCustomBand::SetUnits(TRPUnit Value)
{
  FSize->SetUnits(Value);
  Invalidate();
  // The printables follow, so that their sizes are given in the same unit as the band's.
  for (Integer I = 0; I < ControlCount(); ++I)
    if (auto* P = dynamic_cast<TRPPrintable*>(Controls(I))) P->Size()->SetUnits(Value);
}

void TRPCustomBand::SetParent(TWinControl* AParent)
{
  // The old report lets go of the band before the parent changes. A band dropped on another band
  // becomes its sibling, because the target is replaced by that band's own parent. Setting the
  // zoom last makes the size holder work out the pixels anew for the new report.
  if (auto* Old = dynamic_cast<TRPReport*>(Parent())) Old->RemoveBand(this);
  if (auto* Band = dynamic_cast<TRPCustomBand*>(AParent)) AParent = Band->Parent();
  inherited::SetParent(AParent);
  if (auto* Report = dynamic_cast<TRPReport*>(AParent)) {
    ParentReport = Report;
    Report->AddBand(this);
    FSize->ParentReport = Report;
    SetZoom(Report->Zoom());
  }
}

void TRPCustomBand::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
  // Sizes that arrive while loading are not applied, because the size holder may not be filled
  // yet. A height other than the constructor's 40 is remembered for Loaded.
  if (!FSize || ComponentState().Contains(csLoading)) {
    if (ComponentState().Contains(csLoading) && AHeight != 40) StoredHeight = AHeight;
    return;
  }
  if (!ParentReport) inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The call comes back from SetParentSizes, so the pixels are final. The other bands are then
  // laid out again, unless a layout is already running, and printables that align to the band are
  // told of its new size.
  if (FSize->Updating) {
    inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!Arranging && ParentReport) ParentReport->ReArrange();
    for (Integer I = 0; I < ControlCount(); ++I)
      if (auto* P = dynamic_cast<TRPPrintable*>(Controls(I)); P && P->AlignToBand())
        P->NotifyOperation(this, rpBandSizeChange);
    return;
  }
  // A call from outside speaks in pixels, so the size holder is switched to pixels until the scope
  // ends. A changed height goes through SetValue, which calls SetBounds again with Updating set.
  FSize->PushUnits(TRPUnit::Pixels);
  TScopeExit Done([this] { FSize->PopUnits(); });
  // Compared in whole pixels: a band laid out again keeps the height it stores to the last bit.
  if (AHeight != IRound(FSize->GetValue(0))) FSize->SetValue(0, AHeight);
  // SetParentSizes keeps the old position, so a move is done separately. The current width and
  // height are used here: for a band on a report AWidth has no effect, as the width comes from the
  // size holder.
  if (ALeft != Left() || ATop != Top()) {
    inherited::SetBounds(ALeft, ATop, Width(), Height());
    if (!Arranging && ParentReport) ParentReport->ReArrange();
  }
}

void TRPCustomBand::SetZoom(Integer Value)
{
  inherited::SetZoom(Value);
  // Zero reaches the inherited method but not the size holder, which keeps its last zoom.
  if (Value == 0) return;
  FSize->Zoom = Value;
  FSize->SetParentSizes();
}

void TRPCustomBand::PaintRuler(TRPUnit Units)
{
  if (ParentReport) FontSize = std::abs(ParentReport->Font()->Size());
  inherited::PaintRuler(Units);
}

void TRPCustomBand::Loaded()
{
  inherited::Loaded();
  // The inherited call comes first because it ends the loading state, in which SetBounds applies
  // nothing. The size holder then sets the pixels, and the remembered height is used only if the
  // result is still 40: with 66 remembered, a band at 40 becomes 66 but a band at 90 stays at 90.
  FSize->SetParentSizes();
  if (StoredHeight != 40 && Height() == 40) SetHeight(StoredHeight);
}

void TRPCustomBand::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  // Forms that still hold these properties would fail to load if nobody claimed them, so their
  // values are read and dropped. With no writer they vanish at the next save.
  for (const char* Obsolete : {"Align", "Ruler", "LinkBand"})
    Filer->DefineProperty(Obsolete, [](TReader& R) { R.SkipValue(); }, nullptr, false);
}

void TRPCustomBand::Paint()
{
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  if (ParentReport && ParentReport->Page()->Ruler()) PaintRuler(ParentReport->Units());
  const bool Low = RPPlatformFacts.LowColor;
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(Low ? psSolid : psDot);
  C->Pen()->SetColor(Low ? TColor(0x808080) : TColor(0x606060));
  const Integer W = Width(), H = Height();
  C->MoveTo(0, 0);
  C->LineTo(W, 0);
  C->MoveTo(0, H - 1);
  C->LineTo(W - 1, H - 1);
  C->MoveTo(0, 0);
  C->LineTo(0, H - 1);
  C->MoveTo(W - 1, 0);
  C->LineTo(W - 1, H - 1);
  C->Pen()->SetStyle(psSolid);
  TRect R = ClientRect();
  // Right and Bottom lie one pixel outside the client area: in a band 200 pixels wide the last
  // visible column is 199.
  --R.Right;
  --R.Bottom;
  // The frame gets the same factor in both directions, taken from the screen's resolution: 96 dots
  // per inch give 96 / 254, about 0.378.
  const Extended Factor = Extended(ScreenLogPixels()) / 254;
  Frame()->PaintIt(C, R, Factor, Factor);
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetName("Small Fonts");
  C->Font()->SetSize(6);
  C->Font()->SetColor(Low ? TColor(0xC0C0C0) : TColor(0x707070));
  C->TextOut(2, H - C->TextHeight("W") - 4, RPBandDisplayName(FBandType));
}

CORVANE_PUBLISHED(TRPBand, C) { C.Property("BandType", &TRPBand::BandType, &TRPBand::SetBandType).NoDefault(); }

// ---------------------------------------------------------------------------------------------------
// TRPChildBand

CORVANE_PUBLISHED(TRPChildBand, C)
{
  C.Property("ParentBand", &TRPChildBand::ParentBand, &TRPChildBand::SetParentBand);
}

TRPChildBand::TRPChildBand(TComponent* AOwner) : TRPCustomBand(AOwner) { FBandType = rbChild; }

void TRPChildBand::SetParentBand(TRPCustomBand* Value)
{
  // Climbs from the proposed parent before anything is changed. If the second band is already a
  // child of the first, making the first a child of the second meets the first again on the way up
  // and is refused, and the old link stays. Null skips the climb and simply clears the link.
  for (TRPCustomBand* B = Value; B;) {
    if (B == this) return RefuseCircularLink(this);
    auto* C = dynamic_cast<TRPChildBand*>(B);
    B = C ? C->ParentBand() : nullptr;
  }
  FParentBand = Value;
  if (Value) Value->FreeNotification(this);
  if (!ParentReport) return;
  ParentReport->SortBands();
  ParentReport->ReArrange();
}

void TRPChildBand::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FParentBand) FParentBand = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TRPGroup

CORVANE_PUBLISHED(TRPGroup, C)
{
  C.Property("Expression", &TRPGroup::FExpression, &TRPGroup::FExpression);
  C.Property("FooterBand", &TRPGroup::FooterBand, &TRPGroup::SetFooterBand);
  C.Property("Master", &TRPGroup::Master, &TRPGroup::SetMaster);
}

TRPGroup::TRPGroup(TComponent* AOwner) : TRPCustomBand(AOwner), FEvaluator(std::make_unique<TRPEvaluator>())
{
  FBandType = rbGroupHeader;
}

TRPGroup::~TRPGroup() = default;

void TRPGroup::SetFooterBand(TRPCustomBand* Value)
{
  // A null value only drops the link: the former footer stays on the report and keeps its band
  // type.
  FFooterBand = Value;
  if (!Value) return;
  Value->SetBandType(rbGroupFooter);
  Value->FreeNotification(this);
}

void TRPGroup::SetMaster(TComponent* Value)
{
  // Only a controller band or a report can drive a group. Anything else, null included, leaves the
  // present master in place.
  if (!dynamic_cast<TRPControllerBand*>(Value) && !dynamic_cast<TRPReport*>(Value)) return;
  FMaster = Value;
  Value->FreeNotification(this);
  if (!ParentReport) return;
  ParentReport->SortBands();
  ParentReport->ReArrange();
}

void TRPGroup::SetParent(TWinControl* AParent)
{
  inherited::SetParent(AParent);
  // A group put on a report is driven by that report until told otherwise. A master that is
  // already set is kept.
  if (!FMaster && dynamic_cast<TRPReport*>(AParent)) SetMaster(AParent);
}

void TRPGroup::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFooterBand) FFooterBand = nullptr;
  if (AComponent == FMaster) FMaster = nullptr;
}

void TRPGroup::DefineProperties(TFiler* Filer)
{
  inherited::DefineProperties(Filer);
  for (const char* Obsolete : {"Level", "DataSource", "HeaderBand", "OnNeedData"})
    Filer->DefineProperty(Obsolete, [](TReader& R) { R.SkipValue(); }, nullptr, false);
  // The field name stored by older groups is taken over as the expression, so such a group still
  // breaks on the same field.
  Filer->DefineProperty("DataField", [this](TReader& R) { FExpression = R.ReadString(); }, nullptr, false);
}

// Has to run before the first Check of a run. The data sets are copied from the report's list as
// it stands now, so they must be registered there beforehand. Clearing HasResult makes the first
// Check report a break.
void TRPGroup::Prepare()
{
  FEvaluator->DataSets = ParentReport ? ParentReport->DataSets : std::vector<IRPDataSet*>();
  FEvaluator->Prepare(FExpression);
  HasResult = false;
}

// Compares the expression with the value that opened the current group. The values 5, 5, 7 give a
// break, none, and a break. A change of result kind is always a break, while two errors in a row
// are not, so a failing expression does not start a new group at each record.
void TRPGroup::Check()
{
  Break = false;
  if (!HasResult) {
    FEvaluator->Value(LastResult);
    Break = true;
    HasResult = true;
    return;
  }
  TRPEvResult R;
  FEvaluator->Value(R);
  if (R.Kind != LastResult.Kind) Break = true;
  else
    switch (R.Kind) {
      case resInteger: Break = R.IntResult != LastResult.IntResult; break;
      case resFloat: Break = R.FloatResult != LastResult.FloatResult; break;
      case resString: Break = R.StrResult != LastResult.StrResult; break;
      case resBoolean: Break = R.BoolResult != LastResult.BoolResult; break;
      case resError: break;
    }
  if (Break) LastResult = R;
}

// ---------------------------------------------------------------------------------------------------
// TRPControllerBand, TRPSubDetail

CORVANE_PUBLISHED(TRPControllerBand, C)
{
  C.Property("Master", &TRPControllerBand::Master, &TRPControllerBand::SetMaster);
}

TRPControllerBand::TRPControllerBand(TComponent* AOwner) : TRPCustomBand(AOwner)
{
  // The band owns its controller as a component, so no destructor frees it here. Host is the
  // object that sub-controllers and groups name as their master: for this controller it is the
  // band and not the controller itself.
  FController = new TRPController(this);
  FController->Host = this;
  FController->SetDetail(this);
}

TRPControllerBand::~TRPControllerBand() = default;

void TRPControllerBand::AddBandsInOrder()
{
  if (ParentReport) ParentReport->AddBandToOrder(this);
}

void TRPControllerBand::SetMaster(TComponent* Value)
{
  if (Value == this) return RefuseCircularLink(this);
  // Follows the chain of masters upwards and refuses a value that leads back to this band, since
  // the controllers would otherwise run each other without end. The climb stops at the report or
  // at anything else that is not a controller band.
  for (TComponent* M = Value; M;) {
    if (M == this) return RefuseCircularLink(this);
    auto* B = dynamic_cast<TRPControllerBand*>(M);
    M = B ? B->Master() : nullptr;
  }
  FMaster = Value;
  FController->SetMaster(Value);
  // A report that is being torn down is not laid out again, as its bands may be half gone.
  if (ParentReport && !IsDestroying(ParentReport)) {
    ParentReport->SortBands();
    ParentReport->ReArrange();
  }
  if (Value) Value->FreeNotification(this);
}

void TRPControllerBand::SetParent(TWinControl* AParent)
{
  inherited::SetParent(AParent);
  if (!FMaster && dynamic_cast<TRPReport*>(AParent)) SetMaster(AParent);
}

void TRPControllerBand::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMaster) FMaster = nullptr;
  if (Operation == opRemove && AComponent == FController) FController = nullptr;
}

CORVANE_PUBLISHED(TRPSubDetailGroupBands, C)
{
  C.Property("HasHeader", &TRPSubDetailGroupBands::HasHeader, &TRPSubDetailGroupBands::SetHasHeader).Stored(false);
  C.Property("HasFooter", &TRPSubDetailGroupBands::HasFooter, &TRPSubDetailGroupBands::SetHasFooter).Stored(false);
}

bool TRPSubDetailGroupBands::HasHeader() const { return FSubDetail && FSubDetail->HeaderBand(); }
bool TRPSubDetailGroupBands::HasFooter() const { return FSubDetail && FSubDetail->FooterBand(); }

void TRPSubDetailGroupBands::SetHasHeader(bool Value)
{
  if (!FSubDetail || Value == HasHeader() || !FSubDetail->ParentReport) return;
  // The report creates the band, hence the test for one above. In the other direction the band is
  // simply deleted, and the sub-detail's Notification clears the controller's link to it.
  if (Value) FSubDetail->SetHeaderBand(FSubDetail->ParentReport->CreateBand(rbGroupHeader));
  else delete FSubDetail->HeaderBand();
}

void TRPSubDetailGroupBands::SetHasFooter(bool Value)
{
  if (!FSubDetail || Value == HasFooter() || !FSubDetail->ParentReport) return;
  if (Value) FSubDetail->SetFooterBand(FSubDetail->ParentReport->CreateBand(rbGroupFooter));
  else delete FSubDetail->FooterBand();
}

CORVANE_PUBLISHED(TRPSubDetail, C)
{
  C.Property("Bands", &TRPSubDetail::Bands, &TRPSubDetail::SetBands);
  C.Property("DataSet", &TRPSubDetail::DataSet, &TRPSubDetail::SetDataSet);
  C.Property("FooterBand", &TRPSubDetail::FooterBand, &TRPSubDetail::SetFooterBand);
  C.Property("HeaderBand", &TRPSubDetail::HeaderBand, &TRPSubDetail::SetHeaderBand);
  C.Property("OnNeedData", &TRPSubDetail::OnNeedData, &TRPSubDetail::SetOnNeedData);
  C.Property("PrintBefore", &TRPSubDetail::PrintBefore, &TRPSubDetail::SetPrintBefore).Default(false);
  C.Property("PrintIfEmpty", &TRPSubDetail::PrintIfEmpty, &TRPSubDetail::SetPrintIfEmpty).Default(false);
}

TRPSubDetail::TRPSubDetail(TComponent* AOwner)
    : TRPControllerBand(AOwner), FBands(std::make_unique<TRPSubDetailGroupBands>(this))
{
  FBandType = rbSubDetail;
}

TRPSubDetail::~TRPSubDetail() = default;

// The sub-detail keeps no data set, header or footer of its own: these accessors pass through to
// the controller. The getters answer with an empty value once Notification has cleared
// FController, whereas the setters need a live controller.
TDataSet* TRPSubDetail::DataSet() const { return FController ? FController->DataSet() : nullptr; }
void TRPSubDetail::SetDataSet(TDataSet* Value) { FController->SetDataSet(Value); }
TRPCustomBand* TRPSubDetail::HeaderBand() const { return FController ? FController->Header() : nullptr; }
TRPCustomBand* TRPSubDetail::FooterBand() const { return FController ? FController->Footer() : nullptr; }
TRPOnNeedDataEvent TRPSubDetail::OnNeedData() const { return FController ? FController->OnNeedData : TRPOnNeedDataEvent(); }
void TRPSubDetail::SetOnNeedData(TRPOnNeedDataEvent Value) { FController->OnNeedData = Value; }
bool TRPSubDetail::PrintBefore() const { return FController && FController->PrintBefore(); }
bool TRPSubDetail::PrintIfEmpty() const { return FController && FController->PrintIfEmpty; }
void TRPSubDetail::SetPrintIfEmpty(bool Value) { FController->PrintIfEmpty = Value; }
void TRPSubDetail::AddNotifyClient(TRPPrintable* Printable) { FController->AddNotifyClient(Printable); }

void TRPSubDetail::SetHeaderBand(TRPCustomBand* Value)
{
  // Linked before the type is set, because SetBandType sorts the bands at once and AddBandsInOrder
  // finds the header through the controller.
  FController->SetHeader(Value);
  if (!Value) return;
  Value->SetBandType(rbGroupHeader);
  Value->FreeNotification(this);
}

void TRPSubDetail::SetFooterBand(TRPCustomBand* Value)
{
  FController->SetFooter(Value);
  if (!Value) return;
  Value->SetBandType(rbGroupFooter);
  Value->FreeNotification(this);
}

void TRPSubDetail::SetPrintBefore(bool Value)
{
  if (Value == PrintBefore()) return;
  FController->SetPrintBefore(Value);
  if (!ParentReport) return;
  ParentReport->SortBands();
  ParentReport->ReArrange();
}

void TRPSubDetail::AddBandsInOrder()
{
  if (!ParentReport || IsDestroying(this)) return;
  if (HeaderBand()) ParentReport->AddBandToOrder(HeaderBand());
  ParentReport->AddBandToOrder(this);
  if (FooterBand()) ParentReport->AddBandToOrder(FooterBand());
}

void TRPSubDetail::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  // FController is tested after the inherited call, which clears it when the controller itself is
  // the component being removed.
  if (Operation != opRemove || !FController) return;
  if (AComponent == FController->Header()) FController->SetHeader(nullptr);
  if (AComponent == FController->Footer()) FController->SetFooter(nullptr);
  if (AComponent == FController->DataSet()) FController->SetDataSet(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// TRPController

CORVANE_PUBLISHED(TRPController, C) {}

// A controller that stands alone is its own host. TRPControllerBand replaces this with the band.
TRPController::TRPController(TComponent* AOwner) : TComponent(AOwner), Host(this) {}

TRPController::~TRPController() = default;

void TRPController::SetMaster(TComponent* Value)
{
  // A master may be a report, another controller, a controller band or null, which unlinks. Other
  // components are ignored and the old master stays.
  if (Value && Value != this && !dynamic_cast<TRPReport*>(Value) && !dynamic_cast<TRPController*>(Value) &&
      !dynamic_cast<TRPControllerBand*>(Value))
    return;
  if (Value == this) return;
  FMaster = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPController::SetDataSet(TDataSet* Value)
{
  FDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPController::Link(TRPCustomBand*& Field, TRPCustomBand* Value)
{
  Field = Value;
  if (Value) Value->FreeNotification(this);
}

void TRPController::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDetail) FDetail = nullptr;
  if (AComponent == FHeader) FHeader = nullptr;
  if (AComponent == FFooter) FFooter = nullptr;
  if (AComponent == FDataSet) FDataSet = nullptr;
  if (AComponent == FMaster) FMaster = nullptr;
  // The lists hold plain pointers to components this controller does not own, so a removed one has
  // to leave them as well as the single links.
  std::erase(Groups, AComponent);
  std::erase(BeforeList, AComponent);
  std::erase(AfterList, AComponent);
  std::erase_if(NotifyClients, [AComponent](TRPPrintable* P) { return P == AComponent; });
}

// Rebuilds the lists from the Master links, so it can be run again after bands were added or
// moved. Whatever names Host as its master is taken up in component order, which for groups is
// also their nesting: the first found is the outermost. Components that are being destroyed are
// passed over.
void TRPController::BuildTree()
{
  BeforeList.clear();
  AfterList.clear();
  Groups.clear();
  auto Scan = [this](TComponent* Owner) {
    if (!Owner) return;
    for (Integer I = 0; I < Owner->ComponentCount(); ++I) {
      TComponent* C = Owner->Components(I);
      if (auto* Sub = dynamic_cast<TRPController*>(C)) {
        if (Sub != this && Sub->Master() == Host && !IsDestroying(Sub)) {
          (Sub->PrintBefore() ? BeforeList : AfterList).push_back(Sub);
          Sub->ParentReport = ParentReport;
        }
      } else if (auto* Band = dynamic_cast<TRPControllerBand*>(C)) {
        TRPController* Sub = Band->Controller();
        if (Sub && Sub != this && !IsDestroying(Sub) && Sub->Master() == Host) {
          // Set before the nested BuildTree, which hands the report on to the next level down.
          Sub->ParentReport = ParentReport;
          (Sub->PrintBefore() ? BeforeList : AfterList).push_back(Sub);
          Sub->BuildTree();
        }
      } else if (auto* Group = dynamic_cast<TRPGroup*>(C)) {
        if (!IsDestroying(Group) && Group->Master() == Host) {
          Groups.push_back(Group);
          Group->ParentReport = ParentReport;
        }
      }
    }
  };
  // Masters are looked up among the components beside Host and then among those Host owns, where a
  // controller band's own controller is met and skipped.
  Scan(Host->Owner());
  if (Host != Host->Owner()) Scan(Host);
}

void TRPController::AddBandsInOrder()
{
  if (!ParentReport) return;
  auto Add = [this](TRPCustomBand* B) {
    if (B) ParentReport->AddBandToOrder(B);
  };
  // The order is that of the printed page, with group footers mirrored: groups 1 and 2 give header
  // 1, header 2, the detail with its sub-controllers around it, footer 2, footer 1.
  Add(FHeader);
  for (TRPGroup* G : Groups) Add(G);
  for (TRPController* C : BeforeList) C->AddBandsInOrder();
  Add(FDetail);
  for (TRPController* C : AfterList) C->AddBandsInOrder();
  for (auto G = Groups.rbegin(); G != Groups.rend(); ++G) Add((*G)->FooterBand());
  Add(FFooter);
}

bool TRPController::DataSetUsable() const { return FDataSet && FDataSet->Active(); }

void TRPController::Prepare()
{
  BuildTree();
  NotifyClients.clear();
  // The data set is registered before the sub-controllers and groups are prepared, because a group
  // copies the report's list. A group's expression can thus use the data sets of this controller
  // and of those below it.
  if (DataSetUsable() && ParentReport) ParentReport->AddRunDataSet(FDataSet);
  for (TRPController* C : BeforeList) C->Prepare();
  for (TRPController* C : AfterList) C->Prepare();
  for (TRPGroup* G : Groups) G->Prepare();
}

// Tests the groups from the outermost inwards. Once one breaks, the inner ones are made to break
// too, even if their own value is the same: with three groups, a break in the second also breaks
// the third but not the first. Their last values are refreshed so that the next check compares
// with the new record.
bool TRPController::CheckGroups()
{
  for (size_t I = 0; I < Groups.size(); ++I) {
    Groups[I]->Check();
    if (!Groups[I]->Break) continue;
    for (size_t J = I + 1; J < Groups.size(); ++J) {
      TRPGroup* Inner = Groups[J];
      Inner->Evaluator()->Value(Inner->LastResult);
      Inner->Break = true;
      Inner->HasResult = true;
    }
    return true;
  }
  return false;
}

void TRPController::PrintGroupFooters()
{
  // Innermost first, so that nested groups close in the reverse of the order in which they opened.
  for (auto It = Groups.rbegin(); It != Groups.rend(); ++It) {
    TRPGroup* G = *It;
    if (!G->Break || !G->FooterBand()) continue;
    G->FooterBand()->MakeSpace();
    ParentReport->PrintBand(G->FooterBand());
  }
}

// Prints each part once for a run without records. Group bands are left out, as there is no value
// to group by.
void TRPController::PrintEmpty()
{
  ParentReport->PrintBand(FHeader);
  for (TRPController* C : BeforeList) C->Execute();
  ParentReport->PrintBand(FDetail);
  for (TRPController* C : AfterList) C->Execute();
  ParentReport->PrintBand(FFooter);
}

void TRPController::Execute()
{
  Boolean MoreData = true;
  Integer RecordCount = 1;
  // Event handlers are not called at design time. A controller with only OnNeedData then keeps
  // MoreData true for a single pass, so the designer shows one detail band.
  const bool CanAsk = OnNeedData.Assigned() && !IsDesigning(this);
  if ((!DataSetUsable() && !OnNeedData.Assigned()) || !ParentReport) {
    if (PrintIfEmpty && ParentReport) PrintEmpty();
    return;
  }
  TRPReport* Report = ParentReport;
  const bool HasData = DataSetUsable();
  const bool IsReportData = HasData && FDataSet == Report->DataSet();
  // Progress is reported only for a TTable whose database is not SQL based. For other data the
  // percentage is left alone.
  bool NoProgress = true;
  if (HasData) {
    auto* Table = dynamic_cast<TTable*>(FDataSet);
    NoProgress = !Table || (Table->Database() && Table->Database()->IsSQLBased());
  }
  if (HasData) {
    FDataSet->First();
    MoreData = !FDataSet->Eof();
    if (IsReportData) RecordCount = Report->RecordCount();
    if (!MoreData && PrintIfEmpty) PrintEmpty();
  } else if (CanAsk) {
    OnNeedData(Host, MoreData);
    if (!MoreData && PrintIfEmpty) PrintEmpty();
  }
  DetailNumber = 0;
  // On the first run after Prepare this makes all groups break, so their headers print ahead of
  // the first detail.
  CheckGroups();
  if (!MoreData) return;
  // A true answer stops the run at once, here and at each record, and no further footers are
  // printed.
  if (Report->PumpMessages()) return;
  Report->PrintBand(FHeader);
  // Every column of the first page starts below the title, where the first column's header prints: the
  // other columns print theirs at the same height.
  if (Report->PageNumber == 1 && dynamic_cast<TRPReport*>(Host)) {
    Report->ColumnTopY = Report->CurrentY;
    Report->PrintBand(Report->Bands()->Band(3));
  }
  while (MoreData) {
    if (Report->PumpMessages()) return;
    ++DetailNumber;
    // The flags were set by the check before the loop or at the end of the previous pass, where
    // the footers of the finished groups were already printed.
    for (TRPGroup* G : Groups)
      if (G->Break) {
        G->MakeSpace();
        Report->PrintBand(G);
      }
    for (TRPController* C : BeforeList) C->Execute();
    if (FDetail) FDetail->MakeSpace();
    // Copied: a client may go while it is told.
    const std::vector<TRPPrintable*> Clients = NotifyClients;
    for (TRPPrintable* P : Clients) P->NotifyOperation(this, rpMasterDataAdvance);
    Report->PrintBand(FDetail);
    for (TRPController* C : AfterList) C->Execute();
    if (HasData) {
      FDataSet->Next();
      MoreData = !FDataSet->Eof();
    } else {
      MoreData = false;
      if (CanAsk) OnNeedData(Host, MoreData);
    }
    // The break shows only after stepping on, yet the footers belong to the group just finished.
    // If records 1 to 3 form a group, the check on record 4 breaks, Prior returns to 3 for the
    // footers and Next goes on to 4. Data from OnNeedData cannot be stepped back.
    if (CheckGroups()) {
      if (HasData) FDataSet->Prior();
      PrintGroupFooters();
      if (HasData) FDataSet->Next();
    }
    // Only the report's own data set drives the progress, not that of a sub-detail: record 50 of
    // 200 gives 25. A count of zero is excluded because it is the divisor.
    if (HasData && IsReportData && !NoProgress && RecordCount != 0 && Report->RPPrinter)
      Report->RPPrinter->SetProgress(DetailNumber * 100 / RecordCount);
  }
  // Groups that broke at the last check have had their footer already, and the others are still
  // open. Turning the flags round closes exactly the open ones and avoids a second footer.
  for (TRPGroup* G : Groups) G->Break = !G->Break;
  PrintGroupFooters();
  if (FFooter) {
    FFooter->MakeSpace();
    Report->PrintBand(FFooter);
  }
}
