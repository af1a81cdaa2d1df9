// The in-place frame the OLE sites share: no room for tools, no menus, the form's window, and the active
// object it holds let go when its site goes or when the frame itself goes.
#include <gtest/gtest.h>

#include "platform/ole/OleFrame.h"

#include <algorithm>
#include <iterator>

namespace {

// An active object that only counts its references.
class TCountedObject final : public IOleInPlaceActiveObject {
public:
  // Starts with the test's own reference. The objects live on the stack, so Release only counts
  // and never deletes; a count back at 1 means the frame holds nothing.
  ULONG Refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** Object) override
  {
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --Refs; }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
};

TEST(OleFormFrame, GivesNoToolsNorMenusAndHoldsTheActiveObjectUntilItsSiteGoes)
{
  HWND Window = GetDesktopWindow();
  // The frame lives by its reference count, starting at 1, so it is made with new and ended by the
  // last Release below.
  auto* Frame = new TOleFormFrame(Window);
  HWND Got = nullptr;
  EXPECT_EQ(Frame->GetWindow(&Got), S_OK);
  EXPECT_EQ(Got, Window);
  RECT Border{};
  // Asks for one pixel on each side, a real request, unlike the null passed further down.
  BORDERWIDTHS Widths{1, 1, 1, 1};
  EXPECT_EQ(Frame->GetBorder(&Border), INPLACE_E_NOTOOLSPACE);
  EXPECT_EQ(Frame->RequestBorderSpace(&Widths), INPLACE_E_NOTOOLSPACE);
  EXPECT_EQ(Frame->SetBorderSpace(&Widths), INPLACE_E_NOTOOLSPACE);
  EXPECT_EQ(Frame->SetBorderSpace(nullptr), S_OK) << "no tools asked for is no tools given";
  OLEMENUGROUPWIDTHS Menus;
  // Filled with 7 first, so the zeros checked below must have been written by InsertMenus.
  std::fill(std::begin(Menus.width), std::end(Menus.width), 7);
  EXPECT_EQ(Frame->InsertMenus(nullptr, &Menus), S_OK);
  EXPECT_TRUE(std::all_of(std::begin(Menus.width), std::end(Menus.width), [](LONG W) { return W == 0; }));
  IOleInPlaceUIWindow* AsWindow = nullptr;
  ASSERT_EQ(Frame->QueryInterface(IID_IOleInPlaceUIWindow, reinterpret_cast<void**>(&AsWindow)), S_OK);
  // Gives back the reference QueryInterface added; otherwise the counts returned by Release at the
  // end would be one too high.
  AsWindow->Release();

  TCountedObject Active, Next;
  Frame->SetActiveObject(&Active, nullptr);
  // One reference of the test and one of the frame.
  EXPECT_EQ(Active.Refs, 2u);
  Frame->SetActiveObject(&Next, nullptr);
  EXPECT_EQ(Active.Refs, 1u) << "the one before is let go";
  EXPECT_EQ(Next.Refs, 2u);
  // Detach drops the active object but does not free the frame, which is used again below.
  Frame->Detach();
  EXPECT_EQ(Next.Refs, 1u) << "the site went";

  // A detached frame still accepts an active object, which sets up the second way of letting go:
  // the end of the frame itself.
  Frame->SetActiveObject(&Active, nullptr);
  Frame->AddRef();  // the object's reference, from the site's GetWindowContext
  // The count goes from 1 to 2 and back to 1, so the frame survives the release of one of its two
  // holders.
  EXPECT_EQ(Frame->Release(), 1u);
  EXPECT_EQ(Active.Refs, 2u) << "held while the frame lives";
  // The last reference: the frame is gone after this line, and only Active may still be looked at.
  EXPECT_EQ(Frame->Release(), 0u);
  EXPECT_EQ(Active.Refs, 1u) << "let go when the frame goes";
}

}  // namespace
