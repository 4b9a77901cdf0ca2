// The method file writer: the method as the window holds it, its text part
// in the order its reader expects, then the curves as text or in binary
// when asked.
#include "app/local_time.h"
#include "app/main_form.h"
#include "app/method_sections_form.h"
#include "app/save_failure.h"
#include "methodfile/method_data.h"
#include "methodfile/method_sections.h"

namespace kelvaris {

std::string TMainForm::MethodText(bool saveData, bool dataAsText) {
  const bool withData = saveData && Experiment.StageExists(stRaw);
  MethodFile file = MethodFileFromForm(*this, withData);
  std::string out = MethodTextPartOf(file);
  if (!withData) return out;
  const TCurveSet& raw = Experiment.Stage(stRaw);
  WriteHiddenCurves(out, file.sections.hidden);
  if (dataAsText) {
    out += "Input data:\n";
    AppendTextData(out, raw, Experiment.CurveInfo, LocalTimeText("%y%m%d") + "a Fc=");
  } else {
    out += "Input bin 1:\n";
    AppendBinaryData(out, raw, Experiment.CurveInfo);
  }
  return out;
}

// The whole method is made first and replaces the old file in one rename:
// a save that fails halfway keeps the method that was there.
bool TMainForm::WriteMethodFile(const std::string& path, bool saveData, bool dataAsText) {
  return SaveFileOrSay(ws_, path, MethodText(saveData, dataAsText));
}

}  // namespace kelvaris
