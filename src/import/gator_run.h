// A bio-layer interferometry run of an eight-channel instrument: a folder
// with one CSV per assay and channel (Assay_N_ChannelK.csv, see
// gator_channel_csv.h), the assays' steps (ExperimentStep.ini), the sample
// plate and settings (Setting.ini, Assay.asy; see gator_run_files.h) and the
// instrument software's own analyses (Analysis/, not read).
//
// An assay loads a ligand onto every channel's probe, then takes it
// through baselines, associations (probe in a sample well) and
// dissociations (probe in buffer), all on the assay's clock. Each
// association with the dissociation after it is a cycle: one curve per
// channel and cycle, from the baseline just before the association to the
// end of the dissociation, in the CSV's own times, the association's
// begin as the curve's injection time. Channel K is flow cell K. The eight
// probes of a cycle dip into eight different wells, so each channel's curve
// is an injection of its own (cycle by cycle, channel by channel; the
// sample table holds a column per cycle and a row per channel) with its
// well's sample and concentration: molar where the plate gives a molar
// concentration and unit, else a mass per volume with the sample's MW.
// Assays the steps name without any CSV beside them are passed over with
// a notice; an assay without a channel file that another assay has is
// refused, as is any file that is not what its name says.
#pragma once

#include <string>

#include "import/file_source.h"
#include "import/raw_run.h"

namespace kelvaris {

// Loads the run the path belongs to: a channel CSV, ExperimentStep.ini,
// Setting.ini, Assay.asy or the run's folder. A channel CSV without the
// steps beside it loads on its own, as one curve on flow cell 1 without
// samples.
bool ReadGatorRun(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message,
                  const ReadProgress& progress);

}  // namespace kelvaris
