// The Crop page's layout; its handlers are in src/app/main_form.cpp.
#include "qt/pages/pages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"

namespace kelvaris::qt {

// Builds the strip under the graph area: a fixed 220-pixel column with the crop times, the Crop
// check and the point-reduction group, top-aligned, with a stretch that keeps it at the left.
void BuildCropPage(TMainForm& form, QWidget* page) {
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  StagePageLayout(page)->addWidget(strip);
  auto* controls = new QWidget(strip);
  auto* boxes = new QFormLayout(controls);
  boxes->addRow("Start time", EditFor(form.StartCropBox, controls));
  boxes->addRow("Stop time", EditFor(form.StopCropBox, controls));
  boxes->addRow(CheckFor(form.CropCheck, controls));
  auto* reduce = new QGroupBox("Reduce point count", controls);
  auto* reduceRows = new QFormLayout(reduce);
  reduceRows->addRow(CheckFor(form.CropAverageCheck, reduce));
  reduceRows->addRow("seconds", EditFor(form.CropSecondsBox, reduce));
  // The group takes a whole form row, spanning both the label and field columns.
  boxes->addRow(reduce);
  controls->setFixedWidth(220);
  layout->addWidget(controls, 0, Qt::AlignTop);
  layout->addStretch(1);
}

}  // namespace kelvaris::qt
