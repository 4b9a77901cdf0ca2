/*
 * Wraps Qt's non-native file dialog for opening and saving, with an optional strip of check boxes
 * under the file list. RunOpenDialog and RunSaveDialog copy their request into a Setup for
 * OptionsFileDialog. The dialog turns each filter into Qt filter text, picks the 1-based filter
 * index and the start folder, and builds the strip. When the user picks a filter, and again on
 * accept, it reads the boxes into its option list, passes them with the filter's 1-based index to
 * the caller's hook, and shows what the hook changed. After exec, open results are checked against
 * the caller's name buffer size.
 */
#include "qt/file_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "qt/qt_text.h"

namespace kelvaris::qt {

// Builds "description (patterns)" text. Parts split at semicolons are trimmed, and "*.*" becomes
// "*". E.g. description "Data" with pattern "*.dat; *.*" gives "Data (*.dat *)". A list that ends
// up empty becomes "*", so the filter still matches every file.
QString NameFilterText(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& part : ToQString(filter.pattern).split(u';', Qt::SkipEmptyParts)) {
    const QString pattern = part.trimmed();
    if (pattern.isEmpty()) continue;
    patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
  }
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return ToQString(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Counts a multi-selection laid out as the folder and then each name, each followed by a
// terminator, plus one final terminator. E.g. folder "C:\d" (4) with names "a.x" and "bb.x" gives
// 5 + 4 + 5 + 1 = 15.
std::size_t SelectionLength(const std::string& folder, const std::vector<std::string>& names) {
  std::size_t length = folder.size() + 1;
  for (const std::string& name : names) length += name.size() + 1;
  return length + 1;
}

// An empty list keeps the default outcome. One file gives its cleaned full path. Several give the
// first file's folder and each file's bare name. Either form is measured against nameBufferSize,
// and on overflow the path and names are cleared so that nothing partial is returned.
OpenDialogResult OpenResultFromFiles(const QStringList& files, std::size_t nameBufferSize) {
  OpenDialogResult result;
  if (files.isEmpty()) return result;
  if (files.size() == 1) {
    result.path = PathFromQString(QDir::cleanPath(files.front()));
    // The +1 is the terminator, so a 10-character path needs a buffer of at least 11.
    if (result.path.size() + 1 > nameBufferSize) {
      result.path.clear();
      result.outcome = DialogOutcome::Overflow;
    } else {
      result.outcome = DialogOutcome::Accepted;
    }
    return result;
  }
  result.path = PathFromQString(QFileInfo(files.front()).absolutePath());
  for (const QString& file : files) result.names.push_back(PathFromQString(QFileInfo(file).fileName()));
  if (SelectionLength(result.path, result.names) > nameBufferSize) {
    result.path.clear();
    result.names.clear();
    result.outcome = DialogOutcome::Overflow;
  } else {
    result.outcome = DialogOutcome::Accepted;
  }
  return result;
}

// --- OptionsFileDialog ---

OptionsFileDialog::OptionsFileDialog(QWidget* parent, Setup setup)
    : QFileDialog(parent), hook_(std::move(setup.onFilterChange)), options_(std::move(setup.options)) {
  // BuildStrip adds to the dialog's own widget layout, which only the Qt-drawn dialog has.
  setOption(QFileDialog::DontUseNativeDialog, true);
  if (!setup.title.empty()) setWindowTitle(ToQString(setup.title));
  QStringList filters;
  for (const FileFilter& filter : setup.filters) filters << NameFilterText(filter);
  if (!filters.isEmpty()) {
    setNameFilters(filters);
    // filterIndex is 1-based and is clamped into range. With three filters, 0 picks the first and
    // 9 picks the third.
    const int index = std::clamp(setup.filterIndex, 1, static_cast<int>(filters.size()));
    selectNameFilter(filters[index - 1]);
  }
  if (!setup.defaultExtension.empty()) setDefaultSuffix(ToQString(setup.defaultExtension));
  // A start "folder" that is a file (a path remembered whole) opens its folder.
  if (!setup.startFolder.empty()) {
    const QFileInfo start(PathToQString(setup.startFolder));
    setDirectory(start.isFile() ? start.absolutePath() : start.filePath());
  }
  if (!setup.optionsLabel.empty()) BuildStrip(setup.optionsLabel);
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    // indexOf gives -1 for text that is not in the list, so index becomes 0 and no hook runs.
    const int index = static_cast<int>(nameFilters().indexOf(filter)) + 1;
    if (index > 0) RunHook(index);
  });
}

