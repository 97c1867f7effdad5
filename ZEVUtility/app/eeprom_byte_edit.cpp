/*
 * Builds a modal dialog with two hexadecimal fields and OK/Cancel buttons, placed in dialog units
 * taken from the font, and keeps the outcome in entry_. accept passes both texts to CheckByteEdit.
 * A refusal shows an information message and leaves the dialog open with the texts as typed. A
 * question closes the dialog only on Yes. Acceptance stores the decision's entry and closes.
 * reject clears the entry before closing, so a cancelled dialog never keeps an earlier entry.
 */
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
  // Sizes come from the font's dialog units, so the 222 × 113 frame and every Place call below
  // scale together with the font.
  setFixedSize(units.X(222), units.Y(113));

  auto* group = new QGroupBox(QStringLiteral("EEPROM Byte Edit"), this);
  Place(group, units, 6, 3, 209, 83);
  Identify(group, 1031, group->title());
  auto* addressLabel = new QLabel(QStringLiteral("Byte Address:"), this);
  Place(addressLabel, units, 30, 25, 46, 8);
  Identify(addressLabel, 1032, addressLabel->text());
  address_ = new QLineEdit(ToQString(kByteEditInitialText), this);
  Place(address_, units, 88, 24, 61, 14);
  // The edit is named after its label, so assistive tools read "Byte Address:" for the field.
  Identify(address_, 1021, addressLabel->text());
  auto* valueLabel = new QLabel(QStringLiteral("Byte Value:"), this);
  Place(valueLabel, units, 37, 49, 38, 8);
  Identify(valueLabel, 1033, valueLabel->text());
  value_ = new QLineEdit(ToQString(kByteEditInitialText), this);
  Place(value_, units, 88, 47, 61, 14);
  Identify(value_, 1022, valueLabel->text());
  auto* note = new QLabel(QStringLiteral("Note: Please Enter Only  Hexadecimal Values."), this);
  Place(note, units, 29, 68, 147, 8);
  Identify(note, 1034, note->text());
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  Place(ok_, units, 51, 92, 50, 14);
  Identify(ok_, 1, ok_->text());
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  Place(cancel_, units, 129, 92, 50, 14);
  Identify(cancel_, 2, cancel_->text());
  // Without auto-default, Enter in an edit still goes to OK (the default button) and not to
  // Cancel.
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

void ZEVEepromByteEdit::accept() {
  // The value text is passed first and the address second.
  const ByteEditDecision decision = CheckByteEdit(ToU16(value_->text()), ToU16(address_->text()));
  switch (decision.kind) {
    case ByteEditDecision::Kind::kRefuse:
      prompts_.Message(decision.text, PromptIcon::Information, PromptButtons::Ok);
      return;
    case ByteEditDecision::Kind::kAsk:
      // Any answer other than Yes returns without closing, so the user can correct the texts.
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
