#include "password/secret.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "password/scrambler.h"

namespace zimro {
namespace {

TEST(WipeBytes, ZeroesExactlyTheGivenBytes) {
  char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  WipeBytes(buffer + 2, 4);
  EXPECT_EQ(std::string(buffer, 8), std::string("ab\0\0\0\0gh", 8));
}

TEST(WipeString, ZeroesTheCharactersAndKeepsTheLength) {
  std::string text = "a password longer than any small-string buffer";
  const std::size_t size = text.size();
  WipeString(text);
  EXPECT_EQ(text, std::string(size, '\0'));
}

TEST(SecretText, HoldsACopyWithATerminator) {
  const std::string typed = "hunter2";
  SecretText secret(typed);
  EXPECT_EQ(secret.view(), typed);
  EXPECT_NE(secret.data(), typed.data());
  EXPECT_EQ(secret.data()[secret.size()], '\0');
  EXPECT_TRUE(SecretText().empty());
  EXPECT_TRUE(SecretText("").empty());
}

TEST(SecretText, OfSizeStartsAsZeros) {
  const SecretText secret = SecretText::OfSize(5);
  EXPECT_EQ(secret.view(), std::string(5, '\0'));
}

TEST(SecretText, ShortenZeroesTheCutOffPart) {
  SecretText secret("swordfish");
  const char* bytes = secret.data();
  secret.Shorten(5);
  EXPECT_EQ(secret.view(), "sword");
  EXPECT_EQ(std::string(bytes + 5, 4), std::string(4, '\0'));
  secret.Shorten(7);  // never longer
  EXPECT_EQ(secret.view(), "sword");
}

TEST(SecretText, MovingHandsOverTheBytesWithoutACopy) {
  SecretText from("swordfish");
  const char* bytes = from.data();
  SecretText to(std::move(from));
  EXPECT_EQ(to.data(), bytes);
  EXPECT_EQ(to.view(), "swordfish");
  EXPECT_TRUE(from.empty());
  SecretText other("x");
  other = std::move(to);
  EXPECT_EQ(other.data(), bytes);
  EXPECT_TRUE(to.empty());
}

struct ScrambleCase {
  const char* name;
  std::string typed;
  std::string stored;  // worked out by hand from the scramble's rule
};

class ScrambleSecretTest : public testing::TestWithParam<ScrambleCase> {};

// The wiping form of the scramble is what a typed password is compared with
// the stored one through, so it must give the known stored forms itself: a
// fault of its own would turn the right password away (or let a wrong one
// in) while the stored form that is written stays right.
TEST_P(ScrambleSecretTest, GivesTheKnownStoredForm) {
  EXPECT_EQ(ScrambleSecret(GetParam().typed, AsciiUpperCase).view(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ScrambleSecretTest,
    testing::Values(ScrambleCase{"Empty", "", ""}, ScrambleCase{"Short", "secret", "[PQcYk"},
                    ScrambleCase{"Twenty", "abcdefghijklmnopqrst", "IMQUY]aeimquy}$(,048"},
                    ScrambleCase{"LongerThanTwenty", std::string(300, 'k'), "SVY\\_behknqtwz}#&),/"},
                    ScrambleCase{"HighBytes", "caf\xE9\xFF\x80", "KLT|8:"},
                    ScrambleCase{"EmbeddedZero", std::string("a\0b", 3), "I,P"}),
    [](const testing::TestParamInfo<ScrambleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