// Shows the caption label and then one check box per option, in the order of options_. boxes_
// keeps that order, and Options and ShowOptions rely on it to pair box i with option i.
void OptionsFileDialog::BuildStrip(const std::string& label) {
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("optionsStrip"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(ToQString(label), strip);
  row->addWidget(label_);
  for (const DialogOption& option : options_) {
    auto* box = new QCheckBox(ToQString(option.caption), strip);
    row->addWidget(box);
    boxes_.push_back(box);
  }
  row->addStretch(1);
  ShowOptions();
  // The non-native dialog lays itself out on a grid; the strip takes a new
  // row below the file list, the name and the filter.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(strip, grid->rowCount(), 0, 1, grid->columnCount());
  else if (layout())
    layout()->addWidget(strip);
}

int OptionsFileDialog::FilterIndex() const {
  // Falls back to 1 when the selected text is not among the filters, for example when no filters
  // were set.
  const int index = static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
  return index > 0 ? index : 1;
}

std::vector<DialogOption> OptionsFileDialog::Options() const {
  // Copies the stored options so that their other fields, and any option without a box, keep their
  // values.
  std::vector<DialogOption> options = options_;
  for (std::size_t i = 0; i < boxes_.size() && i < options.size(); ++i) {
    options[i].checked = boxes_[i]->isChecked();
    options[i].enabled = boxes_[i]->isEnabled();
  }
  return options;
}

void OptionsFileDialog::ShowOptions() {
  for (std::size_t i = 0; i < boxes_.size() && i < options_.size(); ++i) {
    boxes_[i]->setChecked(options_[i].checked);
    boxes_[i]->setEnabled(options_[i].enabled);
  }
}

void OptionsFileDialog::RunHook(int filterIndex) {
  // Reads the boxes first so the hook sees the user's current choices, then shows whatever the
  // hook left in options_.
  options_ = Options();
  if (hook_) hook_(filterIndex, options_);
  ShowOptions();
}

void OptionsFileDialog::done(int result) {
  // On accept the hook runs once more for the final filter before closing, so the returned options
  // reflect that filter. Rejecting skips it.
  if (result == QDialog::Accepted) RunHook(FilterIndex());
  QFileDialog::done(result);
}

// --- running them ---

OpenDialogResult RunOpenDialog(QWidget* parent, const OpenDialogRequest& request) {
  OptionsFileDialog dialog(parent, {request.title, request.filters, request.filterIndex,
                                    request.defaultExtension, request.startFolder, request.optionsLabel,
                                    request.options, request.onFilterChange});
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!request.fileName.empty()) dialog.selectFile(PathToQString(request.fileName));
  OpenDialogResult result;
  // A cancelled dialog keeps the default outcome, but the filter index and options are reported
  // either way.
  if (dialog.exec() == QDialog::Accepted) result = OpenResultFromFiles(dialog.selectedFiles(), request.nameBufferSize);
  result.filterIndex = dialog.FilterIndex();
  result.options = dialog.Options();
  return result;
}

SaveDialogResult RunSaveDialog(QWidget* parent, const SaveDialogRequest& request) {
  OptionsFileDialog dialog(parent, {request.title, request.filters, request.filterIndex,
                                    request.defaultExtension, request.startFolder, request.optionsLabel,
                                    request.options, request.onFilterChange});
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.fileName.empty()) dialog.selectFile(PathToQString(request.fileName));
  SaveDialogResult result;
  if (dialog.exec() == QDialog::Accepted) {
    result.outcome = DialogOutcome::Accepted;
    // A plain name is a file in the folder the dialog shows.
    const QStringList files = dialog.selectedFiles();
    // An empty first entry leaves the path empty even though the outcome is Accepted.
    // absoluteFilePath keeps an absolute selection as it is and resolves a bare name against the
    // shown folder.
    if (!files.isEmpty() && !files.front().isEmpty())
      result.path = PathFromQString(QDir::cleanPath(dialog.directory().absoluteFilePath(files.front())));
  }
  result.filterIndex = dialog.FilterIndex();
  result.options = dialog.Options();
  return result;
}

}  // namespace kelvaris::qt
