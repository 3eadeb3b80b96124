// The forms layer's font stand-ins: a face that is not installed gives way
// to its stand-in (which may have one of its own), an installed face never
// does, and a missing face without one takes a sans face the system has,
// named by the form rather than left to the system's font mapper.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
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

// Installed: some face this system has; FormsChoice: whatever the form
// takes for a missing face without a stand-in, looked at for what it must be
// (see ExpectAFaceOfTheFormsChoosing).
enum class Face { Missing, MissingToo, Installed, FormsChoice };

// What a font draws with once it is selected: the face the system realised,
// and its family.
struct Realised {
  std::string face;
  BYTE family;
};

Realised RealisedFace(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(screen, LF_FACESIZE, face);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return {face, static_cast<BYTE>(metrics.tmPitchAndFamily & 0xF0)};
}

// Left to the system, a missing face is drawn in whatever its font mapper
// picks, under the missing face's name, with metrics the layouts never saw.
// The form names a face instead: one the system has and draws as named, of
// the sans family the layouts' face is of, the same for every missing face,
// and at the density the layouts were made at the layouts' own face, MS Sans
// Serif, wherever the system has it.
void ExpectAFaceOfTheFormsChoosing(const LOGFONTA& described, HFONT font) {
  const std::string face = described.lfFaceName;
  std::printf("a missing face takes %s\n", face.c_str());
  EXPECT_NE(face, kMissing);
  EXPECT_TRUE(forms::FontInstalled(face.c_str())) << face << " is not installed";
  const Realised realised = RealisedFace(font);
  EXPECT_EQ(realised.face, face) << "the system draws another face under its name";
  EXPECT_EQ(realised.family, FF_SWISS) << face << " is not a sans face";

  forms::Form other(forms::FormLayout{});
  LOGFONTA again{};
  ASSERT_GT(GetObjectA(other.Font({.face = kMissingToo, .points = 10}), sizeof again, &again), 0);
  EXPECT_EQ(std::string(again.lfFaceName), face) << "another missing face took another face";

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi == 96 && forms::FontInstalled("MS Sans Serif")) {
    EXPECT_EQ(face, "MS Sans Serif");
  }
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
                            // last, a face of the form's choosing
};

void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }

class StandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(StandIn, FormHandsOutTheFirstInstalledLinkOrTheLastOne) {
  ASSERT_FALSE(InstalledFamily().empty());
  const auto faceName = [](Face face) {
    return face == Face::Missing      ? kMissing
           : face == Face::MissingToo ? kMissingToo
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
  if (GetParam().chosen >= chain.size()) expected.face = Face::FormsChoice;
  if (expected.face == Face::FormsChoice) {
    ExpectAFaceOfTheFormsChoosing(described, font);
  } else {
    EXPECT_STREQ(described.lfFaceName, faceName(expected.face));
  }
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
        StandInCase{"MissingFaceWithoutStandInTakesAFaceOfTheFormsChoosing",
                    {{Face::Missing, 18, true}}, 1}),
    [](const ::testing::TestParamInfo<StandInCase>& info) { return info.param.name; });

}  // namespace
