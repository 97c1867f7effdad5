/*
 * Maps the core's prompt icons, buttons and answers onto QMessageBox, and its file options onto a
 * QFileDialog, each shown modally over the active window. Message, OpenFile and SaveFile block in
 * exec() until the user answers. CloseOpenMessages finishes any visible message box that carries
 * the program's title with Cancel. AnswerOf then turns that into the Cancel answer for the Message
 * call waiting on it.
 */
#include "ZEVUtility/app/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "ZEVUtility/app/qt_text.h"
#include "ZEVUtility/core/file_filter.h"

namespace zev::utility {
namespace {

QMessageBox::Icon IconOf(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information:
      return QMessageBox::Information;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::Warning:
      return QMessageBox::Warning;
    case PromptIcon::Stop:
      return QMessageBox::Critical;
    case PromptIcon::None:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
      return QMessageBox::Ok;
    case PromptButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
  }
  return QMessageBox::Ok;
}

PromptAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return PromptAnswer::Ok;
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    default:
      return PromptAnswer::Cancel;  // Cancel, or closed by the close request
  }
}

FileChoice RunFileDialog(const FileDialogOptions& options, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(QApplication::activeWindow(), QString(), ToQString(options.folder));
  dialog.setAcceptMode(mode);
  // Saving accepts a new name, while opening accepts only a file that already exists.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  // Each entry from the core's filter becomes one name filter of the dialog.
  for (const std::u16string& entry : FileFilterEntries(options.filter)) filters << ToQString(entry);
  dialog.setNameFilters(filters);
  QString suffix = ToQString(options.defaultExtension);
  // Qt's default suffix takes no leading dot, so ".bin" becomes "bin" and is appended to a saved
  // name typed without a suffix.
  if (suffix.startsWith(u'.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!options.proposedName.empty()) dialog.selectFile(ToQString(options.proposedName));
  // A rejected dialog or an empty selection gives a default FileChoice. Only an accepted dialog
  // carries Ok and the first selected path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FileChoice{};
  return FileChoice{PromptAnswer::Ok, ToU16(dialog.selectedFiles().first())};
}

}  // namespace

PromptAnswer QtPrompts::Message(std::u16string_view text, PromptIcon icon, PromptButtons buttons) {
  QMessageBox box(IconOf(icon), ToQString(kPromptTitle), ToQString(text), ButtonsOf(buttons),
                  QApplication::activeWindow());
  // The accessible name and description repeat the title and text for screen readers.
  box.setAccessibleName(ToQString(kPromptTitle));
  box.setAccessibleDescription(ToQString(text));
  return AnswerOf(box.exec());
}

FileChoice QtPrompts::OpenFile(const FileDialogOptions& options) {
  return RunFileDialog(options, QFileDialog::AcceptOpen);
}

FileChoice QtPrompts::SaveFile(const FileDialogOptions& options) {
  return RunFileDialog(options, QFileDialog::AcceptSave);
}

void QtPrompts::CloseOpenMessages() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(window);
    // Only visible QMessageBox windows are matched, and other top-level windows with the same
    // title stay open.
    if (box != nullptr && box->isVisible() && box->windowTitle() == ToQString(kPromptTitle)) {
      // done(Cancel) ends the box's exec loop, so the Message call waiting on it returns Cancel.
      box->done(QMessageBox::Cancel);
    }
  }
}

}  // namespace zev::utility
