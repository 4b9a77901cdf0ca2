// The Data page's layout; its handlers are in src/app/main_form_samples.cpp.
#include "qt/pages/pages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>

#include "qt/grid_widget.h"
#include "qt/pages/page_parts.h"
#include "qt/plot_widget.h"

namespace kelvaris::qt {

// Builds the page: a fixed 200-pixel column with the row count and concentrations, beside a
// vertical splitter holding the graph, the sample table and curveList, which the caller supplies
// and this page moves into the splitter.
void BuildDataPage(TMainForm& form, QWidget* page, QListWidget* curveList, QMenu* tableMenu) {
  auto* layout = new QHBoxLayout(page);
  auto* controls = new QWidget(page);
  auto* boxes = new QFormLayout(controls);
  boxes->addRow("Rows", SpinFor(form.RowUpDown, controls));
  boxes->addRow("Stock conc", EditFor(form.StockConcBox, controls));
  boxes->addRow("Dilution factor", EditFor(form.DilutionBox, controls));
  controls->setFixedWidth(200);
  layout->addWidget(controls, 0, Qt::AlignTop);

  auto* splitter = new QSplitter(Qt::Vertical, page);
  splitter->setObjectName("DataSplitter");
  splitter->addWidget(new PlotWidget(form.DataPlot, splitter));
  GridWidget* grid = nullptr;
  splitter->addWidget(GridArea(form.SampleGrid, splitter, &grid));
  ShowTableMenuFrom(form.SampleGrid, grid, tableMenu);
  curveList->setParent(splitter);
  splitter->addWidget(curveList);
  // Factors 3, 2 and 1 share out spare height: of 600 extra pixels the graph gets 300, the table
  // 200 and the curve list 100.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setStretchFactor(2, 1);
  layout->addWidget(splitter, 1);
}

}  // namespace kelvaris::qt
