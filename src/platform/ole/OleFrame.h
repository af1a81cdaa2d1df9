#pragma once
// The in-place frame of the environment's OLE sites: a form's window, which gives an object active in
// place no room for tools, no menus and no status text. One per site, given to the object by the site's
// GetWindowContext; it holds the active object the object names until it is told of none or detached.
// Windows only.
#include <windows.h>
// OLE's headers declare a GUID_NULL of their own, which SysGuid has too.
#define GUID_NULL WindowsGUID_NULL
#include <oleidl.h>
#undef GUID_NULL

class TOleFormFrame final : public IOleInPlaceFrame {
public:
  explicit TOleFormFrame(HWND Window) : FWindow(Window) {}
  void SetWindow(HWND Window) { FWindow = Window; }
  // The site goes: the active object is let go, which breaks the cycle of the object holding the frame.
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetWindow(HWND* Wnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS Widths) override
  {
    return Widths ? INPLACE_E_NOTOOLSPACE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* Object, LPCOLESTR) override;
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS Widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
  ~TOleFormFrame() = default;
  HWND FWindow;
  IOleInPlaceActiveObject* FActiveObject = nullptr;
  ULONG FRefCount = 1;
};
