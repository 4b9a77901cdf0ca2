// The dialogs created once at start-up and shown when needed. Each is filled
// in by the feature it belongs to; until then it is an empty window.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window_system.h"

namespace kelvaris {

class TDialogWindow {
 public:
  TDialogWindow(const std::string& name, const std::string& caption) : Form(name) {
    Form.SetCaption(caption);
    Form.SetVisible(false);
  }
  virtual ~TDialogWindow() = default;
  Panel Form;
  // The dialog's own controls by name: the view binds them and the
  // command-line tool works them as a user would.
  ControlRegistry Controls;

  // A button that ends the dialog with `result` once its handler has run
  // and the dialog lets it close.
  struct CloseButton {
    Action* button;
    ModalResult result;
  };
  const std::vector<CloseButton>& CloseButtons() const { return closeButtons_; }
  // The closing button `button` is, or null.
  const CloseButton* ClosingWith(const Action& button) const {
    for (const CloseButton& b : closeButtons_)
      if (b.button == &button) return &b;
    return nullptr;
  }

  // The dialog appears, and is painted for the first time.
  virtual void FormShow() {}
  virtual void FormPaint() {}
  // The application has nothing else to do: the dialog brings the state
  // of its buttons up to date.
  virtual void Idle() {}
  // Whether a closing button may close the dialog now (a check may have
  // failed and left it open).
  virtual bool MayClose() const { return true; }
  // A dialog that works by itself (a progress window) is watched, not
  // worked; it says when it has closed on its own.
  virtual bool Interactive() const { return true; }
  virtual bool ClosedItself() const { return false; }

 protected:
  void AddCloseButton(Action& button, ModalResult result) { closeButtons_.push_back({&button, result}); }

 private:
  std::vector<CloseButton> closeButtons_;
};

class TPleaseWaitDlg : public TDialogWindow {
 public:
  TPleaseWaitDlg() : TDialogWindow("PleaseWaitDlg", "Please wait") {}
};

}  // namespace kelvaris
