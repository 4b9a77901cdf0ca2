// The windows of the "Hide / Show" and "Chop cycle" dialogs.
#pragma once

#include <QDialog>
#include <QWidget>

#include "app/chop_dialog.h"
#include "app/hide_dialog.h"
#include "platform/window_system.h"

// Forward declarations are enough here because the header only holds pointers to these Qt classes.
class QScrollBar;
class QTimer;

namespace kelvaris::qt {

// Only declared here, since the chop window keeps just a pointer to it.
class PlotWidget;

// The owner-drawn check list: a tick box and the item the model draws.
class HideListWidget : public QWidget {
  Q_OBJECT
 public:
  HideListWidget(THideDialog& model, QWidget* parent);
  ~HideListWidget() override;
  QSize sizeHint() const override;
  static constexpr int kRowHeight = 18;
  static constexpr int kTickWidth = 20;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Held by reference, so the dialog model must outlive the widget that paints from it.
  THideDialog& model_;
  int observer_ = 0;
};

class HideWindow : public QDialog {
  Q_OBJECT
 public:
  HideWindow(THideDialog& model, QWidget* parent);
  ~HideWindow() override;
  ModalResult Run();
  HideListWidget* List() const { return list_; }

 private:
  THideDialog& model_;
  HideListWidget* list_ = nullptr;
};

class ChopWindow : public QDialog {
  Q_OBJECT
 public:
  ChopWindow(TChopDialog& model, QWidget* parent);
  ~ChopWindow() override;
  ModalResult Run();
  PlotWidget* Plot() const { return plot_; }

 private:
  void FollowScrollBar(ScrollBar& model, QScrollBar* bar);

  // As with the hide window, this model is held by reference and must stay valid for the window's
  // whole life.
  TChopDialog& model_;
  PlotWidget* plot_ = nullptr;
  QTimer* idle_ = nullptr;
  std::vector<std::pair<ScrollBar*, int>> observers_;
};

}  // namespace kelvaris::qt
