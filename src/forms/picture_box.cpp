#include "forms/picture_box.h"

#include <utility>

#include "forms/system_messages.h"
#include "forms/twips.h"

namespace forms {
namespace {

constexpr char kPictureClass[] = "ZimroPicture";

}  // namespace

ResourceBitmap::ResourceBitmap(int resource) : resource_(resource) {
  if (!resource) return;
  bitmap_.reset(static_cast<HBITMAP>(LoadImageA(App::Instance(), MAKEINTRESOURCEA(resource),
                                                IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  BITMAP info{};
  if (bitmap_ && GetObjectA(bitmap_.get(), sizeof info, &info)) size_ = {info.bmWidth, info.bmHeight};
}

void ResourceBitmap::PaintWithBackground(HDC dc, SIZE client, const RECT& area,
                                         OleColor back) const {
  UniqueBrush brush(CreateSolidBrush(ToColorRef(back)));
  UniqueDC memory(bitmap_ ? CreateCompatibleDC(dc) : nullptr);
  // Without a DC to copy the bitmap from, the background covers its place
  // too, rather than leaving there whatever the surface held.
  if (!memory) {
    FillRect(dc, &area, brush.get());
    return;
  }
  SelectedObject old = Select(memory.get(), bitmap_.get());
  BitBlt(dc, 0, 0, size_.cx, size_.cy, memory.get(), 0, 0, SRCCOPY);
  RECT right{size_.cx, 0, client.cx, client.cy};
  RECT below{0, size_.cy, size_.cx, client.cy};
  FillRect(dc, &right, brush.get());
  FillRect(dc, &below, brush.get());
}

PictureBox::PictureBox(Form& form, ControlLayout layout, Options options)
    : Control(form, layout, WindowRole::Picture), options_(options),
      bitmap_(options.bitmapResource) {
  if (options_.autoSize && bitmap_.get()) {
    SetTwipsSize(ToTwipsX(bitmap_.size().cx + 2 * BorderPixels()),
                 ToTwipsY(bitmap_.size().cy + 2 * BorderPixels()));
  }
}

// Its window may outlive it (it goes with the form's): from now on it gets
// only the default handling, as the base leaves the table.
PictureBox::~PictureBox() = default;

bool PictureBox::RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PictureBox::WindowProc;
    wc.hInstance = App::Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPictureClass;
    return RegisterClassA(&wc) != 0;
  }();
  return registered;
}

HWND PictureBox::CreateWindowFor(HWND parent, RECT r) {
  // Registered by App::Run; in a test of the layer, here.
  if (!RegisterWindowClass()) return nullptr;
  return CreateOwnWindow(0, kPictureClass, "",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (BorderPixels() ? WS_BORDER : 0),
                         r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id())));
}

SIZE PictureBox::ClientPixels() const {
  RECT r{};
  if (hwnd_) {
    GetClientRect(hwnd_, &r);
  } else {
    r = PixelBounds();
    InflateRect(&r, -BorderPixels(), -BorderPixels());
  }
  return {r.right - r.left, r.bottom - r.top};
}

bool PictureBox::EnsureImage() {
  const SIZE size = ClientPixels();
  if (image_ && size.cx == imageSize_.cx && size.cy == imageSize_.cy) return true;
  imageSelection_.reset();
  imageDc_.reset();
  image_.reset();
  imageSize_ = {};
  // All of the image or none of it: a DC without its bitmap would take
  // drawing that no paint shows, and a bitmap without its DC would paint
  // nothing. With none, the box paints its background and the next call
  // tries again.
  WindowDC screen = ClientDC(hwnd_);
  if (!screen) return false;
  UniqueDC dc(CreateCompatibleDC(screen.get()));
  UniqueBitmap image(dc ? CreateCompatibleBitmap(screen.get(), size.cx > 0 ? size.cx : 1,
                                                 size.cy > 0 ? size.cy : 1)
                        : nullptr);
  UniqueBrush back(CreateSolidBrush(ToColorRef(BackColor())));
  if (!image || !back) return false;
  SelectedObject selection = Select(dc.get(), image.get());
  if (!selection) return false;
  RECT all{0, 0, size.cx, size.cy};
  FillRect(dc.get(), &all, back.get());
  image_ = std::move(image);
  imageDc_ = std::move(dc);
  imageSelection_ = std::move(selection);
  imageSize_ = size;
  return true;
}

void PictureBox::SetAutoRedraw(bool on) {
  autoRedraw_ = on;
  if (on) EnsureImage();
}

HDC PictureBox::hDC() {
  // No DC while the image cannot be made: drawing meant for the image never
  // lands on the window instead.
  if (autoRedraw_) return EnsureImage() ? imageDc_.get() : nullptr;
  if (!windowDc_) windowDc_ = ClientDC(hwnd_);
  return windowDc_.get();
}

void PictureBox::Paint(HDC dc, const RECT& area) {
  const SIZE size = ClientPixels();
  if (image_) {
    BitBlt(dc, 0, 0, imageSize_.cx, imageSize_.cy, imageDc_.get(), 0, 0, SRCCOPY);
    return;
  }
  bitmap_.PaintWithBackground(dc, size, area, BackColor());
}

LRESULT CALLBACK PictureBox::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (ForgedSystemMessage(hwnd, msg)) return 0;
  auto* box = static_cast<PictureBox*>(Window::Receive(hwnd, msg, lParam, WindowRole::Picture));
  if (box) {
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;  // Paint covers every pixel
      case WM_PAINT: {
        PaintScope paint(hwnd);
        box->Paint(paint.dc(), paint.rect());
        return 0;
      }
      case WM_NCDESTROY:
        box->windowDc_.reset();
        box->Release();
        break;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace forms
