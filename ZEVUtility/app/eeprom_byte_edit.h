#pragma once

#include <QDialog>

#include "ZEVUtility/core/prompts.h"
#include "ZEVUtility/rules/byte_edit.h"

class QLineEdit;
class QPushButton;

namespace zev::utility {

// "EEPROM Byte Edit" (dialog 134, 222 × 113 dialog units): the address and the value
// of the byte "Write EEPROM Byte" writes, both typed in hexadecimal. "OK" runs the
// checks of CheckByteEdit and shows their messages through `prompts`; the dialog
// stays open with the texts as typed until they pass. "Cancel", Esc and the close box
// leave the entry at zero.
class ZEVEepromByteEdit final : public QDialog {
 public:
  ZEVEepromByteEdit(Prompts& prompts, QWidget* parent);

  // The entered byte after "OK"; zero after "Cancel".
  const ByteEntry& entry() const { return entry_; }
  QLineEdit* addressEdit() const { return address_; }
  QLineEdit* valueEdit() const { return value_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  void accept() override;
  void reject() override;

 private:
  Prompts& prompts_;
  ByteEntry entry_;
  QLineEdit* address_ = nullptr;
  QLineEdit* value_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace zev::utility
