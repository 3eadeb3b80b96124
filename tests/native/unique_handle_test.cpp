#include "forms/unique_handle.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace forms {
namespace {

// Handles as the system hands them out: opaque pointers, one of which (null
// or -1, by the policy) means "none".
using Handle = void*;
Handle Value(long long v) { return reinterpret_cast<Handle>(static_cast<std::intptr_t>(v)); }

std::vector<Handle> g_closed;
struct RecordClose {
  void operator()(Handle h) const { g_closed.push_back(h); }
};

// A call that hands a new handle back through a pointer, as RegOpenKeyEx and
// CreateDIBSection do.
void Opens(Handle* out, long long v) { *out = Value(v); }

template <typename Owner>
class UniqueHandleTest : public testing::Test {
 protected:
  void SetUp() override { g_closed.clear(); }
};

struct NullPolicy {
  using Owner = unique_handle<Handle, RecordClose>;
  static constexpr long long kNone = 0, kOther = -1;
};
struct MinusOnePolicy {
  using Owner = unique_handle<Handle, RecordClose, MinusOneIsInvalid<Handle>>;
  static constexpr long long kNone = -1, kOther = 0;
};
using Policies = testing::Types<NullPolicy, MinusOnePolicy>;
class PolicyNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, NullPolicy> ? "NullIsNone" : "MinusOneIsNone";
  }
};
TYPED_TEST_SUITE(UniqueHandleTest, Policies, PolicyNames);

TYPED_TEST(UniqueHandleTest, StartsEmptyAndClosesNothing) {
  {
    typename TypeParam::Owner owner;
    EXPECT_FALSE(owner);
    EXPECT_EQ(owner.get(), Value(TypeParam::kNone));
  }
  EXPECT_TRUE(g_closed.empty());
}

// The other policy's "none" is a handle like any other here: owned, and closed.
TYPED_TEST(UniqueHandleTest, OwnsTheOtherPolicysNone) {
  { typename TypeParam::Owner owner(Value(TypeParam::kOther)); EXPECT_TRUE(owner); }
  EXPECT_EQ(g_closed, std::vector<Handle>{Value(TypeParam::kOther)});
}

TYPED_TEST(UniqueHandleTest, PutClosesWhatWasOwnedAndOwnsWhatTheCallWrote) {
  {
    typename TypeParam::Owner owner(Value(7));
    Opens(owner.put(), 8);
    EXPECT_EQ(g_closed, std::vector<Handle>{Value(7)});
    EXPECT_EQ(owner.get(), Value(8));
  }
  EXPECT_EQ(g_closed, (std::vector<Handle>{Value(7), Value(8)}));
}

TYPED_TEST(UniqueHandleTest, PutOnAnEmptyOwnerClosesNothing) {
  typename TypeParam::Owner owner;
  Opens(owner.put(), 8);
  EXPECT_TRUE(g_closed.empty());
  EXPECT_TRUE(owner);
}

TYPED_TEST(UniqueHandleTest, AddressOfKeepsWhatIsOwned) {
  typename TypeParam::Owner owner(Value(7));
  EXPECT_EQ(*owner.addressof(), Value(7));
  EXPECT_TRUE(g_closed.empty());
}

TYPED_TEST(UniqueHandleTest, MoveLeavesTheSourceEmpty) {
  {
    typename TypeParam::Owner from(Value(7));
    typename TypeParam::Owner to(std::move(from));
    EXPECT_FALSE(from);
    EXPECT_EQ(from.get(), Value(TypeParam::kNone));
    typename TypeParam::Owner again(Value(9));
    again = std::move(to);
    EXPECT_EQ(g_closed, std::vector<Handle>{Value(9)});
  }
  // Only the moved handle is left to close, once.
  EXPECT_EQ(g_closed, (std::vector<Handle>{Value(9), Value(7)}));
}

TYPED_TEST(UniqueHandleTest, ReleaseHandsOverWithoutClosing) {
  typename TypeParam::Owner owner(Value(7));
  EXPECT_EQ(owner.release(), Value(7));
  EXPECT_FALSE(owner);
  owner.reset();
  EXPECT_TRUE(g_closed.empty());
}

}  // namespace
}  // namespace forms
