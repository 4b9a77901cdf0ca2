/*
 * Runs kelvaris-cli by playing each argument, in order, against a headless copy of the
 * application's main window, as a user would work it. RunCli sends batch commands elsewhere and
 * otherwise builds one CliSession. CliSession::Run walks the arguments with pos_ as a cursor
 * shared with PlayDialog. PlayDialog works a modal dialog opened by an argument: it reads later
 * arguments by advancing that cursor and points registry_, where control names are looked up, at
 * the dialog until it closes. Message boxes go to err. Plots, pictures and PDF reports need
 * writers installed through the Set...Writer functions.
 */
#include "cli/cli_runner.h"
#include "import/file_bytes.h"
#include "import/format_recognition.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>

#include "app/application.h"
#include "app/print_prop_dialog.h"
#include "app/save_failure.h"
#include "cli/batch_command.h"
#include "cli/cli_gui_actions.h"
#include "cli/cli_usage.h"
#include "cli/json_summary.h"
#include "cli/cli_export.h"
#include "cli/time_limit.h"
#include "graph/plot.h"
#include "model/sample_layout.h"
#include "platform/file_replace.h"
#include "platform/headless_window_system.h"

namespace kelvaris {

namespace {

// Each writer is a function-local static that stays empty until its Set...Writer call installs
// one. --plot and --report test it and refuse with "needs the window build" while it is empty.
PictureWriter& Pictures() {
  static PictureWriter writer;
  return writer;
}

ReportWriter& Reports() {
  static ReportWriter writer;
  return writer;
}

PlotWriter& Writer() {
  static PlotWriter writer;
  return writer;
}

// Thrown by any argument handler. Run catches it, prints the message, skips the remaining
// arguments and returns 2.
struct ArgumentError {
  std::string message;
};

// rfind starting at 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool ParseOnOff(const std::string& v, const std::string& arg) {
  if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
  if (v == "off" || v == "no" || v == "false" || v == "0") return false;
  throw ArgumentError{"expected on or off in " + arg};
}

// An item given as its text, or as #k for index k.
int ItemIndex(const ItemList& list, const std::string& value, const std::string& arg) {
  // "#2" is index 2. "#2x" is refused because stoi uses fewer characters than follow the "#". An
  // out-of-range index is refused too. Text starting with "#" is never looked up as an item's
  // text. A lone "#" is too short for the index form and is looked up as text.
  if (value.size() > 1 && value[0] == '#') {
    try {
      std::size_t used = 0;
      int k = std::stoi(value.substr(1), &used);
      if (used == value.size() - 1 && k >= 0 && k < list.Count()) return k;
    } catch (const std::exception&) {
    }
    throw ArgumentError{"no item " + value + " in " + arg};
  }
  const int k = list.IndexOf(value);
  if (k < 0) throw ArgumentError{"no item \"" + value + "\" in " + arg};
  return k;
}

// A whole number written out in full, or `otherwise`.
int WholeNumberOr(const std::string& text, int otherwise) {
  try {
    std::size_t used = 0;
    // "12" gives 12. "12a" gives `otherwise`, because stoi stops before the "a".
    const int k = std::stoi(text, &used);
    return used == text.size() ? k : otherwise;
  } catch (const std::exception&) {
    return otherwise;
  }
}

// One session is one run of the tool. ws_ must be declared before app_, because app_ is built from
// ws_ in the constructor's initialiser list and members are built in declaration order.
class CliSession {
 public:
  CliSession(std::ostream& out, std::ostream& err)
      : out_(out), err_(err), app_(ws_, {}, std::string()) {
    // Every message box is printed to err as "caption: text" instead of being shown.
    ws_.OnMessage = [this](const RecordedMessage& m) { err_ << m.caption << ": " << m.text << "\n"; };
    ws_.OnShowModal = [this](Panel& form) { return PlayDialog(form); };
    // Reports go into PDF files only; there is no printer here.
    ws_.OnBeginPrint = [this](const PrintRequest& request) -> std::unique_ptr<PrintJob> {
      // Without a PDF path or an installed report writer no print job is made, so reports only
      // reach files.
      if (request.pdfPath.empty() || !Reports()) return nullptr;
      // The writer's failure text is kept in reportFailure_ for Report to print.
      return Reports()(request, [this](const std::string& failure) { reportFailure_ = failure; });
    };
    // Names are looked up in the main window until PlayDialog swaps in a dialog's controls.
    registry_ = &form().Controls;
    form().Form.SetVisible(true);
    form().FormPaint();
  }

