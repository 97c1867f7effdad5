#include "ZEVUtility/app/eeprom_byte_edit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ZEVUtility/app/dialog_layout.h"
#include "ZEVUtility/app/qt_text.h"

namespace zev::utility {

ZEVEepromByteEdit::ZEVEepromByteEdit(Prompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setWindowTitle(QStringLiteral("EEPROM Byte Edit"));
  setAccessibleName(windowTitle());
  setModal(true);
  const DialogUnits units = UnitsOf(font());
  setFixedSize(units.X(222), units.Y(113));

  // Each control placed in dialog units, with its id and the name a screen reader says.
  auto add = [&](auto* widget, int id, const QString& name, int x, int y, int w, int h) {
    Place(widget, units, x, y, w, h);
    Identify(widget, id, name);
    return widget;
  };
  const QString addressName = QStringLiteral("Byte Address:");
  const QString valueName = QStringLiteral("Byte Value:");
  const QString note = QStringLiteral("Note: Please Enter Only  Hexadecimal Values.");
  add(new QGroupBox(windowTitle(), this), 1031, windowTitle(), 6, 3, 209, 83);
  add(new QLabel(addressName, this), 1032, addressName, 30, 25, 46, 8);
  address_ = add(new QLineEdit(ToQString(kByteEditInitialText), this), 1021, addressName, 88, 24, 61, 14);
  add(new QLabel(valueName, this), 1033, valueName, 37, 49, 38, 8);
  value_ = add(new QLineEdit(ToQString(kByteEditInitialText), this), 1022, valueName, 88, 47, 61, 14);
  add(new QLabel(note, this), 1034, note, 29, 68, 147, 8);
  ok_ = add(new QPushButton(QStringLiteral("OK"), this), 1, QStringLiteral("OK"), 51, 92, 50, 14);
  ok_->setDefault(true);
  cancel_ = add(new QPushButton(QStringLiteral("Cancel"), this), 2, QStringLiteral("Cancel"), 129, 92, 50, 14);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

void ZEVEepromByteEdit::accept() {
  const ByteEditDecision decision = CheckByteEdit(ToU16(value_->text()), ToU16(address_->text()));
  switch (decision.kind) {
    case ByteEditDecision::Kind::kRefuse:
      prompts_.Message(decision.text, PromptIcon::Information, PromptButtons::Ok);
      return;
    case ByteEditDecision::Kind::kAsk:
      if (prompts_.Message(decision.text, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes) return;
      break;
    case ByteEditDecision::Kind::kAccept:
      break;
  }
  entry_ = decision.entry;
  QDialog::accept();
}

void ZEVEepromByteEdit::reject() {
  entry_ = ByteEntry{};
  QDialog::reject();
}

}  // namespace zev::utility
