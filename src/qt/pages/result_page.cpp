// The Result page's layout: the display buttons and "Save data" above the
// matrix of result graphs; its handlers are in src/app/main_form_result.cpp.
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"
#include "qt/pages/pages.h"
#include "qt/plot_widget.h"

namespace kelvaris::qt {

namespace {

// The panel of result graphs: one widget per graph, placed where the page's
// layout rule puts it whenever the panel or the set of graphs changes.
class ResultArea : public QWidget {
 public:
  ResultArea(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("ResultPanel");
    form_.OnResultGraphsDestroying = [this] { DropWidgets(); };
    form_.OnResultGraphsCreated = [this] { MakeWidgets(); };
    MakeWidgets();
  }
  ~ResultArea() override {
    form_.OnResultGraphsDestroying = nullptr;
    form_.OnResultGraphsCreated = nullptr;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Place();
  }

 private:
  void DropWidgets() {
    for (PlotWidget* w : widgets_) delete w;
    widgets_.clear();
  }

  void MakeWidgets() {
    DropWidgets();
    auto* menu = window() ? window()->findChild<QMenu*>("GraphPopup") : nullptr;
    for (const auto& plot : form_.ResultPlots) {
      auto* widget = new PlotWidget(*plot, this);
      widget->setObjectName(ToQString(plot->Name()));
      TPlot* p = plot.get();
      if (menu) widget->SetContextMenu(menu, [this, p] { form_.GraphContextMenu(*p); });
      widgets_.push_back(widget);
      widget->show();
    }
    Place();
  }

  void Place() {
    form_.ResultPanel.SetWidth(width());
    form_.ResultPanel.SetHeight(height());
    const std::vector<Rect> rects = form_.ResultGraphRects(width(), height());
    for (std::size_t i = 0; i < widgets_.size() && i < rects.size(); ++i)
      widgets_[i]->setGeometry(rects[i].left, rects[i].top, rects[i].Width(), rects[i].Height());
  }

  TMainForm& form_;
  std::vector<PlotWidget*> widgets_;
};

}  // namespace

void BuildResultPage(TMainForm& form, QWidget* page) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QWidget(page);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  for (Action* action : {&form.ShowLigandButton, &form.ShowAnalyteButton, &form.ShowTimeButton, &form.ShowConcButton,
                         &form.ShowTrendButton, &form.ShowModelButton, &form.ShowResidualButton, &form.SaveDataButton})
    row->addWidget(ButtonFor(*action, bar));
  row->addStretch(1);
  column->addWidget(bar);
  column->addWidget(new ResultArea(form, page), 1);
}

}  // namespace kelvaris::qt