  int Run(const std::vector<std::string>& args) {
    args_ = &args;
    try {
      // The loop index is a reference to pos_. When PlayDialog consumes arguments by advancing
      // pos_, the main loop resumes after them.
      for (std::size_t& i = pos_; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!StartsWith(a, "--")) {
          // Bare arguments up to the next "--" load together. "a.xml b.xml --page Result" loads
          // both files in one request.
          std::vector<std::string> files{a};
          while (i + 1 < args.size() && !StartsWith(args[i + 1], "--")) files.push_back(args[++i]);
          LoadFiles(files, false);
        } else if (a == "--merge") {
          LoadFiles({Next(args, i)}, true);
        } else if (a == "--option") {
          SetOption(Next(args, i));
        } else if (a == "--set") {
          Set(Next(args, i));
        } else if (a == "--click") {
          Click(Next(args, i));
          // Only a click can start an interval computation, so the time limit is checked after
          // each click.
          SayIfIntervalsStopped();
        } else if (a == "--time-limit") {
          TimeLimit(Next(args, i));
        } else if (a == "--select") {
          Select(Next(args, i));
        } else if (a == "--page") {
          Page(Next(args, i));
        } else if (a == "--answer") {
          Answer(Next(args, i));
        } else if (a == "--points") {
          summary_.points = true;
        } else if (a == "--size") {
          Size(Next(args, i));
        } else if (a == "--json") {
          std::string file;
          // The file is taken only when the next argument ends in ".json" and has a name before
          // it. In "--json run.xml" the summary goes to out and run.xml is then loaded as a file.
          if (i + 1 < args.size() && !StartsWith(args[i + 1], "--") && args[i + 1].size() > 5 &&
              args[i + 1].compare(args[i + 1].size() - 5, 5, ".json") == 0)
            file = args[++i];
          Json(file);
        } else if (a == "--plot") {
          // The name and the file come from separate statements, so they are read in order. Two
          // Next calls as arguments of one call would be evaluated in an unspecified order.
          const std::string& name = Next(args, i);
          PlotTo(name, Next(args, i));
        } else if (a == "--save-method") {
          SaveMethod(Next(args, i));
        } else if (a == "--locate") {
          locate_ = Next(args, i);
        } else if (a == "--export") {
          const std::string& what = Next(args, i);
          ExportTo(what, Next(args, i));
        } else if (a == "--report") {
          Report(Next(args, i));
        } else if (a == "--page-size") {
          PageSize(Next(args, i));
        } else if (Inform(a)) {
        } else {
          throw ArgumentError{"unknown argument " + a};
        }
      }
    } catch (const ArgumentError& e) {
      err_ << "kelvaris-cli: " << e.message << "\n";
      return 2;
    }
    // A failed load gives 1 even when every later argument worked. An argument error gives 2
    // whatever the loads did.
    return loadFailed_ ? 1 : 0;
  }

 private:
  TMainForm& form() { return *app_.MainForm; }

