/*
 * Checks two layers that meet at rt::ExtensionContext: the Lumivex wrapper, run over a scripted
 * context, and DesktopDeviceId, run over files in temporary directories. The fixture's provide()
 * registers a factory, and every context the wrapper opens through it updates opened, types and
 * last. The wrapper's single instance is class-wide and would outlive a test, so TearDown()
 * disposes of it. A context takes its set of failing calls when it is opened, so provide() has to
 * come before the service() call that opens it, with a dispose() in between if an instance exists.
 */
#include <gtest/gtest.h>

#include <set>

#include "TempDir.h"
#include "backend/extension/DesktopDeviceId.h"
#include "crosspromo/extension/Lumivex.h"

using crosspromo::extension::Lumivex;

namespace {

// A native side that counts how often it is opened and can fail any of its calls.
class ScriptedContext : public rt::ExtensionContext {
 public:
  explicit ScriptedContext(std::set<std::string> failing) : failing_(std::move(failing)) {}
  Value call(std::string_view function, const std::vector<Value>& args) override {
    // Recorded before the failure check, so a call that throws is still listed. Only the first
    // argument is kept: deviceUniqueId with "vendor" becomes "deviceUniqueId(vendor)".
    calls.push_back(std::string(function) + (args.empty() ? "" : "(" + rt::toText(args[0]) + ")"));
    if (failing_.count(std::string(function))) throw std::runtime_error("no " + std::string(function));
    if (function == "isSupported") return true;
    if (function == "version") return std::string("4.2");
    if (function == "implementation") return std::string("scripted");
    if (function == "deviceUniqueId") return std::string("ID-") + rt::toText(args.at(0));
    throw std::runtime_error("unknown");
  }
  void dispose() override { ++disposals; }

  std::vector<std::string> calls;
  // Static because the count has to outlive the contexts it counts. It also runs on from test to
  // test, so tests compare it with an earlier reading and not with a fixed number.
  static inline int disposals = 0;

 private:
  std::set<std::string> failing_;
};

class ExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override { provide({}); }
  void TearDown() override {
    // exists() is asked first because service() would otherwise open a context just to dispose of
    // it. An instance left behind would be handed to the next test although this fixture's
    // extensions are gone.
    if (Lumivex::exists()) Lumivex::service(extensions).dispose();
  }
  void provide(std::set<std::string> failing) {
    extensions.provide("com.lumivex.Plugin", [this, failing](std::string_view type) {
      ++opened;
      types.emplace_back(type);
      auto c = std::make_unique<ScriptedContext>(failing);
      // A borrowed pointer: ownership leaves with the returned unique_ptr, so last is good only
      // while the wrapper keeps that context.
      last = c.get();
      return c;
    });
  }

  rt::Extensions extensions;
  int opened = 0;
  std::vector<std::string> types;
  ScriptedContext* last = nullptr;
};

TEST_F(ExtensionTest, OneInstanceOverOneContextUntilDisposed) {
  Lumivex& a = Lumivex::service(extensions);
  Lumivex::init(extensions, "any key");
  EXPECT_EQ(&Lumivex::service(extensions), &a);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(types, (std::vector<std::string>{""}));
  const int disposals = ScriptedContext::disposals;
  a.dispose();
  EXPECT_EQ(ScriptedContext::disposals, disposals + 1);
  EXPECT_FALSE(Lumivex::exists());
  Lumivex::service(extensions);
  EXPECT_EQ(opened, 2);
}

// The constructor refuses even when no instance exists yet, and refuses again beside a living one.
// The single opening counted at the end comes from service(), so neither refused construction
// opened a context.
TEST_F(ExtensionTest, ConstructionOutsideTheAccessorFails) {
  try {
    Lumivex direct(extensions);
    FAIL() << "constructed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), Lumivex::ERROR_SINGLETON);
  }
  Lumivex::service(extensions);
  EXPECT_THROW(Lumivex again(extensions), std::runtime_error);
  EXPECT_EQ(opened, 1);
}

TEST_F(ExtensionTest, AMissingExtensionFailsEveryAccessorAndIsTriedAgain) {
  rt::Extensions none;
  for (int i = 0; i < 2; ++i) {
    try {
      Lumivex::isSupported(none);
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), Lumivex::ERROR_CREATION);
    }
    EXPECT_THROW(Lumivex::service(none), std::runtime_error);
    EXPECT_THROW(Lumivex::init(none), std::runtime_error);
    EXPECT_FALSE(Lumivex::exists());
  }
  // An initialiser that throws counts as no context too, and is asked again on the next use.
  rt::Extensions broken;
  int attempts = 0;
  broken.provide("com.lumivex.Plugin", [&](std::string_view) -> std::unique_ptr<rt::ExtensionContext> {
    ++attempts;
    throw std::runtime_error("native side down");
  });
  EXPECT_THROW(Lumivex::service(broken), std::runtime_error);
  EXPECT_THROW(Lumivex::service(broken), std::runtime_error);
  EXPECT_EQ(attempts, 2);
  // The earlier failures leave nothing behind in the class: the same accessor works as soon as it
  // is given extensions that can open a context.
  EXPECT_TRUE(Lumivex::isSupported(extensions));
}

