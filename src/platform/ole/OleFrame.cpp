/*
 * Answers an in-place object's calls on its frame and keeps one counted reference to the active
 * object. Detach and the last Release both drop that reference through SetActiveObject.
 */
#include "platform/ole/OleFrame.h"

#include <algorithm>
#include <iterator>

void TOleFormFrame::Detach() { SetActiveObject(nullptr, nullptr); }

HRESULT STDMETHODCALLTYPE TOleFormFrame::QueryInterface(REFIID Iid, void** Object)
{
  if (Iid == IID_IUnknown || Iid == IID_IOleWindow || Iid == IID_IOleInPlaceUIWindow || Iid == IID_IOleInPlaceFrame) {
    *Object = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TOleFormFrame::Release()
{
  const ULONG Count = --FRefCount;
  if (Count == 0) {
    Detach();
    delete this;
  }
  return Count;
}

HRESULT STDMETHODCALLTYPE TOleFormFrame::GetWindow(HWND* Wnd)
{
  *Wnd = FWindow;
  return FWindow ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE TOleFormFrame::SetActiveObject(IOleInPlaceActiveObject* Object, LPCOLESTR)
{
  // The new object is counted before the old one is let go, so naming the same object twice cannot
  // drop its last reference in between.
  if (Object) Object->AddRef();
  IOleInPlaceActiveObject* Old = FActiveObject;
  FActiveObject = Object;
  if (Old) Old->Release();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TOleFormFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS Widths)
{
  // Zero widths say that the frame adds no menu groups of its own to the shared menu.
  std::fill(std::begin(Widths->width), std::end(Widths->width), 0);
  return S_OK;
}