  // A modal dialog opened by the argument just processed is worked by the
  // arguments that follow: --set and --click on its own controls (and
  // --answer) until a closing button closes it. Any other argument (one
  // naming a control of the main window included), or the end of the
  // arguments, cancels it; that argument then goes on as usual. A dialog that works by itself (the fit's progress) is watched
  // to its end and closed.
  ModalResult PlayDialog(Panel& panel) {
    TDialogWindow* dialog = app_.DialogOf(panel);
    // Without a window for the panel, or outside Run where no arguments are held, the dialog is
    // cancelled at once.
    if (!dialog || !args_) return ModalResult::Cancel;
    dialog->FormShow();
    dialog->FormPaint();
    // A dialog that works by itself needs no arguments. If it has not closed itself, its close
    // buttons are clicked and it counts as OK.
    if (!dialog->Interactive()) {
      if (!dialog->ClosedItself())
        for (const auto& b : dialog->CloseButtons()) b.button->Click();
      return ModalResult::Ok;
    }
    ControlRegistry* outer = registry_;
    registry_ = &dialog->Controls;
    // Puts the outer registry back on every way out of PlayDialog, including an ArgumentError
    // thrown by Set or Click.
    struct Restore {
      ControlRegistry*& registry;
      ControlRegistry* outer;
      ~Restore() { registry = outer; }
    } restore{registry_, outer};
    const std::vector<std::string>& args = *args_;
    // pos_ is the argument that opened the dialog, so pos_ + 1 is the next option and pos_ + 2 its
    // value.
    while (pos_ + 1 < args.size()) {
      dialog->Idle();
      const std::string& a = args[pos_ + 1];
      // A control the dialog does not have belongs to the main window.
      const std::string target = pos_ + 2 < args.size() ? args[pos_ + 2] : std::string();
      // The control name is the value up to its first "=", "[" or ":". "FitEdit=3" gives
      // "FitEdit", "Grid[B3]=x" gives "Grid" and "Result1:Item" gives "Result1".
      const std::string control = target.substr(0, target.find_first_of("=[:"));
      // A --set or --select naming a control the dialog lacks breaks out below. The dialog is then
      // cancelled and the argument goes to the main window.
      if ((a == "--set" || a == "--select") && dialog->Controls.Find(control)) {
        pos_ += 2;
        if (a == "--set")
          Set(target);
        else
          Select(target);
      } else if (a == "--answer") {
        // Both --answer and its value are consumed. The answer applies to later message boxes
        // whether or not the dialog asked.
        ++pos_;
        Answer(Next(args, pos_));
      } else if (a == "--click" && (dialog->Controls.Find(control) || DialogButton(*dialog, target))) {
        pos_ += 2;
        Action* button = DialogButton(*dialog, target);
        // A control of the dialog that is not a button, such as a check box, is clicked through
        // Click while registry_ points at the dialog.
        if (!button) {
          Click(target);
          continue;
        }
        button->Click();
        // Only a closing button ends the dialog, and only when MayClose agrees. Otherwise the loop
        // goes on with the dialog still open.
        if (const TDialogWindow::CloseButton* closing = dialog->ClosingWith(*button); closing && dialog->MayClose())
          return closing->result;
      } else {
        break;
      }
    }
    // A dialog left open when the loop ends is closed through each of its Cancel buttons.
    for (const auto& b : dialog->CloseButtons())
      if (b.result == ModalResult::Cancel) b.button->Click();
    return ModalResult::Cancel;
  }

  // A button of the dialog by name, or a closing button by its caption
  // ("OK", "Cancel", "&Help" also as "Help").
  static Action* DialogButton(TDialogWindow& dialog, const std::string& name) {
    // An exact control name wins. Otherwise a button's caption is compared with its "&" removed,
    // so "&Help" matches "Help".
    if (Control* c = dialog.Controls.Find(name); c && c->Kind() == ControlKind::Action) return static_cast<Action*>(c);
    for (Control* c : dialog.Controls.All()) {
      if (c->Kind() != ControlKind::Action) continue;
      std::string caption = c->Caption();
      caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
      if (caption == name) return static_cast<Action*>(c);
    }
    return nullptr;
  }

  // Applies to the interval computations clicked after it.
  void TimeLimit(const std::string& value) {
    const std::optional<double> seconds = ParseTimeLimit(value);
    if (!seconds) throw ArgumentError{"--time-limit takes a number of seconds >= 0, not " + value};
    // Kept on the form, so it holds for every later interval computation until another
    // --time-limit.
    form().IntervalTimeLimit = *seconds;
  }

  // A computation the time limit stopped is named, once.
  void SayIfIntervalsStopped() {
    if (!form().IntervalTimeLimitReached) return;
    // The flag is cleared so a later click reports only its own stop.
    form().IntervalTimeLimitReached = false;
    err_ << "kelvaris-cli: " << IntervalsStoppedText(form().IntervalTimeLimit)
         << "; the intervals finished by then are kept\n";
  }

  void Answer(const std::string& v) {
    if (v != "yes" && v != "no") throw ArgumentError{"--answer takes yes or no, not " + v};
    // Sets the reply given to every later message box, until another --answer.
    ws_.SetDefaultAnswer(v == "yes" ? MsgResult::Yes : MsgResult::No);
  }