struct VersionCase {
  std::set<std::string> failing;
  const char* text;
};

class VersionText : public ExtensionTest, public ::testing::WithParamInterface<VersionCase> {};

// The text is "1.", the implementation, a dot and the version, with "unknown" and "0" as defaults.
// The version is asked first and the first failure ends the asking. A failing implementation
// therefore still leaves "1.unknown.4.2", while a failing version gives "1.unknown.0" although the
// implementation could have answered.
TEST_P(VersionText, KeepsTheDefaultsFromTheFirstFailingCall) {
  provide(GetParam().failing);
  EXPECT_EQ(Lumivex::service(extensions).version(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionText,
                         ::testing::Values(VersionCase{{}, "1.scripted.4.2"},
                                           VersionCase{{"implementation"}, "1.unknown.4.2"},
                                           VersionCase{{"version"}, "1.unknown.0"},
                                           VersionCase{{"version", "implementation"}, "1.unknown.0"}));

TEST_F(ExtensionTest, UniqueIdAsksForTheKindAndPassesFailuresOn) {
  EXPECT_EQ(Lumivex::service(extensions).uniqueId(), "ID-vendor");
  EXPECT_EQ(last->calls.back(), "deviceUniqueId(vendor)");
  provide({"deviceUniqueId"});
  // The living instance still holds the context that answers. Only after dispose() does the next
  // service() open one with the new failing set.
  Lumivex::service(extensions).dispose();
  EXPECT_THROW(Lumivex::service(extensions).uniqueId(), std::runtime_error);
}

// The two storages differ only in their first directory, so that is where the identifier belongs.
// Each call builds a new DesktopDeviceId, so an equal answer can only come from what was stored.
TEST(DesktopDeviceId, StableAcrossRunsAndDifferentBetweenInstallations) {
  storage_test::TempDir tmp;
  rt::FileStorage one(tmp / "one", tmp / "docs", tmp / "home");
  rt::FileStorage two(tmp / "two", tmp / "docs", tmp / "home");
  auto idOf = [](const rt::FileStorage& files) {
    return rt::toText(backend::DesktopDeviceId(files).call("deviceUniqueId", {std::string("vendor")}));
  };
  const std::string first = idOf(one);
  EXPECT_TRUE(backend::DesktopDeviceId::wellFormed(first)) << first;
  EXPECT_EQ(idOf(one), first);
  EXPECT_NE(idOf(two), first);
  // A damaged file is replaced by a new identifier.
  storage_test::spit(tmp / "one/com.lumivex.Plugin/vendor.id", "x&y=1");
  const std::string remade = idOf(one);
  EXPECT_TRUE(backend::DesktopDeviceId::wellFormed(remade));
  EXPECT_NE(remade, first);
  EXPECT_THROW(backend::DesktopDeviceId(one).call("deviceUniqueId", {std::string("advertising")}), std::runtime_error);
  EXPECT_THROW(backend::DesktopDeviceId(one).call("launchMissiles", {}), std::runtime_error);
}

}  // namespace

namespace {

// Random identifiers carry the version-4 and RFC 4122 variant bits; an identifier stored by an
// earlier build without them is still read back as it is (the service knows the device by it).
TEST(DesktopDeviceId, NewIdentifiersAreVersionFourUuids) {
  for (int i = 0; i < 64; ++i) {
    const std::string id = backend::DesktopDeviceId::generate();
    ASSERT_TRUE(backend::DesktopDeviceId::wellFormed(id)) << id;
    // In the 8-4-4-4-12 layout, index 14 (8+1+4+1) is the first digit of the third group, which
    // holds the version. Index 19 (14+4+1) starts the fourth group, where the variant bits 10xx
    // allow only 8, 9, a or b.
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  }
  storage_test::TempDir tmp;
  rt::FileStorage files(tmp / "app", tmp / "docs", tmp / "home");
  const std::string old = "0123abcd-0000-0000-0000-00000000ffff";
  storage_test::spit(tmp / "app/com.lumivex.Plugin/vendor.id", old);
  EXPECT_EQ(rt::toText(backend::DesktopDeviceId(files).call("deviceUniqueId", {std::string("vendor")})), old);
}

}  // namespace
