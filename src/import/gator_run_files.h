// The text files of a bio-layer interferometry run beside its channel CSVs.
//
// ExperimentStep.ini: a section [ExperimentN] per assay N, its steps as
// "StepK=column,begin,end,kind": the 0-based column of the sample plate the
// probes dipped into, the step's begin and end in s of the assay's clock (the
// Time column of its CSVs) and its kind (0 baseline, 1 loading of the
// ligand, 2 association, 3 dissociation). [ExperimentLog] repeats the steps
// as the instrument logged them; the reader does not need it.
//
// Setting.ini: [SampleKinetics] describes the 96 wells of the sample plate,
// column by column, eight wells (rows A to H) to a column:
// "WellN=type,concentration,MW,molar concentration,information,name", with -1
// for a value not given; the units follow as ConcentrationUnit (a mass per
// volume, "UgMl") and MolarConcentrationUnit ("NM"); MW is in kDa. Channel K's
// probe sits in row K, so in column c it dips into well 8c + K.
// [BasicInformation] PreExperiment holds the run's settings as JSON, among
// them AssayShakerATemperature, the sample plate's temperature in deg C.
// Assay.asy repeats PreExperiment and the plate as JSON.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris {

enum GatorStepKind { kGatorBaseline = 0, kGatorLoading = 1, kGatorAssociation = 2, kGatorDissociation = 3 };

struct GatorStep {
  int plateColumn = 0;  // 0-based
  double begin = 0;     // s
  double end = 0;       // s
  int kind = -1;
};

// The steps of each assay, by assay number, in the order of their numbers.
using GatorAssaySteps = std::map<int, std::vector<GatorStep>>;

// Reads ExperimentStep.ini; entries that are not whole steps are passed over.
GatorAssaySteps ReadGatorSteps(std::string_view ini);

// An association and the dissociation after it: one curve per channel,
// from the baseline just before the association (when there is one) to the
// end of the dissociation (or of the association, without one).
struct GatorCycle {
  int assay = 0;
  int sampleColumn = 0;   // the association's plate column
  int ligandColumn = -1;  // the assay's loading column, -1 for none
  double start = 0;
  double injectionBegin = 0;
  double injectionEnd = 0;
  double end = 0;
};

// The cycles of every assay in order.
std::vector<GatorCycle> GatorCycles(const GatorAssaySteps& steps);

struct GatorWell {
  double concentration = -1;    // in the mass unit
  double molecularWeight = -1;  // kDa
  double molar = -1;            // in the molar unit
  std::string name;
};

struct GatorPlate {
  std::map<int, GatorWell> wells;  // by 1-based well number
  std::string massUnit;            // as the sample table writes it ("ug/ml"), or empty
  std::string molarLetter;         // the sample table's prefix letter ("n"), or empty
};

// Reads Setting.ini's [SampleKinetics].
GatorPlate ReadGatorPlate(std::string_view ini);

// The sample plate's temperature from a PreExperiment entry (Setting.ini or
// Assay.asy).
std::optional<double> ReadGatorTemperature(std::string_view ini);

}  // namespace kelvaris
