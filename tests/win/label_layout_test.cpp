// Every label of every form shows all of its text: at every density
// the text, laid out by the label with its font, fits the label's client
// area. The density is read when a process starts, so each density is
// measured by a run of this program of its own ("--measure").
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "forms/label.h"
#include "forms/form.h"
#include "password/pass_change.h"
#include "password/pass_check.h"
#include "setup/configuration.h"
#include "densities.h"
#include "start_process.h"

namespace {

struct LabelRow {
  const char* name;
  forms::Label* label;
};

// One line a label: "<form>.<label> <text w>x<h> <client w>x<h> <fits 0|1>".
int Measure() {
  zimro::PassCheck prompt;
  zimro::PassChange change;
  zimro::Configuration setup;
  // Each name goes out as one token that the parent reads back with >>, so it must hold no spaces.
  // A label missing from this table is not measured at all.
  std::vector<std::pair<forms::Form*, std::vector<LabelRow>>> forms = {
      {&prompt, {{"PassCheck.Label1", &prompt.Label1}, {"PassCheck.Label2", &prompt.Label2}}},
      {&change,
       {{"PassChange.Label4", &change.Label4},
        {"PassChange.Label1", &change.Label1},
        {"PassChange.Label2", &change.Label2},
        {"PassChange.Label3", &change.Label3}}},
      {&setup,
       {{"Configuration.Label1", &setup.Label1},
        {"Configuration.lblInfo1", &setup.lblInfo1},
        {"Configuration.lblInfo2", &setup.lblInfo2},
        {"Configuration.lblInfo3", &setup.lblInfo3},
        {"Configuration.lblInfo4", &setup.lblInfo4}}},
  };
  int overflowing = 0;
  for (auto& [form, labels] : forms) {
    EXPECT_TRUE(form->Load());
    for (const LabelRow& row : labels) {
      // A client rectangle starts at 0,0, so right and bottom are its width and height. Text of
      // exactly that size still fits: 120x26 in 120x26 gives 1, 121x26 in 120x26 gives 0.
      RECT client{};
      GetClientRect(row.label->hwnd(), &client);
      const SIZE text = row.label->TextExtent();
      const bool fits = text.cx <= client.right && text.cy <= client.bottom;
      overflowing += !fits;
      std::printf("%s %ldx%ld %ldx%ld %d\n", row.name, text.cx, text.cy, client.right,
                  client.bottom, fits ? 1 : 0);
    }
    form->Unload();
  }
  std::fflush(stdout);
  return overflowing;
}

using test_support::Density;
using test_support::SetLogPixels;

// This program with "--measure", its output.
std::string MeasureInAProcessOfItsOwn() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return {};
  // CreatePipe made both ends inheritable; the child is to get only the writing one.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write;
  si.hStdError = write;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // The quotes keep a path with spaces together as one argument.
  std::string command = std::string("\"") + self + "\" --measure";
  PROCESS_INFORMATION pi{};
  const BOOL started = test_support::StartProcess(command, TRUE, si, pi);
  // ReadFile reports the end of the pipe only once every write handle is closed. With this copy
  // left open, the loop below would block forever after the child has ended.
  CloseHandle(write);
  std::string out;
  if (started) {
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    // Waiting comes after the pipe is drained: a child blocked on a full pipe would never end. Its
    // exit code is not read; the rows carry the result.
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(read);
  return out;
}

class LabelLayout : public ::testing::TestWithParam<Density> {
 protected:
  // Runs after a failed case too, so no case's density outlasts it.
  void TearDown() override { SetLogPixels(96); }
};

TEST_P(LabelLayout, EveryLabelShowsAllOfItsText) {
  SetLogPixels(GetParam().dpi);
  std::istringstream rows(MeasureInAProcessOfItsOwn());
  std::string name, text, client;
  int fits = 0, count = 0;
  std::printf("%-24s %-9s %-9s at %s\n", "label", "text", "client", GetParam().name);
  // Stops at the first row that does not parse, so stray output in the child's stream shows up as
  // a low count below.
  while (rows >> name >> text >> client >> fits) {
    ++count;
    std::printf("%-24s %-9s %-9s %s\n", name.c_str(), text.c_str(), client.c_str(),
                fits ? "fits" : "CUT");
    EXPECT_TRUE(fits) << name << ": its text needs " << text << ", its client area is " << client;
  }
  // 2 labels of the prompt, 4 of the change form and 5 of the setup. A child that never started
  // yields no rows and fails only here; a label added to the table changes this number.
  EXPECT_EQ(count, 11) << "not every label was measured";
}

INSTANTIATE_TEST_SUITE_P(Densities, LabelLayout, ::testing::ValuesIn(test_support::kDensities),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  // Must come before the tests run: a child that ran them would start children of its own without
  // end.
  if (argc > 1 && std::strcmp(argv[1], "--measure") == 0) return Measure();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