  static const std::string& Next(const std::vector<std::string>& args, std::size_t& i) {
    // The error names the option, args[i], that lacked its value. On success i is advanced, and in
    // Run i is pos_.
    if (i + 1 >= args.size()) throw ArgumentError{args[i] + " needs a value"};
    return args[++i];
  }

  static std::pair<std::string, std::string> NameValue(const std::string& arg) {
    const std::size_t eq = arg.find('=');
    // The split is at the first "=", so the value may itself contain "=". "A=" gives an empty
    // value, while "=x" is refused.
    if (eq == std::string::npos || eq == 0) throw ArgumentError{"expected NAME=VALUE, not " + arg};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
  }

  // Several files given together load like several files chosen at once.
  void LoadFiles(const std::vector<std::string>& files, bool merge) {
    TMainForm& f = form();
    ws_.FireAllTimers();
    TMainForm::LoadRequest request;
    request.paths = files;
    // --merge before any data is loaded loads the file as usual.
    request.merge = merge && f.Experiment.DataLoaded;
    request.freshInstrument = request.replay = true;
    // A method whose data file moved asks for it: --locate answers with its
    // file, and without it the answer is No.
    request.beforeEach = [this](const std::string& file) {
      // Answers left over from the previous file are dropped, so each file gets only its own.
      ws_.ClearQueued();
      // Only a method file gets answers queued, because only a method can name a data file that
      // moved.
      if (RecogniseFormat(ReadFileHead(file, 20).bytes).format != DataFormat::MethodFile) return;
      // The queued replies run in order: Yes or No to the locate question; with --locate, the open
      // dialog's chosen file; then No to any further question.
      ws_.QueueAnswer(locate_.empty() ? MsgResult::No : MsgResult::Yes);
      if (!locate_.empty()) {
        OpenDialogResult located;
        located.outcome = DialogOutcome::Accepted;
        located.path = locate_;
        ws_.QueueOpenResult(located);
      }
      ws_.QueueAnswer(MsgResult::No);  // a located file that fails is not looked for again
    };
    if (f.Load(request).failed) loadFailed_ = true;
    // Leftover answers are dropped so they cannot reach later commands.
    ws_.ClearQueued();
  }

  void SetOption(const std::string& arg) {
    auto [name, value] = NameValue(arg);
    const bool on = ParseOnOff(value, arg);
    // Each option is an on/off switch on the form. The Load command reads ClearMethod and
    // LoadAssociatedData, and saving reads the other two.
    if (name == "ClearMethod") form().ClearMethod = on;
    else if (name == "LoadAssociatedData") form().LoadAssociatedData = on;
    else if (name == "SaveAssociatedData") form().SaveAssociatedData = on;
    else if (name == "DataAsText") form().DataAsText = on;
    else throw ArgumentError{"unknown option " + name};
  }

  // The Save Method command with the current save options. The command
  // tells a failed write by its message box, which is printed already.
  void SaveMethod(const std::string& path) {
    ws_.FireAllTimers();
    SaveDialogResult chosen;
    chosen.outcome = DialogOutcome::Accepted;
    chosen.path = path;
    // The queued result stands in for the user choosing `path` in the save dialog.
    ws_.QueueSaveResult(chosen);
    // Only messages shown by this save are searched for the save error caption.
    const std::size_t before = ws_.Messages().size();
    form().SaveMethodButtonClick();
    ws_.ClearQueued();
    const auto& messages = ws_.Messages();
    for (std::size_t k = before; k < messages.size(); ++k)
      if (messages[k].caption == kSaveErrorCaption) throw ArgumentError{"the method was not saved to " + path};
  }

  // The arguments that say something about the tool itself; false for
  // any other.
  bool Inform(const std::string& a) {
    // --help and --version write to out, not err, so their text can be piped.
    if (a == "--help") out_ << CliUsageText();
    else if (a == "--version") out_ << CliVersionText() << "\n";
    else if (a == "--list-pages") ListPages();
    else if (a == "--list-controls") ListControls();
    else return false;
    return true;
  }

  // The pages by the names --page takes (a shell's completion asks).
  void ListPages() {
    for (int p = 0; p < kPageCount; ++p) out_ << PageInfo(p).caption << "\n";
  }

