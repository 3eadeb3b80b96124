// The forms layer's font stand-ins: a face that is not installed gives way
// to its stand-in (which may have one of its own), an installed face never
// does, and a missing face without one takes the first installed of the faces
// Wine ships and then common sans faces.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "forms/form.h"

namespace {

constexpr char kMissing[] = "Zimro No Such Face";
constexpr char kMissingToo[] = "Zimro No Such Face Either";

int CALLBACK TakeFirst(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) {
  auto* name = reinterpret_cast<std::string*>(param);
  if (font->lfFaceName[0] == '@') return 1;  // vertical variants are not families of their own
  *name = font->lfFaceName;
  return 0;
}

// Some family this system has, whichever it is.
const std::string& InstalledFamily() {
  static const std::string name = [] {
    std::string found;
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &all, &TakeFirst, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
  }();
  return name;
}

int PixelHeight(float points) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return -static_cast<int>(std::lround(points * static_cast<float>(dpi) / 72.0f));
}

TEST(FontInstalled, KnowsExactFamilyNamesOnly) {
  ASSERT_FALSE(InstalledFamily().empty()) << "this system lists no fonts";
  EXPECT_TRUE(forms::FontInstalled(InstalledFamily().c_str()));
  EXPECT_FALSE(forms::FontInstalled(kMissing));
  EXPECT_FALSE(forms::FontInstalled(InstalledFamily().substr(0, 3).c_str()))
      << "a prefix of a family is not that family";
}

// Installed: some face this system has; Preferred: the first of the faces
// Wine ships, then common sans faces, that this system has.
enum class Face { Missing, MissingToo, Installed, Preferred };

const std::string& PreferredFamily() {
  static const std::string name = [] {
    for (const char* face : {"MS Sans Serif", "Tahoma", "Microsoft Sans Serif", "Arial",
                             "Liberation Sans", "Nimbus Sans", "DejaVu Sans"})
      if (forms::FontInstalled(face)) return std::string(face);
    return std::string();
  }();
  return name;
}

struct Link {
  Face face;
  float points;
  bool bold;
};

struct StandInCase {
  const char* name;
  std::vector<Link> chain;  // a font, its stand-in, the stand-in's stand-in
  size_t chosen;            // the link whose font the form hands out; past the
                            // last, the preferred installed face
};

void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }

class StandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(StandIn, FormHandsOutTheFirstInstalledLinkOrTheLastOne) {
  ASSERT_FALSE(InstalledFamily().empty());
  const auto faceName = [](Face face) {
    return face == Face::Missing      ? kMissing
           : face == Face::MissingToo ? kMissingToo
           : face == Face::Preferred  ? PreferredFamily().c_str()
                                      : InstalledFamily().c_str();
  };
  const std::vector<Link>& chain = GetParam().chain;
  std::vector<forms::FontStyle> styles(chain.size());
  for (size_t i = chain.size(); i-- > 0;) {
    styles[i] = {.face = faceName(chain[i].face), .points = chain[i].points, .bold = chain[i].bold,
                .standIn = i + 1 < chain.size() ? &styles[i + 1] : nullptr};
  }
  forms::Form form(forms::FormLayout{});
  HFONT font = form.Font(styles[0]);
  ASSERT_NE(font, nullptr);
  LOGFONTA described{};
  ASSERT_GT(GetObjectA(font, sizeof described, &described), 0);

  Link expected = GetParam().chosen < chain.size() ? chain[GetParam().chosen] : chain.back();
  if (GetParam().chosen >= chain.size()) expected.face = Face::Preferred;
  ASSERT_FALSE(PreferredFamily().empty()) << "none of the preferred faces is installed";
  EXPECT_STREQ(described.lfFaceName, faceName(expected.face));
  EXPECT_EQ(described.lfHeight, PixelHeight(expected.points));
  EXPECT_EQ(described.lfWeight, expected.bold ? FW_BOLD : FW_NORMAL);
  EXPECT_EQ(form.Font(styles[0]), font) << "the same style gives the same font";
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, StandIn,
    ::testing::Values(
        StandInCase{"MissingFaceGivesWayToItsStandIn",
                    {{Face::Missing, 24, false}, {Face::Installed, 15, true}}, 1},
        StandInCase{"InstalledFaceKeepsItself",
                    {{Face::Installed, 10, false}, {Face::Missing, 15, true}}, 0},
        StandInCase{"MissingStandInGivesWayToItsOwn",
                    {{Face::Missing, 24, false}, {Face::MissingToo, 20, false},
                     {Face::Installed, 12, true}},
                    2},
        // Past the end of the chain: the forms layer's own choice, at the same size.
        StandInCase{"MissingFaceWithoutStandInTakesThePreferredInstalledFace",
                    {{Face::Missing, 18, true}}, 1}),
    [](const ::testing::TestParamInfo<StandInCase>& info) { return info.param.name; });

}  // namespace
