// The small document classes read from hand-made archive bytes: "obs1" (CLED) takes its record of
// four ints, so that the module after it reads right, and writes it back unchanged; the other
// classes read as the plain module under their own class records.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/cled.h"
#include "document/control_plugs.h"
#include "document/cswitch.h"
#include "document/cug.h"
#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/feedback_delay.h"
#include "platform/archive/fixture_bytes.h"

namespace document_test {
namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;

// The fixture bytes carry no version of their own, so the tests set this one through a
// DocumentVersionScope before they read.
constexpr int kVersion = 95163;

// A module of a new class without plugs: the type's unique name, no plugs, the title, the
// disabled flag and the structure rectangle.
Bytes PlainModule(const char* className, const char* typeName, const char* title) {
  // The calls stand in the order in which a module is read. The rectangle's four sides differ, so
  // two swapped ones would show when the module is written back.
  return Bytes().NewClass(1, className).ShortText(typeName).U16(0).ShortText(title).U16(0).I32(1).I32(2).I32(3).I32(4);
}

// The second module is the witness: if CLED left its 16-byte record unread, the next read would
// start at the 7 instead of a class record. The values include a negative number and one with four
// different bytes, which shows a wrong byte order.
Bytes LedThenModule() {
  return Bytes()
      .Append(PlainModule("CLED", "obs1", "Lamp"))
      .I32(7).I32(-1).I32(0x12345678).I32(0)
      .Append(PlainModule("CUG", kThreePlugType, "After"));
}

TEST(SmallModulesFixture, TheLedRecordIsReadSoThatTheNextModuleReadsRight) {
  const DocumentVersionScope scope(kVersion);
  const Bytes bytes = LedThenModule();
  Archive ar = Archive::Loading(bytes.Data());
  std::unique_ptr<CUG> led = ar.ReadOwned<CUG>();
  const std::unique_ptr<CUG> after = ar.ReadOwned<CUG>();
  // Together the two reads took exactly the bytes there are.
  EXPECT_EQ(ar.Remaining(), 0u);
  auto* record = dynamic_cast<CLED*>(led.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetName(), "Lamp");
  EXPECT_EQ(record->GetRecord(), (std::array<std::int32_t, 4>{7, -1, 0x12345678, 0}));
  // The flag in the bytes is 0, so the disabled state comes from the class and not from the file.
  EXPECT_TRUE(record->IsDisabled()) << "the indicator's engine is not built";
  EXPECT_EQ(record->CreateEngineObject(), nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetName(), "After");

  Archive stored = Archive::Storing();
  // The lamp alone is stored, so the expected bytes end with its record.
  stored.Owned(led);
  const std::vector<std::uint8_t> written = stored.TakeBytes();
  // The disabled flag is expected as the 0 that was read, although IsDisabled() returned true
  // above.
  const Bytes alone = Bytes().Append(PlainModule("CLED", "obs1", "Lamp")).I32(7).I32(-1).I32(0x12345678).I32(0);
  EXPECT_EQ(written, alone.Data()) << "written back unchanged";
}

TEST(SmallModulesFixture, AShortLedRecordIsTheArchiveError) {
  const DocumentVersionScope scope(kVersion);
  const Bytes full = Bytes().Append(PlainModule("CLED", "obs1", "Lamp")).I32(7).I32(8).I32(9).I32(10);
  // The cuts fall inside the last int, before it, after the record's first byte and before the
  // whole record. With 16 missing, what remains is a complete plain module, so the error must come
  // from the record's own read.
  for (const std::size_t missing : {1u, 4u, 15u, 16u}) {
    SCOPED_TRACE(missing);
    Archive ar = Archive::Loading(std::span(full.Data().data(), full.Data().size() - missing));
    EXPECT_THROW(ar.ReadOwned<CUG>(), ArchiveException);
  }
}

TEST(SmallModulesFixture, EachSmallClassReadsUnderItsOwnRecord) {
  struct Case {
    const char* className;
    const char* typeName;
    // ReadOwned returns the base class, so each case brings its own check of the object's real
    // type.
    bool (*made)(const CUG*);
  };
  // CSwitch stands for two type names, so the type name has to be read from the bytes and cannot
  // follow from the class.
  const Case cases[] = {
      {"CSwitch", "Switch (1->Many)", [](const CUG* m) { return dynamic_cast<const CSwitch*>(m) != nullptr; }},
      {"CSwitch", "Switch (Many->1)", [](const CUG* m) { return dynamic_cast<const CSwitch*>(m) != nullptr; }},
      {"CFeedbackDelay", "Feedback Delay", [](const CUG* m) { return dynamic_cast<const CFeedbackDelay*>(m) != nullptr; }},
      {"CControlPlugs", "Control Plugs", [](const CUG* m) { return dynamic_cast<const CControlPlugs*>(m) != nullptr; }},
  };
  const DocumentVersionScope scope(kVersion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeName);
    const Bytes bytes = PlainModule(c.className, c.typeName, "Box");
    Archive ar = Archive::Loading(bytes.Data());
    const std::unique_ptr<CUG> module = ar.ReadOwned<CUG>();
    // Nothing is left over, so these classes add no record of their own to the plain module's.
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_TRUE(c.made(module.get()));
    // The cast above would also accept a derived class; the name settles the exact one.
    EXPECT_EQ(module->GetRuntimeClass().Name(), c.className);
    EXPECT_EQ(module->GetName(), "Box");
  }
}

}  // namespace
}  // namespace document_test