  // Every control a --set, --click or --select can work: the main window's,
  // then those of its dialogs not named already. Labels, panels, menus and
  // bars take no argument, so they are left out.
  void ListControls() {
    // The set keeps each name once. A name that is also a main-window control is listed only
    // there.
    std::set<std::string> named;
    const auto list = [&](const ControlRegistry& controls) {
      for (const Control* c : controls.All()) {
        const ControlKind k = c->Kind();
        const bool worked = k != ControlKind::Label && k != ControlKind::Panel && k != ControlKind::Menu &&
                            k != ControlKind::ProgressBar && k != ControlKind::ScrollBar;
        if (worked && named.insert(c->Name()).second) out_ << c->Name() << "\n";
      }
    };
    list(form().Controls);
    for (const TDialogWindow* d : std::initializer_list<const TDialogWindow*>{
             app_.HideDialog.get(), app_.GraphPropDlg.get(), app_.PrintPropDialog.get(), app_.TableDialog.get(),
             app_.ChopDialog.get(), app_.SavePlotDialog.get(), app_.KinOptionsDlg.get(), app_.FitProgDialog.get(),
             app_.ReorderDialog.get(), app_.AboutDialog.get()})
      if (d) list(d->Controls);
  }

  // A control of the main window, or of the dialog being worked.
  Control& Find(const std::string& name) {
    Control* c = registry_->Find(name);
    // Result graphs are found only when the main window's controls are searched, not inside a
    // dialog.
    if (!c && registry_ == &form().Controls)
      for (const auto& plot : form().ResultPlots)
        if (plot->Name() == name) c = plot.get();
    if (!c) throw ArgumentError{"no control named " + name};
    return *c;
  }

  // NAME[B3]=text or NAME[row,col]=text: the user selects the cell and
  // types the text into it.
  // NAME[B3] or NAME[row,col]: the grid and the cell.
  TKelvarisGrid& GridCell(const std::string& name, const std::string& arg, int& col, int& row) {
    const std::size_t open = name.find('[');
    // The cell text sits between the first "[" and the final "]". A name starting with "[" or not
    // ending with "]" is refused.
    if (name.back() != ']' || open == 0) throw ArgumentError{"expected NAME[B3] in " + arg};
    Control& c = Find(name.substr(0, open));
    if (c.Kind() != ControlKind::Grid) throw ArgumentError{c.Name() + " is not a grid"};
    auto& grid = static_cast<TKelvarisGrid&>(c);
    const std::string cell = name.substr(open + 1, name.size() - open - 2);
    col = row = -1;
    const std::size_t comma = cell.find(',');
    if (comma != std::string::npos) {
      try {
        std::size_t used1 = 0, used2 = 0;
        row = std::stoi(cell.substr(0, comma), &used1);
        col = std::stoi(cell.substr(comma + 1), &used2);
        // "3x,2" is refused because stoi used one character where the comma sits at two. A part
        // that does not parse leaves both at -1.
        if (used1 != comma || used2 != cell.size() - comma - 1) row = col = -1;
      } catch (const std::exception&) {
        row = col = -1;
      }
    } else if (!ParseCellLabel(cell, col, row)) {
      col = row = -1;
    }
    if (!grid.InGrid(col, row)) throw ArgumentError{"no cell " + cell + " in " + grid.Name()};
    return grid;
  }

  // A left click in the middle of a grid cell: NAME[B3] or NAME[row,col].
  void ClickGridCell(const std::string& name) {
    int col = -1, row = -1;
    TKelvarisGrid& grid = GridCell(name, name, col, row);
    const Rect r = grid.CellRect(col, row);
    // The middle of the cell, as with a click on it.
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    grid.MouseDown(MouseButton::Left, ssNone, x, y);
    grid.MouseUp(MouseButton::Left, ssNone, x, y);
  }

  void SetGridCell(const std::string& name, const std::string& value, const std::string& arg) {
    int col = -1, row = -1;
    TKelvarisGrid& grid = GridCell(name, arg, col, row);
    const std::string cell = name.substr(name.find('[') + 1, name.size() - name.find('[') - 2);
    // A cell the grid does not let the user select, or one in a read-only column, is refused
    // before anything changes.
    if (!grid.CanSelect(col, row) || grid.GetReadOnlyCol(col))
      throw ArgumentError{"cell " + cell + " of " + grid.Name() + " cannot be edited"};
    // The user's steps in order: select only this cell, put the cursor on it, open the editor,
    // type, close it, press Enter. The selection is cleared again afterwards.
    grid.ClearSelection();
    grid.SetSelected(col, row, true);
    grid.SetCursorCell(col, row);
    grid.SetEditingAllowed(true);
    grid.OpenEditor();
    grid.EditorText(value);
    grid.CloseEditor();
    int enter = vkReturn;
    grid.KeyDown(enter, ssNone);
    grid.ClearSelection();
  }

