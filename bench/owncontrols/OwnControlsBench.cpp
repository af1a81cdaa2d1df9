// The AVI player under Wine: the time to play a 320 x 240 clip of 25 frames a second once through, opaque and
// transparent over a form, against the clip's own length (the message loop run for that long). A player
// that falls behind its clock shows a ratio above 1.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../tests/support/AviClips.h"
#include "foundation/AviPlay.h"
#include "foundation/OCGen.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Startup.h"
#include "platform/win/WinUtils.h"
#include "support/Bench.h"

namespace {
void PumpWhile(const std::function<bool()>& Going)
{
  MSG Msg;
  while (Going()) {
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}
}  // namespace

int wmain()
{
  TUnitsStarted Units({PlatformUnits(), FoundationUnits()});
  AviClips::TClipSpec Spec;
  Spec.Width = 320;
  Spec.Height = 240;
  Spec.Frames = 25;
  Spec.Rate = 25;
  Spec.Keyed = true;
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  const String Path = FromWide(Temp) + "owncontrols-bench.avi";
  AviClips::Save(std::string(Path), AviClips::Clip(Spec));

  TForm Form(nullptr);
  Form.SetBounds(0, 0, 400, 320);
  Form.Show();
  auto* Player = new TOCAVIPlay(&Form);
  Player->SetParent(&Form);
  Player->SetPlaySound(false);
  Player->SetFileName(Path);
  const int Periods = Spec.Frames;  // 24 advances and the tick that stops on the last frame

  auto PlayOnce = [&] {
    Player->Play(0, Spec.Frames - 1, 1);
    PumpWhile([&] { return Player->Active(); });
  };
  auto ClipLength = [&] {
    const DWORD End = GetTickCount() + DWORD(Periods * Player->Period());
    PumpWhile([&] { return LONG(End - GetTickCount()) > 0; });
  };
  Player->Play(0, 0, 1);  // the period is known once a play began
  Player->Stop();
  for (bool Transparent : {false, true}) {
    Player->SetTransparent(Transparent);
    bench::Case(Transparent ? "avi play 320x240 transparent (frames)" : "avi play 320x240 opaque (frames)",
                Spec.Frames, PlayOnce, ClipLength);
  }
  delete Player;
  DeleteFileW(ToWide(Path).c_str());
  return 0;
}
