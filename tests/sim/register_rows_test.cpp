#include "sim/core/register_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "device/chip/registers.h"

namespace zev::sim {
namespace {

constexpr RegisterGeneration kGenerations[] = {
    {.newerLayout = true, .newI2cAssist = true},
    {.newerLayout = true, .newI2cAssist = false},
    {.newerLayout = false, .newI2cAssist = true},
    {.newerLayout = false, .newI2cAssist = false},
};

std::string Describe(RegisterGeneration g) {
  return std::string(g.newerLayout ? "newer layout" : "older layout") + (g.newI2cAssist ? ", new assist" : ", old assist");
}

// The register file is keyed by address: a second row for an address would silently
// replace the first, and a repeated name would make the trace ambiguous.
TEST(RegisterTable, EachGenerationHasOneRowPerAddressAndEachNameOnce) {
  for (RegisterGeneration generation : kGenerations) {
    std::set<uint16_t> addresses;
    std::set<std::string> names;
    for (const RegisterRow& row : RegisterRowsOf(generation)) {
      EXPECT_TRUE(addresses.insert(row.address).second) << Describe(generation) << ": 0x" << std::hex << row.address;
      EXPECT_TRUE(names.insert(row.name).second) << Describe(generation) << ": " << row.name;
      EXPECT_EQ(row.address % 4, 0u) << row.name;
    }
    EXPECT_GT(addresses.size(), 100u) << Describe(generation);
  }
}

// Where two generations decode one address differently, each names it its own way;
// an address only the other generation or a unit decodes still has its name.
TEST(RegisterTable, NamesFollowTheGeneration) {
  const RegisterGeneration rev1 = kGenerations[0];
  const RegisterGeneration earlyFpga = kGenerations[3];
  struct Case {
    RegisterGeneration generation;
    uint32_t address;
    std::string name;
  } cases[] = {
      {rev1, IC_ACCESS, "IC_ACCESS"},    {earlyFpga, IC_ACCESS, "IC_DATA0"}, {rev1, IC_CSR, "SEQ_DATA0"},
      {earlyFpga, IC_CSR, "IC_CSR"},     {rev1, IC_DATA2, "IC_DATA2"},       {earlyFpga, DCM_CFG, "DCM_CFG"},
      {rev1, IC_DATA_CMD, "IC_DATA_CMD"}, {rev1, SeqData(15), "SEQ_DATA15"},
  };
  for (const Case& c : cases) {
    const auto names = RegisterNamesOf(c.generation);
    const auto it = names.find(static_cast<uint16_t>(c.address));
    ASSERT_NE(it, names.end()) << c.name;
    EXPECT_EQ(std::string(it->second), c.name) << Describe(c.generation);
  }
  EXPECT_FALSE(RegisterNamesOf(rev1).contains(static_cast<uint16_t>(HdmiCoreRegister(0x0D))));
}

}  // namespace
}  // namespace zev::sim