  void Set(const std::string& arg) {
    auto [name, value] = NameValue(arg);
    if (const std::size_t open = name.find('['); open != std::string::npos) {
      // NAME[#k]=on|off ticks an item of a check list.
      if (auto* list = dynamic_cast<CheckListBox*>(registry_->Find(name.substr(0, open))); list && name.back() == ']') {
        std::string error;
        if (!cli::TickCheckListItem(*list, name.substr(open + 1, name.size() - open - 2), ParseOnOff(value, arg), error))
          throw ArgumentError{error};
        return;
      }
      SetGridCell(name, value, arg);
      return;
    }
    Control& c = Find(name);
    switch (c.Kind()) {
      case ControlKind::Graph: {
        // A double click at the time given (in the cutting dialog, a cut mark).
        std::string error;
        if (!cli::DoubleClickGraphAt(static_cast<TPlot&>(c), value, width_, height_, error)) throw ArgumentError{error};
        break;
      }
      case ControlKind::EditBox: {
        auto& box = static_cast<EditBox&>(c);
        // Each character goes in as a key press, and the full text is then set, so both key
        // handlers and the final text are as typed.
        for (char key : value) box.UserKey(key);
        box.UserSetText(value);
        break;
      }
      case ControlKind::CheckBox: {
        auto& box = static_cast<CheckBox&>(c);
        // Clicked only when the state differs, so asking for the current state does nothing.
        if (box.Checked() != ParseOnOff(value, arg)) box.UserClick();
        break;
      }
      case ControlKind::RadioGroup: {
        auto& group = static_cast<RadioGroup&>(c);
        group.UserSelect(ItemIndex(group, value, arg));
        break;
      }
      case ControlKind::ComboBox:
      case ControlKind::ListBox: {
        auto& combo = static_cast<ComboBox&>(c);
        combo.UserSelect(ItemIndex(combo, value, arg));
        break;
      }
      case ControlKind::UpDown: {
        try {
          static_cast<UpDown&>(c).UserSetPosition(std::stoi(value));
        } catch (const std::exception&) {
          throw ArgumentError{"expected a whole number in " + arg};
        }
        break;
      }
      case ControlKind::PageControl: {
        // A tab by its caption or #k (the main page control goes with --page).
        auto& tabs = static_cast<PageControl&>(c);
        // "#2" picks tab 2, and "#x" reads as -1 and is refused. Other text is matched against the
        // tab captions.
        int k = value.size() > 1 && value[0] == '#' ? WholeNumberOr(value.substr(1), -1) : tabs.IndexOfCaption(value);
        if (k < 0 || k >= tabs.PageCount()) throw ArgumentError{"no tab \"" + value + "\" in " + arg};
        tabs.UserSelect(k);
        break;
      }
      case ControlKind::Action: {
        auto& action = static_cast<Action&>(c);
        // A plain button has no state to set. Only a checkable action is toggled, and only when it
        // differs.
        if (!action.Checkable()) throw ArgumentError{name + " is pressed with --click"};
        if (action.Checked() != ParseOnOff(value, arg)) action.Click();
        break;
      }
      default:
        throw ArgumentError{name + " cannot be set"};
    }
  }

  void Click(const std::string& name) {
    // "Result1:HidePoints" is a graph menu item. The colon is tested before "[" and the "Item"
    // suffix.
    if (const std::size_t colon = name.find(':'); colon != std::string::npos) {
      ClickGraphMenu(name.substr(0, colon), name.substr(colon + 1));
      return;
    }
    if (name.find('[') != std::string::npos) {
      ClickGridCell(name);
      return;
    }
    // "ChopItem" names the table menu's Chop item, but only when no control has that full name and
    // the main window is being worked.
    if (!registry_->Find(name) && registry_ == &form().Controls && name.size() > 4 &&
        name.compare(name.size() - 4, 4, "Item") == 0) {
      ClickTableMenu(name.substr(0, name.size() - 4));
      return;
    }
    Control& c = Find(name);
    if (c.Kind() == ControlKind::Action) static_cast<Action&>(c).Click();
    else if (c.Kind() == ControlKind::CheckBox) static_cast<CheckBox&>(c).UserClick();
    else throw ArgumentError{name + " cannot be clicked"};
  }

