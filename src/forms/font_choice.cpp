#include "forms/font_choice.h"

#include <cmath>

namespace forms {

static int CALLBACK NoteFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool FontInstalled(const char* face) {
  LOGFONTA query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  // Without the screen's DC no face counts as installed: the stand-ins and
  // the font mapper take over.
  if (WindowDC screen = ScreenDC())
    EnumFontFamiliesExA(screen.get(), &query, &NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

namespace {

// For a face that is missing and names no stand-in of its own: the faces
// Wine ships, then sans faces that other systems bring.
constexpr const char* kStandInFaces[] = {"MS Sans Serif",   "Tahoma",      "Microsoft Sans Serif",
                                         "Arial",           "Liberation Sans", "Nimbus Sans",
                                         "DejaVu Sans"};

// The first of them this system has, looked for once.
const char* StandInFace() {
  static const char* const chosen = [] {
    for (const char* face : kStandInFaces)
      if (FontInstalled(face)) return face;
    return static_cast<const char*>(nullptr);
  }();
  return chosen;
}

LOGFONTA FontOf(const char* face, int pixels, bool bold) {
  LOGFONTA lf{};
  lf.lfHeight = -pixels;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  return lf;
}

// Whether an installed face draws at every size, as an outline face does,
// rather than at the few sizes of a bitmap face.
bool Scalable(const char* face) {
  const LOGFONTA lf = FontOf(face, 16, false);
  UniqueFont font(CreateFontIndirectA(&lf));
  WindowDC screen = ScreenDC();
  TEXTMETRICA metrics{};
  if (screen) {
    SelectedObject selected = Select(screen.get(), font.get());
    GetTextMetricsA(screen.get(), &metrics);
  }
  return (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
}

// The first of them that is installed and scalable, looked for once.
const char* ScalableStandInFace() {
  static const char* const chosen = [] {
    for (const char* face : kStandInFaces)
      if (FontInstalled(face) && Scalable(face)) return face;
    return static_cast<const char*>(nullptr);
  }();
  return chosen;
}

constexpr char kSample[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";

int SampleWidth(const char* face, int pixels, bool bold) {
  const LOGFONTA lf = FontOf(face, pixels, bold);
  UniqueFont font(CreateFontIndirectA(&lf));
  WindowDC screen = ScreenDC();
  SIZE size{};
  if (screen) {
    SelectedObject selected = Select(screen.get(), font.get());
    GetTextExtentPoint32A(screen.get(), kSample, static_cast<int>(sizeof kSample - 1), &size);
  }
  return size.cx;
}

// The density the layouts were made at.
constexpr int kLayoutDpi = 96;

// How wide the sample is in MS Sans Serif at 96 DPI, the face the layouts
// were made with: a bitmap face, it grows in steps of pixel height.
int MsSansSerifSampleWidth(int pixels, bool bold) {
  const int step = pixels < 13 ? 0 : pixels < 16 ? 1 : pixels < 32 ? 2 : 3;
  constexpr int kRegular[] = {389, 481, 581, 1162};
  constexpr int kBold[] = {453, 545, 645, 1226};
  return bold ? kBold[step] : kRegular[step];
}

}  // namespace

UniqueFont CreateFontFor(const FontStyle& style) {
  WindowDC screen = ScreenDC();
  // Without the screen's DC, the density the layouts were made at.
  const int caps = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  const int dpi = caps > 0 ? caps : kLayoutDpi;
  screen.reset();
  const auto pixelsAt = [&style](int density) {
    return static_cast<int>(std::lround(style.points * static_cast<float>(density) / 72.0f));
  };
  int pixels = pixelsAt(dpi);
  const char* face = style.face;
  // The layouts were made at 96 DPI. A bitmap face has sizes for one density
  // only: at another its nearest size is far from the layout's scale (MS Sans
  // Serif gave 12 pt at 144 DPI the height of 12 pt at 96), and text that
  // small wraps otherwise, so a scalable face stands in there.
  const bool missing = !FontInstalled(face);
  const bool unscaled = !missing && dpi != kLayoutDpi && !Scalable(face);
  const char* standIn = dpi == kLayoutDpi ? StandInFace() : ScalableStandInFace();
  if ((missing || unscaled) && standIn) {
    face = standIn;
    if (lstrcmpiA(style.face, "MS Sans Serif") == 0) {
      // No wider than the face the layout was made for at this density's
      // scale, with a margin: a face's widths vary with the text, and the
      // boxes leave little room (a label fits itself the rest of the way).
      const int limit =
          MsSansSerifSampleWidth(pixelsAt(kLayoutDpi), style.bold) * dpi / kLayoutDpi * 97 / 100;
      while (pixels > 6 && SampleWidth(face, pixels, style.bold) > limit) --pixels;
    }
  }
  const LOGFONTA lf = FontOf(face, pixels, style.bold);
  return UniqueFont(CreateFontIndirectA(&lf));
}

}  // namespace forms
