/*
 * Checks the refusal text for each busy owner, unknown codes included. Also checks that Check
 * returns false and shows one information message only while a module is claimed.
 */
#include "ZEVUtility/core/busy_module.h"

#include <gtest/gtest.h>

#include "ZEVUtility/core/scripted_prompts.h"

namespace zev::utility {
namespace {

TEST(BusyModule, RefusalNamesTheOwner) {
  const std::pair<uint8_t, std::u16string> cases[] = {
      {kBusyEeprom, u"Busy In processing for Module: EEPROM "},
      {kBusyDisplay, u"Busy In processing for Module: EDID "},
      {kBusyDram, u"Busy In processing for Module: DRAM "},
      {4, u"Busy In processing for Module: UNKNOWN "},
      {0xFF, u"Busy In processing for Module: UNKNOWN "},
  };
  // The owner is printed as an int, so a failure shows the code number rather than a raw
  // character.
  for (const auto& [owner, text] : cases) EXPECT_EQ(BusyRefusalText(owner), text) << int(owner);
}

TEST(BusyModule, CheckClaimRelease) {
  BusyModule busy;
  ScriptedPrompts prompts;
  EXPECT_TRUE(busy.Check(prompts));
  busy.Claim(kBusyDram);
  EXPECT_EQ(busy.Read(), kBusyDram);
  // The refusal text names DRAM because Read() returns the claimed owner.
  EXPECT_FALSE(busy.Check(prompts)) << "a second start is refused, not queued";
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, u"Busy In processing for Module: DRAM ");
  EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
  busy.Release();
  EXPECT_TRUE(busy.Check(prompts));
  // Check after Release shows nothing more, so exactly one message was ever shown.
  EXPECT_EQ(prompts.shown().size(), 1u);
}

}  // namespace
}  // namespace zev::utility