  // GRAPH:ITEM: a right click on the graph and the item of its menu.
  void ClickGraphMenu(const std::string& graph, const std::string& item) {
    Control& c = Find(graph);
    // Graph menus are worked only on the main window.
    if (c.Kind() != ControlKind::Graph || registry_ != &form().Controls) throw ArgumentError{graph + " has no graph menu"};
    // Opens the graph's popup menu for this graph, so the item is then chosen from it.
    form().GraphContextMenu(static_cast<TPlot&>(c));
    std::string error;
    if (!cli::ChooseMenuItem(form().GraphPopup, item, error)) throw ArgumentError{error};
  }

  // NAMEItem: a right click on the layout grid of the page shown and the
  // item of the table menu ("ChopItem" for "Chop...").
  void ClickTableMenu(const std::string& item) {
    TMainForm& f = form();
    // Only the Scheme and Compound pages have a layout grid with a table menu. The right click
    // goes to the middle of cell (1,1).
    TKelvarisGrid* grid = f.Pages.ActivePageIndex() == pgScheme    ? &f.SampleGrid
                          : f.Pages.ActivePageIndex() == pgCompound ? &f.InjAnalyteGrid
                                                                    : nullptr;
    if (!grid || !grid->InGrid(1, 1)) throw ArgumentError{"no table menu on this page for " + item + "Item"};
    const Rect r = grid->CellRect(1, 1);
    grid->MouseDown(MouseButton::Right, ssNone, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::string error;
    if (!cli::ChooseMenuItem(f.TablePopup, item, error)) throw ArgumentError{error};
  }

  // GRAPH=x1,x2,y1,y2 (data units) or GRID[A3:B4]: the selection a drag
  // of the mouse makes.
  void Select(const std::string& arg) {
    std::string error;
    const std::size_t eq = arg.find('=');
    const std::size_t open = arg.find('[');
    // The grid form has "[" before any "=" and ends with "]", as in "Grid[A3:B4]". Anything else
    // is GRAPH=values.
    if (open != std::string::npos && (eq == std::string::npos || open < eq) && arg.back() == ']') {
      Control& c = Find(arg.substr(0, open));
      if (c.Kind() != ControlKind::Grid) throw ArgumentError{c.Name() + " is not a grid"};
      if (!cli::SelectGridRange(static_cast<TKelvarisGrid&>(c), arg.substr(open + 1, arg.size() - open - 2), error))
        throw ArgumentError{error};
      return;
    }
    auto [name, value] = NameValue(arg);
    Control& c = Find(name);
    if (c.Kind() != ControlKind::Graph) throw ArgumentError{name + " is not a graph or a grid"};
    // Pending timers run before the graph is laid out, so the selection acts on the graph as it
    // would be shown.
    ws_.FireAllTimers();
    if (!cli::SelectGraphRange(static_cast<TPlot&>(c), value, width_, height_, error)) throw ArgumentError{error};
  }

  // A page by its designed caption ("Zero", "Bound"), or by what its tab shows.
  void Page(const std::string& caption) {
    PageControl& pages = form().Pages;
    // Designed captions match ignoring case. Failing that, the tab captions are tried through
    // IndexOfCaption.
    auto same = [](const std::string& a, const std::string& b) {
      return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
             });
    };
    int index = -1;
    for (int p = 0; p < kPageCount && index < 0; ++p)
      if (same(PageInfo(p).caption, caption)) index = p;
    if (index < 0) index = pages.IndexOfCaption(caption);
    if (index < 0) throw ArgumentError{"no page " + caption};
    ws_.FireAllTimers();
    pages.UserSelect(index);
  }

  void Size(const std::string& value) {
    const std::size_t x = value.find('x');
    try {
      // "1024x768" gives 1024 by 768. "800" has no "x", so both substr calls take the whole text;
      // both numbers parse and the npos test below refuses it.
      width_ = std::stoi(value.substr(0, x));
      height_ = std::stoi(value.substr(x + 1));
    } catch (const std::exception&) {
      throw ArgumentError{"--size takes WxH, not " + value};
    }
    // Each side must be from 16 to 16384 pixels.
    if (x == std::string::npos || width_ < 16 || height_ < 16 || width_ > 16384 || height_ > 16384)
      throw ArgumentError{"--size takes WxH from 16x16 to 16384x16384, not " + value};
  }

  void PlotTo(const std::string& name, const std::string& file) {
    // "Result" is the whole result page drawn by the picture writer, not a single graph.
    if (name == "Result") {
      // The whole page, laid out at the tool's size.
      if (!Pictures()) throw ArgumentError{"--plot needs the window build of kelvaris-cli"};
      ws_.FireAllTimers();
      std::string error;
      const auto draw = [this](Canvas& canvas) { form().PlotResultPage(canvas, width_, height_); };
      if (!Pictures()(draw, file, width_, height_, error)) throw ArgumentError{error};
      return;
    }
    Control& c = Find(name);
    if (c.Kind() != ControlKind::Graph) throw ArgumentError{name + " is not a graph"};
    if (!Writer()) throw ArgumentError{"--plot needs the window build of kelvaris-cli"};
    ws_.FireAllTimers();
    std::string error;
    if (!Writer()(static_cast<TPlot&>(c), file, width_, height_, error)) throw ArgumentError{error};
  }

  void Report(const std::string& file) {
    if (!Reports()) throw ArgumentError{"--report needs the window build of kelvaris-cli"};
    ws_.FireAllTimers();
    // An empty report is refused before any file is written.
    if (form().ReportIsEmpty()) throw ArgumentError{std::string(kEmptyReportText) + " No report written to " + file};
    // Cleared so the message shown can only come from this save.
    reportFailure_.clear();
    if (!form().SaveReportAsPdf(file, pageSize_))
      throw ArgumentError{reportFailure_.empty() ? "cannot write " + file : reportFailure_};
  }

  void PageSize(const std::string& value) {
    if (value != "A4" && value != "Letter") throw ArgumentError{"--page-size takes A4 or Letter, not " + value};
    pageSize_ = value;
  }

  // NAME or NAME:biosensor / NAME:clamp for a result graph.
  void ExportTo(const std::string& what, const std::string& file) {
    ws_.FireAllTimers();
    std::string error;
    if (!ExportResultGraph(form(), what, file, error)) throw ArgumentError{error};
  }

  void Json(const std::string& file) {
    ws_.FireAllTimers();
    // The summary is dumped with an indent of 2 and ends with a newline. The options gathered so
    // far, such as --points, shape it.
    const std::string text = BuildSummary(form(), ws_, summary_).dump(2) + "\n";
    if (file.empty()) {
      out_ << text;
      return;
    }
    // Written through ReplaceFile, whose message is the error on failure.
    if (const WriteResult written = ReplaceFile(file, text); !written) throw ArgumentError{written.message};
  }

  std::ostream& out_;
  std::ostream& err_;
  HeadlessWindowSystem ws_;
  TApplication app_;
  SummaryOptions summary_;
  // The arguments of the running Run, read ahead by PlayDialog; null outside Run.
  const std::vector<std::string>* args_ = nullptr;
  // Index of the argument being processed, shared by Run and PlayDialog.
  std::size_t pos_ = 0;
  // Where control names are looked up: the main window's controls, or the open dialog's.
  ControlRegistry* registry_ = nullptr;
  bool loadFailed_ = false;
  std::string locate_;  // the answer to "Unable to open the data file"
  std::string reportFailure_;  // why the last report's file could not be written

  std::string pageSize_ = "A4";
  // Default size in pixels for graph layout, plots and pictures until --size.
  int width_ = 800;
  int height_ = 600;
};

}  // namespace

void SetPlotWriter(PlotWriter writer) { Writer() = std::move(writer); }
void SetPictureWriter(PictureWriter writer) { Pictures() = std::move(writer); }
void SetReportWriter(ReportWriter writer) { Reports() = std::move(writer); }

// Batch commands take their own path. Anything else gets a fresh session, so no state carries over
// between calls.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (IsBatchCommand(args)) return RunBatchCommand(args, out, err);
  CliSession session(out, err);
  return session.Run(args);
}

}  // namespace kelvaris
