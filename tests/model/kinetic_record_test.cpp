// The kinetic record's later slots: their names under each model, the
// concentration unit's rescaling, which reaches ka2 only where ka2 is per
// concentration, and the binding capacity.
#include <gtest/gtest.h>

#include <string>

#include "model/curve_kinetics.h"

namespace kelvaris {
namespace {

TEST(KineticRecord, SlotsAreNamedAsTheirModelReadsThem) {
  const struct {
    int model, slot;
    const char* name;
  } cases[] = {
      {kmOneToOne, ksKa, "ka"},           {kmMassTransport, ksKm, "km"},  {kmKdOnly, ksA0, "a0"},
      {kmHeterogeneous, ksKa, "ka1"},     {kmBivalent, ksKd, "kd1"},      {kmTwoState, ksRmax, "rmax1"},
      {kmHeterogeneous, ksRmax2, "rmax2"}, {kmTwoState, ksKa2, "ka2"},     {kmDrift, ksKa, "ka"},
      {kmDrift, ksDrift, "drift"},        {kmBivalent, ksJump, "bulk"},   {kmDrift, ksStart, "tb"},
      {kmOneToOne, ksConc, ""},           {kmOneToOne, kKineticSlots, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(KineticSlotName(c.model, c.slot)), c.name) << c.model << " " << c.slot;
    if (*c.name) EXPECT_EQ(KineticSlotNamed(c.model, c.name), c.slot) << c.name;
  }
  EXPECT_EQ(KineticSlotNamed(kmOneToOne, "ka1"), -1) << "the first models do not number their steps";
}

TEST(KineticRecord, ARescaledConcentrationUnitReachesKa2OnlyOfTheHeterogeneousModel) {
  const struct {
    int model;
    double ka2;
  } cases[] = {{kmHeterogeneous, 6e4}, {kmBivalent, 2e-3}, {kmTwoState, 2e-3}, {kmDrift, 2e-3}};
  for (const auto& c : cases) {
    TCurveKinetics r;
    r.model = c.model;
    r.slot[ksKa].value = 1e5;
    r.slot[ksKa2].value = 2e-3;
    if (c.model == kmHeterogeneous) r.slot[ksKa2].value = 2e4;
    r.slot[ksKd2].value = 1e-3;
    RescaleConcentrationUnit(r, 3);
    EXPECT_EQ(r.slot[ksKa].value, 3e5) << c.model;
    EXPECT_EQ(r.slot[ksKa2].value, c.ka2) << c.model;
    EXPECT_EQ(r.slot[ksKd2].value, 1e-3) << c.model;
  }
}

// Percent of Rmax is of the whole surface: both sites of the heterogeneous
// model, the one Rmax of every other.
TEST(KineticRecord, TheBindingCapacityCountsBothHeterogeneousSites) {
  const struct {
    int model;
    double capacity;
  } cases[] = {{kmOneToOne, 40}, {kmHeterogeneous, 70}, {kmBivalent, 40}, {kmDrift, 40}};
  for (const auto& c : cases) {
    TCurveKinetics r;
    r.model = c.model;
    r.slot[ksRmax].value = 40;
    r.slot[ksRmax2].value = 30;
    EXPECT_EQ(BindingCapacity(r), c.capacity) << c.model;
  }
}

}  // namespace
}  // namespace kelvaris
