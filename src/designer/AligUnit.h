#pragma once
// The alignment palette (unit AligUnit): a small tool window of ten buttons, each of which asks the
// designer of the topmost form to align its selection (OCM_ALIGNSELECTION). One palette serves the whole
// program: made on first use, then only shown and hidden; its place on the screen is kept as "AlignPalette".
// Windows only.
#include <array>

#include "platform/controls/Forms.h"

class TSpeedButton;
class TPopupMenu;
class TMenuItem;

class TAlignForm : public TForm {
  CORVANE_CLASS(TAlignForm, TForm, "AligUnit")
public:
  explicit TAlignForm(TComponent* AOwner);
  ~TAlignForm() override;

  // The buttons in their rows: LeftEdges, HorzCenters, CenterHinWindow, SpaceEquallyHor, RightEdges, then
  // TopEdges, VertCenters, CenterVertinForm, VSpaceequal, BottomEdges.
  TSpeedButton* Buttons(Integer Index) const { return FButtons[size_t(Index)]; }
  TPopupMenu* Menu() const { return FMenu; }
  TMenuItem* StayOnTopItem() const { return FStayOnTop; }

private:
  void ButtonClick(TObject* Sender);
  void MenuPopup(TObject* Sender);
  void StayOnTopClick(TObject* Sender);
  void HideClick(TObject* Sender);
  void CMIsToolWindow(TMessage& Message);

  std::array<TSpeedButton*, 10> FButtons{};
  TPopupMenu* FMenu;
  TMenuItem* FStayOnTop;
};

// The palette, nullptr until it is first shown.
extern TAlignForm* AlignForm;
// Makes the palette when needed (owned by the application) and shows it.
void ShowAlignPalette();
// Frees the palette (the designer unit's finalisation).
void DestroyAlignPalette();
